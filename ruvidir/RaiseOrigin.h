#pragma once

namespace qvPELLIX::ruvidir {

// An operation that raises failures: its name and the line reported with it.
struct RaiseOrigin {
    const char* name;
    int line;
};

// Every origin the client raises with; no other names or lines are used.
namespace origins {
constexpr RaiseOrigin kCompGetStringParam{"qvPELLIX::ruvidir::ComponentAccess::compGetStringParam", 799};
constexpr RaiseOrigin kValidateHandle{"qvPELLIX::ruvidir::ComponentAccess::ComponentAccess", 810};
constexpr RaiseOrigin kChangedCounter{"qvPELLIX::ruvidir::ComponentAccess::changedCounter", 889};
constexpr RaiseOrigin kComponentType{"qvPELLIX::ruvidir::Component::type", 1397};
constexpr RaiseOrigin kBindSearchBase{"qvPELLIX::ruvidir::ComponentLocatorBase::bindSearchBase", 1852};
constexpr RaiseOrigin kFindComponent{"qvPELLIX::ruvidir::ComponentLocatorBase::findComponent", 1883};
constexpr RaiseOrigin kPropertyCheck{"qvPELLIX::ruvidir::Property::Property", 2343};
constexpr RaiseOrigin kDictSize{"qvPELLIX::ruvidir::Property::dictSize", 2398};
constexpr RaiseOrigin kReadS{"qvPELLIX::ruvidir::Property::readS", 2483};
constexpr RaiseOrigin kGetTranslationDict{"qvPELLIX::ruvidir::EnumPropertyI<int>::getTranslationDict", 3247};
constexpr RaiseOrigin kDeviceManagerInit{"qvPELLIX::ruvidir::DeviceManager::DeviceManager", 5813};
constexpr RaiseOrigin kUpdateDeviceList{"qvPELLIX::ruvidir::DeviceManager::updateDeviceList", 5972};
}  // namespace origins

}  // namespace qvPELLIX::ruvidir

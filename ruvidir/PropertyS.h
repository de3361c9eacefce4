#pragma once

#include "ruvidir/Property.h"

namespace qvPELLIX::ruvidir {

// A property read as text. Made empty and given its handle by assignment.
class PropertyS : public Property {
public:
    PropertyS() = default;
    using Property::operator=;

    // Value number `index` as text.
    std::string read(int32_t index = 0) const { return compGetStringParam(kStringValue, 0, index); }
};

}  // namespace qvPELLIX::ruvidir

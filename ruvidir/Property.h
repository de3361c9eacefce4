#pragma once

#include "ruvidir/Component.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvPELLIX::ruvidir {

// A component holding a value, readable as text and, for integer properties, through a
// translation dictionary of (text, value) pairs.
class Property : public Component {
public:
    // Checks the handle and that the component is a property (else ENotAProperty).
    explicit Property(ComponentHandle handle);

    // Gives the property its handle without a library call.
    Property& operator=(ComponentHandle handle);

    uint32_t dictSize() const;
    // Value number `index` as text, formatted by `format` when it is not empty.
    std::string readS(int32_t index = 0, const std::string& format = std::string()) const;

protected:
    Property() = default;
    std::vector<std::pair<std::string, int32_t>> translationDict() const;
};

}  // namespace qvPELLIX::ruvidir

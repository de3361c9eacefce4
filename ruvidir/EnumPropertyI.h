#pragma once

#include "ruvidir/Property.h"

#include <string>
#include <utility>
#include <vector>

namespace qvPELLIX::ruvidir {

// An integer property, or one whose values are an enumeration T of 32 bits. Made empty and
// given its handle by assignment.
template <class T>
class EnumPropertyI : public Property {
    static_assert(sizeof(T) == sizeof(int32_t), "the library's integer properties are 32-bit");

public:
    EnumPropertyI() = default;
    using Property::operator=;

    // The (text, value) pairs in the library's order. `out` is left untouched when it fails.
    void getTranslationDict(std::vector<std::pair<std::string, T>>& out) const
    {
        std::vector<std::pair<std::string, T>> entries;
        for (auto& [text, value] : translationDict())
            entries.emplace_back(std::move(text), static_cast<T>(value));
        out = std::move(entries);
    }
};

}  // namespace qvPELLIX::ruvidir

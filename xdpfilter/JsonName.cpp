/*
 * Encodes a name as a JSON string when it is already valid text, else as an object holding its
 * bytes in lowercase hex, and decodes either form back to the same bytes.
 */
#include "xdpfilter/JsonName.h"

#include "text/Utf8Text.h"

#include <cstdio>

namespace {

const char* const kBytes = "bytes";

// Each pair of characters is one byte; an odd length fails at once, and a pair fails unless sscanf
// yields a number from exactly two consumed characters.
bool FromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t at = 0; at < hex.size(); at += 2) {
        unsigned value = 0;
        int used = 0;
        if (std::sscanf(hex.c_str() + at, "%2x%n", &value, &used) != 1 || used != 2)
            return false;
        bytes.push_back(static_cast<char>(value));
    }
    return true;
}

}  // namespace

nlohmann::ordered_json JsonName::From(const std::string& name)
{
    // A name that Utf8Text::Escaped leaves unchanged stays a plain string. Any name it would
    // change is written byte by byte, two hex digits each: the bytes 66 ff become {"bytes":
    // "66ff"}.
    if (Utf8Text::Escaped(name) == name)
        return name;
    std::string hex;
    char two[3];
    for (const unsigned char byte : name) {
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return {{kBytes, hex}};
}

bool JsonName::To(const nlohmann::json& value, std::string& name)
{
    if (value.is_string()) {
        name = value.get<std::string>();
        return true;
    }
    // Only an object with exactly one member, named bytes and holding a string, is the hex form.
    // Anything else leaves the iterator at end, and the call fails.
    const auto bytes = value.is_object() && value.size() == 1 ? value.find(kBytes) : value.end();
    return bytes != value.end() && bytes->is_string() && FromHex(bytes->get<std::string>(), name);
}

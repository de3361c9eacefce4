#include "text/Utf8Text.h"

#include <cstdint>
#include <cstdio>

size_t Utf8Text::SequenceLength(std::string_view text)
{
    const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

std::string Utf8Text::Escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        size_t length = SequenceLength(text);
        if (length > 0) {
            escaped.append(text.substr(0, length));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<uint8_t>(text[0]));
            escaped += hex;
            length = 1;
        }
        text.remove_prefix(length);
    }
    return escaped;
}

std::string Utf8Text::Shortened(std::string_view text, size_t most)
{
    size_t characters = 0;
    size_t cut = text.size();  // where the character numbered `most` - 1 (from 0) starts
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80)
            continue;  // a continuation byte
        if (characters == most - 1)
            cut = i;
        if (++characters > most)
            return std::string(text.substr(0, cut)) + "\u2026";
    }
    return std::string(text);
}

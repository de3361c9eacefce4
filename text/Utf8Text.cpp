/*
 * Walks a byte string one UTF-8 sequence at a time, with SequenceLength deciding how many bytes at
 * the front form a well-formed sequence. Rewritten copies valid sequences and writes every other
 * byte on its own as \xHH, also escaping control characters as its mode asks; Escaped, Printable
 * and PrintableLines are its three modes. Replaced walks the same way but puts U+FFFD for each bad
 * byte, and Shortened counts characters by their lead bytes.
 */
#include "text/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

// Reads byte(0) unchecked, so text must not be empty; both callers loop only while it is not.
size_t Utf8Text::SequenceLength(std::string_view text)
{
    const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    // A continuation byte 0x80 to 0xBF as lead, 0xC0 and 0xC1 (only overlong two-byte forms), and
    // 0xF5 to 0xFF match no branch here and return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // For example, E0 80 80 would encode U+0000 in three bytes, and the 0xA0 floor rejects it;
        // ED A0 80, a surrogate, fails the 0x9F ceiling.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off at the end, such as a lone 0xC3, returns 0, so its single byte gets
    // escaped.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

namespace {

void AppendHex(std::string& escaped, std::string_view bytes)
{
    for (const char byte : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<uint8_t>(byte));
        escaped += hex;
    }
}

// U+0000 to U+001F, U+007F, and U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F in UTF-8).
bool IsControl(std::string_view sequence)
{
    const auto lead = static_cast<uint8_t>(sequence[0]);
    if (sequence.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return sequence.size() == 2 && lead == 0xC2 && static_cast<uint8_t>(sequence[1]) < 0xA0;
}

}  // namespace

std::string Utf8Text::Escaped(std::string_view text)
{
    return Rewritten(text, Controls::Kept);
}

std::string Utf8Text::Printable(std::string_view text)
{
    return Rewritten(text, Controls::Escaped);
}

std::string Utf8Text::PrintableLines(std::string_view text)
{
    return Rewritten(text, Controls::EscapedButLineFeeds);
}

std::string Utf8Text::Rewritten(std::string_view text, Controls controls)
{
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        // An invalid byte still advances by one: in C3 28, the C3 goes out as \xC3 and the 28 is
        // read next as "(".
        const std::string_view sequence = text.substr(0, std::max<size_t>(length, 1));
        // Invalid bytes are escaped in every mode, so this decides only valid controls; a two-byte
        // C1 such as C2 9B comes out as \xC2\x9B.
        const bool control = controls != Controls::Kept && IsControl(sequence) &&
                             !(controls == Controls::EscapedButLineFeeds && sequence == "\n");
        if (length == 0 || control)
            AppendHex(escaped, sequence);
        else
            escaped.append(sequence);
        text.remove_prefix(sequence.size());
    }
    return escaped;
}

std::string Utf8Text::Replaced(std::string_view text)
{
    std::string replaced;
    replaced.reserve(text.size());
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        // Each bad byte is replaced on its own, so C3 28 becomes U+FFFD followed by "(".
        replaced.append(length == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(0, length));
        text.remove_prefix(std::max<size_t>(length, 1));
    }
    return replaced;
}

std::string Utf8Text::Shortened(std::string_view text, size_t most)
{
    size_t characters = 0;
    size_t cut = text.size();  // where the character numbered `most` - 1 (from 0) starts
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80)
            continue;  // a continuation byte
        // With most 3 and "abcd", cut becomes 2 at "c", the count passes 3 at "d", and "ab…" comes
        // back; "abc" stays whole.
        if (characters == most - 1)
            cut = i;
        if (++characters > most)
            return std::string(text.substr(0, cut)) + "\u2026";
    }
    return std::string(text);
}

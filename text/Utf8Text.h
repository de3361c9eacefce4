#pragma once

#include <string>
#include <string_view>

// Texts the stand-ins hand out (error texts, adapter names) must be valid UTF-8: the program
// converts them from UTF-8, and one bad byte would lose the whole text. Bytes from outside
// (a file's content, a path, an interface name, which Linux lets be any bytes) are shown
// escaped instead.
class Utf8Text {
public:
    // The text with every byte that is not part of a valid UTF-8 sequence written as \xHH;
    // a valid text comes back unchanged.
    static std::string Escaped(std::string_view text);
    // Escaped, and also every control character (C0, DEL and C1) written as the \xHH of its
    // bytes: a text for a terminal, where ESC and its kin would act instead of showing.
    static std::string Printable(std::string_view text);
    // Printable, but line feeds stay: a report of many lines for a terminal.
    static std::string PrintableLines(std::string_view text);
    // The text with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD:
    // for formats that must be UTF-8 and have no escape for a byte.
    static std::string Replaced(std::string_view text);

    // How many characters of a name from outside (an adapter's, say) a line shows: one
    // unbroken line of hundreds of kilobytes takes the toolkit minutes to lay out.
    static constexpr size_t kShownName = 128;
    // A valid UTF-8 text of at most `most` characters (at least 1): a longer one keeps its
    // first `most` - 1 and ends in an ellipsis (U+2026).
    static std::string Shortened(std::string_view text, size_t most = kShownName);

private:
    enum class Controls { Kept, Escaped, EscapedButLineFeeds };
    // Escaped, with the control characters as `controls` says.
    static std::string Rewritten(std::string_view text, Controls controls);
    // The length of the valid sequence at the start of `text`, or 0.
    static size_t SequenceLength(std::string_view text);
};

/*
 * Checks Utf8Text's four transformations against tables of byte strings. Escaped keeps well-formed
 * UTF-8 and writes each byte of a malformed sequence as a \xHH escape with upper-case hex.
 * Printable also escapes control characters. Replaced puts one replacement character per bad byte.
 * Shortened cuts a text to a limit of characters, ending in an ellipsis. Each row goes through the
 * function, and the expected text is streamed as the failure message.
 */
#include "text/Utf8Text.h"

#include <gtest/gtest.h>

TEST(Utf8Text, ValidTextStaysAndEveryOtherByteIsEscaped)
{
    // An embedded NUL is built with the length constructor because a literal would end at it;
    // Escaped leaves the NUL as it is, while Printable writes it as \x00.
    const struct {
        std::string text;
        // A malformed sequence is escaped byte by byte, and what follows it is kept: "\xe2\x82"
        // then "x" gives two escapes and a plain x.
        std::string escaped;
    } cases[] = {
        {"eth0", "eth0"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"eth\xff", "eth\\xFF"},
        {"\x80x", "\\x80x"},                          // a continuation byte alone
        {"\xc0\x80", "\\xC0\\x80"},                   // an overlong NUL
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},          // an overlong slash
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xf5", "\\xF5"},
        {"ab\xe2\x82", "ab\\xE2\\x82"},               // cut short at the end
        {"\xe2\x82" "x", "\\xE2\\x82x"},              // cut short before another character
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.escaped, Utf8Text::Escaped(c.text)) << c.escaped;
}

TEST(Utf8Text, APrintableTextAlsoEscapesEveryControlCharacter)
{
    const struct {
        std::string text;
        std::string printable;
    } cases[] = {
        {"eth0 caf\xc3\xa9 \xc2\xa0", "eth0 caf\xc3\xa9 \xc2\xa0"},  // no-break space is no control
        {"\x1b[31mred", "\\x1B[31mred"},
        {std::string("a\0b\tc\nd\x7f", 8), "a\\x00b\\x09c\\x0Ad\\x7F"},
        {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},  // the single-character CSI
        {"\xff\x1b", "\\xFF\\x1B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printable, Utf8Text::Printable(c.text)) << c.printable;
    // Unlike Printable, which writes \n as \x0A, PrintableLines keeps each newline as a line break
    // but still escapes the tab and the escape byte.
    EXPECT_EQ("one\n\\x1B[2Jtwo\\x09\n", Utf8Text::PrintableLines("one\n\x1b[2Jtwo\t\n")) << "lines stay lines";
}

TEST(Utf8Text, ReplacedTextHasTheReplacementCharacterForEachBadByte)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string replaced;
    } cases[] = {
        {"caf\xc3\xa9 \x1b", "caf\xc3\xa9 \x1b"},
        {"eth\xff", "eth" + replacement},
        {"cut\xe2\x82", "cut" + replacement + replacement},
        {"\xed\xa0\x80x", replacement + replacement + replacement + "x"},
    };
    // The cut-short pair gives two replacements and the surrogate's three bytes give three, while
    // the escape byte stays because control characters are not replaced.
    for (const auto& c : cases)
        EXPECT_EQ(c.replaced, Utf8Text::Replaced(c.text)) << c.text;
}

TEST(Utf8Text, ALongTextIsShortenedToWholeCharactersAndAnEllipsis)
{
    const std::string euro = "\xe2\x82\xac";  // three bytes, one character
    const struct {
        std::string text;
        // The limit counts characters, not bytes, and includes the ellipsis: four euro signs with
        // a limit of 3 become two euros plus the ellipsis, and "Port 12" with 5 becomes four
        // letters plus the ellipsis.
        size_t most;
        std::string shortened;
    } cases[] = {
        {"eth0", 4, "eth0"},
        {"eth0", 5, "eth0"},
        {"", 1, ""},
        {"Port 12", 5, "Port\xe2\x80\xa6"},
        {euro + euro + euro, 3, euro + euro + euro},
        {euro + euro + euro + euro, 3, euro + euro + "\xe2\x80\xa6"},
        {"ab", 1, "\xe2\x80\xa6"},
        {std::string(200000, 'N'), Utf8Text::kShownName, std::string(Utf8Text::kShownName - 1, 'N') + "\xe2\x80\xa6"},
    };
    // Only the first 20 bytes of the text are printed so that the 200000-byte case keeps the
    // failure message short.
    for (const auto& c : cases)
        EXPECT_EQ(c.shortened, Utf8Text::Shortened(c.text, c.most)) << c.text.substr(0, 20) << " " << c.most;
}

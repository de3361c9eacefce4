/*
 * Tests how raw argument bytes become text, and how each word splits into a key, its lowered form
 * and a value. ArgumentText::Decode turns bytes into text with an escaped flag.
 * ProgramArguments::Matching keeps the decoded arguments that the toolkit left. CommandWords
 * parses those into keys, and ProcessedLine joins the lowered words.
 */
#include "app/ArgumentText.h"
#include "app/CommandWords.h"
#include "app/ProgramArguments.h"

#include <gtest/gtest.h>

TEST(CommandWords, KeysMatchCaseInsensitivelyByThePartBeforeTheFirstEquals)
{
    using Key = CommandWords::Key;
    // Each case gives the raw word, the key expected, the word lowered, and the value after the
    // first '='.
    const struct {
        const char* word;
        Key key;
        const char* lowered;
        const char* value;
    } cases[] = {
        {"install", Key::Install, "install", ""},
        {"INSTALL=/Drivers/QV", Key::Install, "install=/drivers/qv", "/Drivers/QV"},
        {"install=/Program Files/Drivers", Key::Install, "install=/program files/drivers", "/Program Files/Drivers"},
        {"install=a=b", Key::Install, "install=a=b", "a=b"},
        {"remove=x", Key::Remove, "remove=x", "x"},
        {"Quit=1", Key::Quit, "quit=1", "1"},
        {"WELCOME", Key::Welcome, "welcome", ""},
        {"PostInstallMessage", Key::PostInstallMessage, "postinstallmessage", ""},
        {"Host", Key::Host, "host", ""},
        {"hosts", Key::None, "hosts", ""},
        {"installer", Key::None, "installer", ""},
        {"welcome2", Key::None, "welcome2", ""},
        {"/usr/bin/Kestrine", Key::None, "/usr/bin/kestrine", ""},
        {"", Key::None, "", ""},
        {"=install", Key::None, "=install", "install"},
    };
    // A key matches only when the whole part before '=' equals it, ignoring case, so "hosts" and
    // "welcome2" are None. Only the first '=' splits, so "install=a=b" gives "a=b". The value
    // keeps its case while lowered does not. "=install" has an empty key part, yet still yields
    // the value "install".
    for (const auto& c : cases) {
        const auto word = CommandWords::Parse(c.word);
        EXPECT_EQ(c.key, word.key) << c.word;
        EXPECT_EQ(c.lowered, word.lowered.utf8_string()) << c.word;
        EXPECT_EQ(c.value, word.value.utf8_string()) << c.word;
    }
}

TEST(CommandWords, ProcessedLineHoldsEveryLoweredWordFollowedByABlank)
{
    const wxChar* words[] = {L"/opt/Kestrine/kestrine", L"WELCOME", L"bogus"};
    // Each word is followed by one blank, so three words end in a trailing space; a count of zero
    // gives the empty string.
    EXPECT_EQ("/opt/kestrine/kestrine welcome bogus ", CommandWords(words, 3).ProcessedLine().utf8_string());
    EXPECT_EQ("", CommandWords(words, 0).ProcessedLine().utf8_string());
}

TEST(ArgumentText, BytesThatAreNoTextShowEscapedAndMarkTheWord)
{
    const struct {
        const char* bytes;
        const char* text;  // UTF-8
        bool escaped;
    } cases[] = {
        {"install=/opt/drv", "install=/opt/drv", false},
        {"", "", false},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", false},
        {"C:\\Drivers\\x41", "C:\\Drivers\\x41", false},
        {"install=/path/bad\xff\xfe", "install=/path/bad\\xff\\xfe", true},
        // Backslashes are doubled once escapes appear, so that none reads as an escape.
        {"C:\\x41\\bad\xff", "C:\\\\x41\\\\bad\\xff", true},
        {"\x80x", "\\x80x", true},
        {"\xc0\xaf", "\\xc0\\xaf", true},                      // overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", true},             // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", true},    // past U+10FFFF
        {"end\xe2\x82", "end\\xe2\\x82", true},                // cut short by the word's end
        {"\xe2\x82\xac\xe2(\xf0\x9f\x98\x80", "\xe2\x82\xac\\xe2(\xf0\x9f\x98\x80", true},
    };
    // Valid UTF-8, including four-byte sequences, passes through unchanged with escaped false, and
    // a word with no bad byte keeps its single backslashes. Each byte that is not part of a valid
    // sequence becomes a \xNN escape and sets escaped, while valid neighbours stay as they are, as
    // in the last case.
    for (const auto& c : cases) {
        const ArgumentText decoded = ArgumentText::Decode(c.bytes);
        EXPECT_EQ(c.text, decoded.text.utf8_string()) << c.text;
        EXPECT_EQ(c.escaped, decoded.escaped) << c.text;
    }
}

TEST(ProgramArguments, WordsTheToolkitTookAreDroppedAndEscapedOnesKept)
{
    std::vector<ArgumentText> decoded;
    for (const char* bytes : {"kestrine", "--display=:1", "WELCOME", "install=/x\xff", "--name", "Install", "quit"})
        decoded.push_back(ArgumentText::Decode(bytes));
    // The toolkit removed its options, and "--name" took the word after it as its value.
    const wxChar* left[] = {L"kestrine", L"WELCOME", L"install=/x\\xff", L"quit"};
    // The left words are what the toolkit kept. Matching returns the decoded arguments that
    // correspond to them, so the escape flag decided from the raw bytes survives the toolkit's
    // removals.
    const CommandWords words(ProgramArguments::Matching(decoded, left, 4));
    EXPECT_EQ("kestrine welcome install=/x\\xff quit ", words.ProcessedLine().utf8_string());
    ASSERT_EQ(4u, words.words().size());
    // Index 2 is the install word; its value keeps the escape text exactly as shown.
    EXPECT_EQ(CommandWords::Key::Install, words.words()[2].key);
    EXPECT_EQ("/x\\xff", words.words()[2].value.utf8_string());
    // Only the word at index 2 held a byte that was no text, so only it is marked escaped.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(i == 2, words.words()[i].escaped) << i;

    // A count of zero matches nothing.
    EXPECT_TRUE(ProgramArguments::Matching(decoded, left, 0).empty());
}

#include "app/CommandWords.h"

#include <gtest/gtest.h>

TEST(CommandWords, KeysMatchCaseInsensitivelyByThePartBeforeTheFirstEquals)
{
    using Key = CommandWords::Key;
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
    EXPECT_EQ("/opt/kestrine/kestrine welcome bogus ", CommandWords(words, 3).ProcessedLine().utf8_string());
    EXPECT_EQ("", CommandWords(words, 0).ProcessedLine().utf8_string());
}

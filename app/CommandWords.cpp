/*
 * Turns the program's argument words into Word records. Each word is lower-cased, its part before
 * the first '=' is looked up among the known keys, and its part after the '=' is kept as typed.
 * Both constructors go through Parse; the one that takes ArgumentText also carries over each
 * word's escaped flag.
 */
#include "app/CommandWords.h"

namespace {

CommandWords::Key KeyOf(const wxString& key)
{
    static const struct {
        const char* name;
        CommandWords::Key key;
    } kKeys[] = {
        {"install", CommandWords::Key::Install},
        {"remove", CommandWords::Key::Remove},
        {"welcome", CommandWords::Key::Welcome},
        {"postinstallmessage", CommandWords::Key::PostInstallMessage},
        {"quit", CommandWords::Key::Quit},
        {"host", CommandWords::Key::Host},
    };
    // The key must match a name exactly, so a key with a trailing blank finds None.
    for (const auto& k : kKeys) {
        if (key == k.name)
            return k.key;
    }
    return CommandWords::Key::None;
}

}  // namespace

CommandWords::CommandWords(const wxChar* const* words, int count)
{
    for (int i = 0; i < count; ++i)
        words_.push_back(Parse(words[i]));
}

CommandWords::CommandWords(const std::vector<ArgumentText>& words)
{
    for (const ArgumentText& word : words) {
        words_.push_back(Parse(word.text));
        words_.back().escaped = word.escaped;
    }
}

CommandWords::Word CommandWords::Parse(const wxString& word)
{
    Word parsed;
    parsed.lowered = word.Lower();
    // Without an '=', the whole word is the key and the value is empty: "Host" gives Key::Host
    // with value "", and "host=Data" gives value "Data".
    parsed.key = KeyOf(word.BeforeFirst('=').Lower());
    // A folder keeps its case: lower-cased it would name another folder on this file system.
    parsed.value = word.AfterFirst('=');
    return parsed;
}

wxString CommandWords::ProcessedLine() const
{
    wxString line;
    for (const auto& word : words_)
        line << word.lowered << ' ';
    return line;
}

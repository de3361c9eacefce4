#pragma once

#include "app/ArgumentText.h"

#include <wx/string.h>

#include <vector>

// The command words an installer starts the program with, word 0 (the program's path)
// included. Each word is matched case-insensitively by its part before the first "=".
class CommandWords {
public:
    enum class Key { None, Install, Remove, Welcome, PostInstallMessage, Quit, Host };

    struct Word {
        wxString lowered;  // the whole word in lower case, as the processed command line shows it
        Key key = Key::None;
        wxString value;  // the part after the first "=", in the case it was typed in
        bool escaped = false;  // see ArgumentText: the word was no text, `lowered` and `value` show it escaped
    };

    CommandWords(const wxChar* const* words, int count);
    explicit CommandWords(const std::vector<ArgumentText>& words);

    static Word Parse(const wxString& word);

    const std::vector<Word>& words() const { return words_; }
    // Every lower-cased word followed by one blank.
    wxString ProcessedLine() const;

private:
    std::vector<Word> words_;
};

// Command words as an installer (or anyone) may start the program with: any number of
// words of any characters. Each input is a list of words; the checks are the rules a word
// obeys whatever it holds.
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

#include "app/CommandWords.h"

#include <clocale>
#include <cstdint>
#include <vector>

namespace {

using Key = CommandWords::Key;

const size_t kMaxWords = 64;

// What a lower-cased key names; the only words that act.
Key KeyNamed(const wxString& lowered)
{
    const struct {
        const char* name;
        Key key;
    } names[] = {{"install", Key::Install}, {"remove", Key::Remove}, {"welcome", Key::Welcome},
                 {"postinstallmessage", Key::PostInstallMessage}, {"quit", Key::Quit}};
    for (const auto& n : names) {
        if (lowered == n.name)
            return n.key;
    }
    return Key::None;
}

bool IsAscii(const wxString& word)
{
    for (const wxUniChar c : word) {
        if (!c.IsAscii())
            return false;
    }
    return true;
}

wxString AsciiLower(const wxString& word)
{
    wxString lowered;
    for (const wxUniChar c : word) {
        const auto code = c.GetValue();
        lowered << wxUniChar(code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code);
    }
    return lowered;
}

// Words as UTF-8 bytes, separated by NUL bytes (a word on a command line cannot hold one).
std::vector<wxString> Utf8Words(const std::string& bytes)
{
    std::vector<wxString> words;
    for (size_t start = 0; words.size() < kMaxWords && start <= bytes.size();) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.push_back(wxString::FromUTF8(bytes.data() + start, end - start));
        start = end + 1;
    }
    return words;
}

// Words of any code points, three bytes each; code point 0 separates the words.
std::vector<wxString> CodePointWords(FuzzInput& input)
{
    std::vector<wxString> words(1);
    while (!input.empty() && words.size() < kMaxWords) {
        const uint32_t code = (input.byte() | input.byte() << 8 | input.byte() << 16) % 0x110000;
        if (code == 0)
            words.emplace_back();
        else
            words.back() << wxUniChar(code);
    }
    return words;
}

void CheckWord(const wxString& word, const CommandWords::Word& parsed)
{
    // Lower-casing goes character by character.
    FUZZ_CHECK(parsed.lowered.length() == word.length());
    // The key is what the lower-cased part before the first "=" names.
    FUZZ_CHECK(parsed.key == KeyNamed(parsed.lowered.BeforeFirst('=')));
    // The value is the rest after the first "=" (empty without one), whichever case it keeps.
    FUZZ_CHECK(parsed.value.length() == word.AfterFirst('=').length());
    FUZZ_CHECK(parsed.value.Lower() == parsed.lowered.AfterFirst('='));
    if (IsAscii(word))
        FUZZ_CHECK(parsed.lowered == AsciiLower(word));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The toolkit sets the locale from the environment at start; a UTF-8 one is the usual.
    static const bool localeSet = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    (void)localeSet;

    FuzzInput input(data, size);
    const std::vector<wxString> words = input.flag() ? CodePointWords(input) : Utf8Words(input.rest());
    std::vector<const wxChar*> pointers;
    for (const wxString& word : words)
        pointers.push_back(word.wx_str());

    const CommandWords commandWords(pointers.data(), static_cast<int>(pointers.size()));
    FUZZ_CHECK(commandWords.words().size() == words.size());
    wxString line;
    for (size_t i = 0; i < words.size(); ++i) {
        const CommandWords::Word& parsed = commandWords.words()[i];
        CheckWord(words[i], parsed);
        const CommandWords::Word alone = CommandWords::Parse(words[i]);
        FUZZ_CHECK(alone.lowered == parsed.lowered && alone.key == parsed.key && alone.value == parsed.value);
        line << parsed.lowered << ' ';
    }
    FUZZ_CHECK(commandWords.ProcessedLine() == line);
    return 0;
}

// The program's arguments as main() receives them: any bytes but NUL, valid text in the
// locale or not, decoded the way the program decodes them and matched against what the
// toolkit leaves of them. Each input is a list of words separated by NUL bytes, and a last
// byte choosing the words the toolkit takes for itself; no word may be lost or changed.
#include "tests/fuzz/FuzzCheck.h"

#include "app/ArgumentText.h"
#include "app/CommandWords.h"
#include "app/ProgramArguments.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const size_t kMaxWords = 64;

std::vector<std::string> Words(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (size_t start = 0; words.size() < kMaxWords && start <= bytes.size();) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

int HexDigit(wxUniChar c)
{
    const auto code = c.GetValue();
    if (code >= '0' && code <= '9')
        return static_cast<int>(code - '0');
    if (code >= 'a' && code <= 'f')
        return static_cast<int>(code - 'a' + 10);
    return -1;
}

// The bytes an escaped text stands for; nothing when it holds an escape that is no
// escape: a lone backslash, or "\x" without two lower-case hex digits.
bool Unescape(const wxString& text, std::string& bytes)
{
    bool anyByte = false;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] != '\\') {
            bytes += wxString(text[i]).utf8_string();
            continue;
        }
        if (i + 1 < text.length() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
            continue;
        }
        if (i + 3 >= text.length() || text[i + 1] != 'x' || HexDigit(text[i + 2]) < 0 || HexDigit(text[i + 3]) < 0)
            return false;
        bytes += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
        anyByte = true;
        i += 3;
    }
    return anyByte;  // an escaped word has at least one byte that is no text
}

void CheckDecoded(const std::string& bytes, const ArgumentText& decoded)
{
    if (decoded.escaped) {
        std::string original;
        FUZZ_CHECK(Unescape(decoded.text, original));
        FUZZ_CHECK(original == bytes);
    } else {
        // The program starts in the C locale, whose text the toolkit takes as UTF-8.
        FUZZ_CHECK(decoded.text.utf8_string() == bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t taken = size > 0 ? data[size - 1] : 0;
    const std::vector<std::string> words = Words(data, size > 0 ? size - 1 : 0);
    std::vector<ArgumentText> decoded;
    for (const std::string& word : words) {
        decoded.push_back(ArgumentText::Decode(word.c_str()));
        CheckDecoded(word, decoded.back());
    }

    // The toolkit's copy, without the words it took (here every word whose index bit in
    // `taken`, repeated every eight words, is set).
    std::vector<wxString> leftTexts;
    std::vector<const wxChar*> left;
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (!(taken >> (i % 8) & 1))
            leftTexts.push_back(decoded[i].text);
    }
    for (const wxString& text : leftTexts)
        left.push_back(text.wc_str());
    const std::vector<ArgumentText> matching =
        ProgramArguments::Matching(decoded, left.data(), static_cast<int>(left.size()));
    FUZZ_CHECK(matching.size() == leftTexts.size());

    const CommandWords commandWords(matching);
    wxString line;
    for (size_t i = 0; i < matching.size(); ++i) {
        const CommandWords::Word& word = commandWords.words()[i];
        FUZZ_CHECK(matching[i].text == leftTexts[i]);
        FUZZ_CHECK(word.escaped == matching[i].escaped);
        FUZZ_CHECK(word.value == matching[i].text.AfterFirst('='));
        const bool install = word.lowered.BeforeFirst('=') == "install";
        FUZZ_CHECK(install == (word.key == CommandWords::Key::Install));
        line << word.lowered << ' ';
    }
    FUZZ_CHECK(commandWords.ProcessedLine() == line);
    return 0;
}

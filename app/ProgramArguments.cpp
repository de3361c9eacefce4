/*
 * Keeps the decoded program arguments in one function-local store for the run. Keep fills it
 * before the toolkit starts, count and texts hand the toolkit its wide copies, and Left maps the
 * words the toolkit leaves back to their decoded forms.
 */
#include "app/ProgramArguments.h"

namespace {

struct Kept {
    std::vector<ArgumentText> decoded;
    std::vector<std::wstring> texts;
    std::vector<wxChar*> pointers;  // into `texts`, ended by a null pointer as main()'s are
    int count = 0;
};

Kept& kept()
{
    static Kept words;
    return words;
}

}  // namespace

void ProgramArguments::Keep(int argc, char** argv)
{
    Kept& words = kept();
    for (int i = 0; i < argc; ++i) {
        words.decoded.push_back(ArgumentText::Decode(argv[i]));
        words.texts.push_back(words.decoded.back().text.ToStdWstring());
    }
    // Pointers are taken only once every text is in place, since growing the vector could move
    // earlier strings.
    for (std::wstring& text : words.texts)
        words.pointers.push_back(text.data());
    words.pointers.push_back(nullptr);
    words.count = argc;
}

int& ProgramArguments::count()
{
    return kept().count;
}

wxChar** ProgramArguments::texts()
{
    return kept().pointers.data();
}

CommandWords ProgramArguments::Left(const wxChar* const* left, int leftCount)
{
    return CommandWords(Matching(kept().decoded, left, leftCount));
}

std::vector<ArgumentText> ProgramArguments::Matching(const std::vector<ArgumentText>& decoded,
                                                     const wxChar* const* left, int leftCount)
{
    // Walks both lists in order; for example, decoded prog, --display, :1, --host against left
    // prog, --host gives prog and --host.
    std::vector<ArgumentText> matching;
    int next = 0;
    for (const ArgumentText& word : decoded) {
        if (next < leftCount && word.text == left[next]) {
            matching.push_back(word);
            ++next;
        }
    }
    return matching;
}

#pragma once

#include "app/ArgumentText.h"
#include "app/CommandWords.h"

#include <vector>

// The program's arguments, decoded from main()'s bytes before the toolkit starts: the
// toolkit's own conversion drops every word that is no text in the locale, leaving nothing
// but a warning on standard error.
class ProgramArguments {
public:
    // Decodes main()'s words and keeps them for the rest of the run.
    static void Keep(int argc, char** argv);
    // The kept words as the toolkit's start takes them; it removes its own options (such as
    // --display) from the array and from the count.
    static int& count();
    static wxChar** texts();
    // The kept words that the toolkit left, as command words.
    static CommandWords Left(const wxChar* const* left, int leftCount);

    // The decoded words that are also in `left`, a copy of their texts from which some
    // were removed, the order kept.
    static std::vector<ArgumentText> Matching(const std::vector<ArgumentText>& decoded, const wxChar* const* left,
                                              int leftCount);
};

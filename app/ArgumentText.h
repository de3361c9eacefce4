#pragma once

#include <wx/string.h>

// One of the program's arguments as text. main() receives bytes in the locale's encoding,
// and a file name on this system may hold any bytes but NUL, so a word need not be text.
struct ArgumentText {
    wxString text;
    // The bytes were no text in the locale: `text` shows every byte that is not part of valid
    // UTF-8 as "\xNN" (lower-case hex) and every backslash doubled, so that no byte is lost
    // and none reads as another.
    bool escaped = false;

    // The toolkit's own conversion of its arguments when it succeeds, else the escaped form.
    static ArgumentText Decode(const char* bytes);
};

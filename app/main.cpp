#include "app/MyApp.h"
#include "app/ProgramArguments.h"
#include "product/ProductInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    // Answered before the toolkit starts, which would want a display.
    if (std::any_of(argv + 1, argv + argc, [](const char* word) { return std::strcmp(word, "--version") == 0; })) {
        std::printf("kestrine %s\n", ProductInfo::kVersion);
        return 0;
    }
    // The toolkit starts from the words already decoded, so that none is lost to its own
    // conversion and its options (such as --display) still reach it.
    ProgramArguments::Keep(argc, argv);
    return wxEntry(ProgramArguments::count(), ProgramArguments::texts());
}

#include "app/MyApp.h"
#include "app/ProgramArguments.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    // The toolkit starts from the words already decoded, so that none is lost to its own
    // conversion and its options (such as --display) still reach it.
    ProgramArguments::Keep(argc, argv);
    return wxEntry(ProgramArguments::count(), ProgramArguments::texts());
}

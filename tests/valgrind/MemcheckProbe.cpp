// A toolkit program with one leak and one read past the end of a heap block, both made in an
// event handler, with the toolkit's main loop and the GUI stack below it as in the program.
// The memcheck test shows with it that both are caught and laid at the project's door
// while the GUI stack's own findings are not.
#include <wx/app.h>

#include <cstdlib>
#include <cstring>

namespace {

char* volatile lastBlock;
volatile int blockSize = 8;

void MakeFaults()
{
    lastBlock = static_cast<char*>(std::malloc(24));
    lastBlock = nullptr;  // the block is lost

    char* block = static_cast<char*>(std::malloc(blockSize));
    std::memset(block, 1, blockSize);
    const volatile char past = block[blockSize];  // one byte past the end
    static_cast<void>(past);
    std::free(block);
}

}  // namespace

class MemcheckProbe : public wxApp {
public:
    bool OnInit() override
    {
        CallAfter([this] {
            MakeFaults();
            ExitMainLoop();
        });
        return true;
    }
};

wxIMPLEMENT_APP(MemcheckProbe);

// Entry of the in-process GUI tests.
#include "tests/support/GuiTestRunner.h"

int main(int argc, char** argv)
{
    return GuiTestRunner::Run(argc, argv);
}

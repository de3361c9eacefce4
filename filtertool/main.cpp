// kestrine-filter: installs, removes, enables, disables and reports the capture filter,
// and runs its service. The privileged helper the program calls through pkexec.
#include "filtertool/FilterCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return FilterCommand::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

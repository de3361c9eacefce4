// kestrine-check: checks of this machine's network for GigE Vision cameras, from the shell.
#include "cli/ForceIpCommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (ForceIpCommand::Wanted(arguments))
        return ForceIpCommand::Run(arguments, std::cout, std::cerr);
    std::cerr << ForceIpCommand::Usage();
    return ForceIpCommand::kBadArguments;
}

// kestrine-check: the network checks on the command line. Each mode looks at the
// arguments in turn; the first that claims them runs, and the checks are the default.
#include "cli/CheckCommand.h"
#include "cli/CommandArguments.h"
#include "cli/DiscoverCommand.h"
#include "cli/ForceIpCommand.h"
#include "cli/PrometheusCommand.h"
#include "cli/StreamsCommand.h"
#include "lossaccount/MachineFilter.h"
#include "product/ProductInfo.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (CommandArguments::Among(arguments, "--version")) {
        std::cout << "kestrine-check " << ProductInfo::kVersion << "\n";
        return 0;
    }
    if (DiscoverCommand::Wanted(arguments))
        return DiscoverCommand::Run(arguments, std::cout, std::cerr);
    if (ForceIpCommand::Wanted(arguments))
        return ForceIpCommand::Run(arguments, std::cout, std::cerr);
    if (StreamsCommand::Wanted(arguments))
        return StreamsCommand::Run(arguments, std::cout, std::cerr, MachineFilter::Source());
    if (PrometheusCommand::Wanted(arguments))
        return PrometheusCommand::Run(arguments, std::cout, std::cerr, MachineFilter::Source());
    return CheckCommand::Run(arguments, std::cout, std::cerr);
}

#include "cli/CheckCommand.h"

#include "cli/CheckReport.h"
#include "cli/FixScript.h"
#include "netcheck/InterfaceList.h"
#include "netcheck/NetworkChecks.h"
#include "netcheck/SettingsReader.h"

#include <optional>
#include <ostream>

namespace {

struct Options {
    bool json = false;
    bool help = false;
    std::vector<std::string> interfaces;
    std::string problem;
    std::optional<std::string> fixScript;  // "" while its name is awaited
};

Options Parse(const std::vector<std::string>& arguments)
{
    Options options;
    for (const std::string& argument : arguments) {
        if (options.fixScript && options.fixScript->empty())
            options.fixScript = argument;
        else if (argument == "--fix-script")
            options.fixScript = "";
        else if (argument == "--json")
            options.json = true;
        else if (argument == "-h" || argument == "--help")
            options.help = true;
        else if (!argument.empty() && argument[0] == '-')
            options.problem = "unknown option '" + argument + "'";
        else
            options.interfaces.push_back(argument);
    }
    if (options.fixScript && options.fixScript->empty())
        options.problem = "--fix-script needs a file name";
    return options;
}

}  // namespace

const char* CheckCommand::Usage()
{
    return "usage: kestrine-check [--json] [--fix-script FILE] [INTERFACE...]\n"
           "       kestrine-check --force-ip MAC IP/PREFIX --interface IF\n"
           "       kestrine-check --streams [--watch SECONDS] [--json] [INTERFACE...]\n"
           "       kestrine-check --prometheus FILE [INTERFACE...]\n"
           "Checks the network settings that GigE Vision cameras depend on, for the named interfaces or for every\n"
           "interface that is up except loopback; --fix-script writes every warning's fixes to FILE as a shell script.\n"
           "Exit status: 0 all good, 1 something to fix, 2 could not run.\n";
}

int CheckCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const Options options = Parse(arguments);
    if (!options.problem.empty()) {
        err << "kestrine-check: " << options.problem << "\n" << Usage();
        return kCouldNotRun;
    }
    if (options.help) {
        out << Usage();
        return kAllGood;
    }
    const std::vector<std::string> names =
        options.interfaces.empty() ? InterfaceList::UpExceptLoopback() : options.interfaces;
    std::vector<CheckReport::Interface> interfaces;
    try {
        for (const std::string& name : names)
            interfaces.push_back({name, NetworkChecks::Of(name)});
    } catch (const UnknownInterface& e) {
        err << "kestrine-check: " << e.what() << "\n";
        return kCouldNotRun;
    }
    if (options.fixScript && !FixScript::Write(*options.fixScript, interfaces, err))
        return kCouldNotRun;
    const CheckReport report(std::move(interfaces));
    if (options.json)
        out << report.Json().dump(2) << "\n";
    else
        out << report.Table();
    return report.NeedsAction() ? kSomethingToFix : kAllGood;
}

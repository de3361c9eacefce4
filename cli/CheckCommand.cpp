#include "cli/CheckCommand.h"

#include "cli/CheckReport.h"
#include "cli/FixScript.h"
#include "netcheck/InterfaceList.h"
#include "netcheck/NetworkChecks.h"
#include "netcheck/SettingsReader.h"
#include "text/Utf8Text.h"

#include <optional>
#include <ostream>
#include <set>

namespace {

struct Options {
    bool json = false;
    bool help = false;
    std::vector<std::string> interfaces;  // as named, each once
    std::string problem;
    std::optional<std::string> fixScript;  // "" while its name is awaited
};

Options Parse(const std::vector<std::string>& arguments)
{
    Options options;
    std::set<std::string> named;
    bool namesOnly = false;  // after "--", so that an interface called "-h" can be named
    for (const std::string& argument : arguments) {
        if (options.fixScript && options.fixScript->empty()) {
            options.fixScript = argument;
        } else if (namesOnly || argument.empty() || argument[0] != '-') {
            if (named.insert(argument).second)
                options.interfaces.push_back(argument);
        } else if (argument == "--") {
            namesOnly = true;
        } else if (argument == "--fix-script") {
            options.fixScript = "";
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else {
            options.problem = "unknown option '" + argument + "'";
        }
    }
    if (options.fixScript && options.fixScript->empty())
        options.problem = "--fix-script needs a file name";
    return options;
}

void Complain(std::ostream& err, const std::string& problem)
{
    err << "kestrine-check: " << Utf8Text::Printable(problem) << "\n";
}

}  // namespace

const char* CheckCommand::Usage()
{
    return "usage: kestrine-check [--json] [--fix-script FILE] [--] [INTERFACE...]\n"
           "       kestrine-check --force-ip MAC IP/PREFIX --interface IF\n"
           "       kestrine-check --streams [--watch SECONDS] [--json] [INTERFACE...]\n"
           "       kestrine-check --prometheus FILE [INTERFACE...]\n"
           "       kestrine-check --version\n"
           "Checks the network settings that GigE Vision cameras depend on, for the named interfaces or for every\n"
           "interface that can carry a camera (up, with an IPv4 address, loopback aside); --fix-script writes every\n"
           "warning's fixes to FILE as a shell script. Exit status: 0 all good, 1 something to fix, 2 could not run.\n";
}

int CheckCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    return Run(arguments, out, err, InterfaceList::CameraCarriers);
}

int CheckCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                      const InterfaceSource& defaults)
{
    const Options options = Parse(arguments);
    if (!options.problem.empty()) {
        Complain(err, options.problem);
        err << Usage();
        return kCouldNotRun;
    }
    if (options.help) {
        out << Usage();
        return kAllGood;
    }
    const bool named = !options.interfaces.empty();
    std::vector<CheckReport::Interface> interfaces;
    for (const std::string& name : named ? options.interfaces : defaults()) {
        try {
            interfaces.push_back({name, NetworkChecks::Of(name)});
        } catch (const UnknownInterface& e) {
            // One that was listed but is gone by now (removed while the list was read) has
            // nothing to report; one the user asked for does.
            if (!named)
                continue;
            Complain(err, e.what());
            return kCouldNotRun;
        }
    }
    if (options.fixScript && !FixScript::Write(*options.fixScript, interfaces, err))
        return kCouldNotRun;
    const CheckReport report(std::move(interfaces), CheckReport::Origin::Now());
    if (options.json)
        out << report.Json().dump(2) << "\n";
    else
        out << report.Table();
    return report.NeedsAction() ? kSomethingToFix : kAllGood;
}

/*
 * Runs the default check mode. The arguments are parsed against kGrammar, and usage errors and
 * help are answered first. Then Measured reads the machine's settings once and runs NetworkChecks
 * for each interface that was named or given by the default source. The results may go into a fix
 * script before anything is printed, then into a CheckReport printed as JSON or as a table. The
 * exit status is 2 whenever the run stops early, otherwise 1 or 0 by whether any check needs
 * action.
 */
#include "cli/CheckCommand.h"

#include "cli/CheckReport.h"
#include "cli/CommandArguments.h"
#include "cli/FixScript.h"
#include "netcheck/InterfaceList.h"
#include "netcheck/NetworkChecks.h"
#include "netcheck/SettingsReader.h"
#include "text/Utf8Text.h"

#include <optional>
#include <ostream>

namespace {

const CommandArguments::Grammar kGrammar = {{"--json"}, {"--fix-script"}};

void Complain(std::ostream& err, const std::string& problem)
{
    err << "kestrine-check: " << Utf8Text::Printable(problem) << "\n";
}

}  // namespace

const char* CheckCommand::Usage()
{
    return "usage: kestrine-check [--json] [--fix-script FILE] [--] [INTERFACE...]\n"
           "       kestrine-check --force-ip MAC IP/PREFIX --interface IF\n"
           "       kestrine-check --streams [--watch SECONDS] [--json] [--] [INTERFACE...]\n"
           "       kestrine-check --prometheus FILE [--] [INTERFACE...]\n"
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
    const CommandArguments options(arguments, kGrammar);
    const std::optional<std::string> fixScript = options.value("--fix-script");
    // An empty --fix-script value is reported ahead of an unknown option, so "--fix-script" as the
    // last word gets its own message even beside a bad option.
    const std::string problem =
        fixScript && fixScript->empty() ? "--fix-script needs a file name" : options.problem();
    if (!problem.empty()) {
        Complain(err, problem);
        err << Usage();
        return kCouldNotRun;
    }
    // Help is answered only after the usage errors, so "--bogus -h" exits with 2 rather than
    // printing the usage on out.
    if (options.help()) {
        out << Usage();
        return kAllGood;
    }
    const bool named = !options.names().empty();
    std::optional<std::vector<CheckReport::Interface>> interfaces =
        Measured(named ? options.names() : defaults(), named, err);
    if (!interfaces)
        return kCouldNotRun;
    // The script is written before the report, so a failure here leaves out empty.
    if (fixScript && !FixScript::Write(*fixScript, *interfaces, err))
        return kCouldNotRun;
    const CheckReport report(std::move(*interfaces), CheckReport::Origin::Now());
    if (options.has("--json"))
        out << report.Json().dump(2) << "\n";
    else
        out << report.Table();
    return report.NeedsAction() ? kSomethingToFix : kAllGood;
}

std::optional<std::vector<CheckReport::Interface>> CheckCommand::Measured(const std::vector<std::string>& names,
                                                                          bool named, std::ostream& err)
{
    std::vector<CheckReport::Interface> interfaces;
    if (names.empty())
        return interfaces;
    // One reading of the machine serves every interface, so all of them are judged against the
    // same settings.
    const SettingsReader::Machine machine = SettingsReader::ReadMachine();
    for (const std::string& name : names) {
        try {
            // A gone interface shows up as UnknownInterface; any other exception passes on to the
            // caller.
            interfaces.push_back({name, NetworkChecks::Of(name, machine)});
        } catch (const UnknownInterface& e) {
            // One that was listed but is gone by now (removed while the list was read) has
            // nothing to report; one the user asked for does.
            if (!named)
                continue;
            Complain(err, e.what());
            // The checks already gathered are dropped, and Run then exits with 2.
            return std::nullopt;
        }
    }
    return interfaces;
}

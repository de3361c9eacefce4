/*
 * Parses kestrine-filter's command line and dispatches it to one handler per command. Run answers
 * --help and --version itself, then looks up the first argument in a static table. Each handler
 * checks its own arguments and throws Usage on a mismatch before doing any work. Run turns that
 * into the problem, the usage text and exit code 2. The changing commands pass FilterHelper's
 * result through Reported, which picks the stream and the exit code. status reads FilterState and
 * prints a table or JSON.
 */
#include "filtertool/FilterCommand.h"

#include "filtertool/ServeLoop.h"
#include "filtertool/StatusReport.h"
#include "product/ProductInfo.h"
#include "text/Utf8Text.h"
#include "xdpfilter/FilterHelper.h"
#include "xdpfilter/FilterState.h"
#include "xdpfilter/InterfaceName.h"
#include "xdpfilter/SnapshotJson.h"

#include <functional>
#include <map>
#include <ostream>

namespace {

using Arguments = std::vector<std::string>;

// Thrown only by argument checks and caught only in Run. Inside Run the name is hidden by
// FilterCommand::Usage, so it is written there as ::Usage.
struct Usage {
    std::string problem;
};

void RequireInterfaceNames(const Arguments& names)
{
    // All names are checked, and one bad name rejects the whole call.
    for (const std::string& name : names) {
        if (!InterfaceName::Valid(name))
            throw Usage{"not a valid interface name: '" + name + "'"};
    }
}

int Reported(const FilterResult& result, std::ostream& out, std::ostream& err)
{
    // Failure text goes to err with exit code 1. Success text goes to out with exit code 0, and an
    // empty success text prints nothing.
    if (!result.ok) {
        err << "kestrine-filter: " << Utf8Text::PrintableLines(result.text) << std::endl;
        return FilterCommand::kFailed;
    }
    if (!result.text.empty())
        out << Utf8Text::PrintableLines(result.text) << std::endl;
    return FilterCommand::kDone;
}

int Install(const Arguments& rest, std::ostream& out, std::ostream& err)
{
    // Rejects two or more arguments, and a single one that is empty or starts with "-", so an
    // option is never taken for a folder. For example, "install -x" and "install ''" are both
    // usage errors.
    if (rest.size() > 1 || (!rest.empty() && (rest[0].empty() || rest[0][0] == '-')))
        throw Usage{"install takes one folder at most"};
    // Without a folder, an empty string is passed on.
    return Reported(FilterHelper().Install(rest.empty() ? "" : rest[0]), out, err);
}

int Remove(const Arguments& rest, std::ostream& out, std::ostream& err)
{
    if (!rest.empty())
        throw Usage{"remove takes no arguments"};
    return Reported(FilterHelper().Remove(), out, err);
}

// Both checks throw before any FilterHelper is created.
void OneInterface(const Arguments& rest, const char* command)
{
    if (rest.size() != 1)
        throw Usage{std::string(command) + " takes one interface name"};
    RequireInterfaceNames(rest);
}

int Enable(const Arguments& rest, std::ostream& out, std::ostream& err)
{
    OneInterface(rest, "enable");
    return Reported(FilterHelper().Enable(rest[0]), out, err);
}

int Disable(const Arguments& rest, std::ostream& out, std::ostream& err)
{
    OneInterface(rest, "disable");
    return Reported(FilterHelper().Disable(rest[0]), out, err);
}

int Status(const Arguments& rest, std::ostream& out, std::ostream& err)
{
    bool json = false;
    Arguments names;
    // --json may appear anywhere, even more than once. Any other argument starting with "-" is a
    // usage error, and all the rest are interface names.
    for (const std::string& argument : rest) {
        if (argument == "--json")
            json = true;
        else if (!argument.empty() && argument[0] == '-')
            throw Usage{"unknown option for status: " + argument};
        else
            names.push_back(argument);
    }
    RequireInterfaceNames(names);
    // A name that is well formed but has index 0 fails the whole command with exit code 1, before
    // the state is read.
    for (const std::string& name : names) {
        if (InterfaceName::Index(name) == 0) {
            err << "kestrine-filter: there is no interface named " << Utf8Text::Printable(name) << std::endl;
            return FilterCommand::kFailed;
        }
    }
    std::string problem;
    const FilterSnapshot snapshot = FilterState::Read(problem);
    // A problem is printed but is not fatal by itself.
    if (!problem.empty())
        err << "kestrine-filter: " << Utf8Text::Printable(problem) << std::endl;
    // Exit code 1 only when the read failed and produced no adapters. With some adapters, a
    // partial snapshot is still shown after the problem, with exit code 0.
    if (snapshot.adapters.empty() && !problem.empty())
        return FilterCommand::kFailed;
    if (json)
        out << SnapshotJson::ToJson(StatusReport::Select(snapshot, names)).dump(2) << std::endl;
    else
        out << StatusReport::Table(snapshot, names);
    return FilterCommand::kDone;
}

int Serve(const Arguments& rest, std::ostream&, std::ostream& err)
{
    if (!rest.empty())
        throw Usage{"serve takes no arguments"};
    // out is unused; the loop writes its log to err.
    return ServeLoop::Run(err);
}

}  // namespace

const char* FilterCommand::Usage()
{
    return "usage: kestrine-filter install [FOLDER]\n"
           "       kestrine-filter remove\n"
           "       kestrine-filter enable INTERFACE\n"
           "       kestrine-filter disable INTERFACE\n"
           "       kestrine-filter status [--json] [INTERFACE...]\n"
           "       kestrine-filter serve\n"
           "       kestrine-filter --version | --help\n";
}

int FilterCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    using Command = std::function<int(const Arguments&, std::ostream&, std::ostream&)>;
    // Built once on first use. The lookup is exact, so "Install" is an unknown command.
    static const std::map<std::string, Command> commands = {
        {"install", Install}, {"remove", Remove}, {"enable", Enable},
        {"disable", Disable}, {"status", Status}, {"serve", Serve},
    };
    // --help and --version count only as the sole argument. "install --help" reaches install and
    // fails there as a usage error.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << Usage()
            << "\nThe capture filter: an XDP program that counts GigE Vision stream packets per camera stream.\n"
               "Changes need root; other users are asked for an administrator's authorisation (pkexec).\n";
        return kDone;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        out << "kestrine-filter " << ProductInfo::kVersion << std::endl;
        return kDone;
    }
    try {
        const auto command = arguments.empty() ? commands.end() : commands.find(arguments[0]);
        if (command == commands.end())
            throw ::Usage{arguments.empty() ? "no command given" : "unknown command: " + arguments[0]};
        // The handler gets the arguments after the command's name.
        return command->second(Arguments(arguments.begin() + 1, arguments.end()), out, err);
    } catch (const ::Usage& usage) {
        err << "kestrine-filter: " << Utf8Text::Printable(usage.problem) << "\n" << Usage();
        return kWrongUsage;
    }
}

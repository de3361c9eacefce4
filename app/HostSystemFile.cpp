/*
 * Switches the simulated system file to host mode for the `host` word, and tells whether a file
 * already takes this machine's adapters. Take reads the file through SystemFile and parses it with
 * SystemDocument. It then takes one of three paths. A file with no host object gets a new one. A
 * host object whose discovery list equals the interfaces up now has that list replaced by the
 * every-up marker. Any other host object is left alone, with a note on the interfaces its list
 * omits. Every result passes through Said, so its text is escaped UTF-8.
 */
#include "app/HostSystemFile.h"

#include "product/SimulatedSystemPath.h"
#include "sysfile/HostObject.h"
#include "sysfile/SystemDocument.h"
#include "sysfile/SystemFile.h"
#include "text/Utf8Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace {

using Json = nlohmann::ordered_json;
using Outcome = HostSystemFile::Outcome;

// Separates names with a comma and a space, or gives "none" for an empty list; {"eth0", "eth1"}
// becomes "eth0, eth1".
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// Paths and interface names may hold any bytes; the log takes UTF-8.
HostSystemFile::Result Said(Outcome outcome, const std::string& text)
{
    return {outcome, Utf8Text::Escaped(text)};
}

// What an earlier run of the word wrote, and nobody changed since as far as can be told:
// the interfaces that are up now, in their order.
bool WrittenByAnEarlierRun(const Json& host, const std::vector<std::string>& upNow)
{
    // The list is compared with a JSON array built from upNow, so it matches only with the same
    // names in the same order; a reordered list, a shorter list or the marker string does not
    // match.
    const auto discovery = host.find("discovery");
    return discovery != host.end() && discovery->is_object() && discovery->contains("interfaces") &&
           discovery->at("interfaces") == Json(upNow);
}

// The interfaces up now that a discovery list leaves out.
std::vector<std::string> LeftOut(const HostObject& host, const std::vector<std::string>& upNow)
{
    // A host object with no discovery list leaves no interface out.
    if (!host.discoveryListed)
        return {};
    // The set only answers lookups; the result keeps upNow's order, so a list [eth0] with eth0 and
    // eth1 up yields [eth1].
    const std::set<std::string> listed(host.discoveryInterfaces.begin(), host.discoveryInterfaces.end());
    std::vector<std::string> left;
    std::copy_if(upNow.begin(), upNow.end(), std::back_inserter(left),
                 [&listed](const std::string& name) { return listed.count(name) == 0; });
    return left;
}

HostSystemFile::Result LeftAsItIs(const std::string& path, const HostObject& host, const std::vector<std::string>& upNow)
{
    std::string text = "Host mode: the simulated system file '" + path + "' has a host object already; it is left as it is.";
    if (const auto left = LeftOut(host, upNow); !left.empty()) {
        text += " Its discovery list leaves out " + Joined(left) +
                ", which are up: cameras behind them are not searched for (\"interfaces\": \"" +
                SystemDocument::kEveryUpInterface + "\" searches every adapter that is up).";
    }
    return Said(Outcome::AlreadyHost, text);
}

}  // namespace

std::string HostSystemFile::Path()
{
    return SimulatedSystemPath::Get();
}

bool HostSystemFile::HostAdapters(const std::string& path)
{
    SystemFile file(path);
    std::string text;
    std::string problem;
    if (!file.open(false) || !file.read(text))
        return false;
    const auto document = SystemDocument::Parse(text, problem);
    if (!document)
        return false;
    return HostObject::From(*document).adapters;
}

HostSystemFile::Result HostSystemFile::Take(const std::string& path, const std::vector<std::string>& upNow)
{
    const std::string cannot = "Cannot switch the simulated system file '" + path + "' to host mode: it ";
    SystemFile file(path);
    std::string text;
    // Opened with true, against false in HostAdapters, because this path may save through the same
    // object; an open or read failure gives Failed with the file's own problem text.
    if (!file.open(true) || !file.read(text))
        return Said(Outcome::Failed, cannot + file.problem() + ".");
    std::string problem;
    auto document = SystemDocument::Parse(text, problem);
    if (!document)
        return Said(Outcome::Failed, cannot + "is malformed: " + problem + ".");
    const auto host = document->find("host");
    const bool hasHost = host != document->end();
    // An existing host object is changed only when its list is exactly what an earlier run wrote;
    // any other list may be a user's edit and is kept.
    if (hasHost && !WrittenByAnEarlierRun(*host, upNow))
        return LeftAsItIs(path, HostObject::From(*document), upNow);
    // Only the discovery interfaces of an existing host object change; its adapters flag and other
    // keys stay as they were.
    if (hasHost)
        (*host)["discovery"]["interfaces"] = SystemDocument::kEveryUpInterface;
    else
        (*document)["host"] = {{"adapters", true}, {"discovery", {{"interfaces", SystemDocument::kEveryUpInterface}}}};
    // A failed save returns Failed before any success text, so the log never reports a change that
    // was not written.
    if (!SystemDocument::Save(file, *document, problem))
        return Said(Outcome::Failed, cannot + problem + ".");
    if (hasHost) {
        return Said(Outcome::Moved, "Host mode: the simulated system file '" + path +
                                        "' listed the adapters that were up when host mode was switched on (" +
                                        Joined(upNow) + "); it now discovers cameras through every adapter that is up "
                                                        "at each rescan.");
    }
    return Said(Outcome::Added, "Host mode: the simulated system file '" + path +
                                    "' now takes this machine's adapters and discovers cameras through every adapter "
                                    "that is up, at each rescan.");
}

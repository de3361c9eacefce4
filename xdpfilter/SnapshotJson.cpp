/*
 * Converts a FilterSnapshot to and from its JSON document. ToJson writes adapters and streams in
 * order, names through JsonName and counters through the kCounters table. FromJson walks the same
 * shape with helpers that throw runtime_error at the first wrong member; one catch turns that into
 * a problem and an empty snapshot. Both directions use the same table, so the counter names always
 * match.
 */
#include "xdpfilter/SnapshotJson.h"

#include "xdpfilter/JsonName.h"

#include <arpa/inet.h>

#include <limits>
#include <stdexcept>

namespace {

using Json = nlohmann::json;

// Every counter by its name in the document.
const std::pair<const char*, uint64_t StreamCounters::*> kCounters[] = {
    {"packets", &StreamCounters::packets},
    {"bytes", &StreamCounters::bytes},
    {"blocksBegun", &StreamCounters::blocksBegun},
    {"blocksEnded", &StreamCounters::blocksEnded},
    {"leaders", &StreamCounters::leaders},
    {"trailers", &StreamCounters::trailers},
    {"packetsMissing", &StreamCounters::packetsMissing},
    {"blocksMissing", &StreamCounters::blocksMissing},
    {"packetsLate", &StreamCounters::packetsLate},
};

// The member `name` of `object`, of the kind `check` accepts; throws with what is wrong.
const Json& Member(const Json& object, const char* name, bool (Json::*check)() const, const char* kind)
{
    const auto found = object.find(name);
    // The member-function pointer lets one helper test any kind: &Json::is_string checks for text,
    // &Json::is_array for a list.
    if (found == object.end() || !((*found).*check)())
        throw std::runtime_error(std::string("\"") + name + "\" is no " + kind);
    return *found;
}

uint64_t Number(const Json& object, const char* name, uint64_t maximum)
{
    // Only an unsigned JSON number passes, so -1 or 1.5 is refused before the range check; a port
    // of 70000 then exceeds 65535 and fails.
    const uint64_t value = Member(object, name, &Json::is_number_unsigned, "unsigned number").get<uint64_t>();
    if (value > maximum)
        throw std::runtime_error(std::string("\"") + name + "\" is out of range");
    return value;
}

StreamCounters StreamOf(const Json& entry)
{
    if (!entry.is_object())
        throw std::runtime_error("a stream is no object");
    StreamCounters stream;
    in_addr camera{};
    // inet_pton must return 1, so "192.0.2" or a host name is refused. The address is kept in host
    // byte order, the order AddressText expects.
    if (::inet_pton(AF_INET, Member(entry, "camera", &Json::is_string, "text").get<std::string>().c_str(), &camera) != 1)
        throw std::runtime_error("\"camera\" is no IPv4 address");
    stream.camera = ntohl(camera.s_addr);
    stream.port = static_cast<uint16_t>(Number(entry, "port", std::numeric_limits<uint16_t>::max()));
    // Every counter named in kCounters must be present; the uint64 maximum lets any unsigned
    // number through.
    for (const auto& [name, member] : kCounters)
        stream.*member = Number(entry, name, std::numeric_limits<uint64_t>::max());
    return stream;
}

AdapterFilter AdapterOf(const Json& entry)
{
    if (!entry.is_object())
        throw std::runtime_error("an adapter is no object");
    AdapterFilter adapter;
    const auto name = entry.find("interface");
    // Looked up directly because JsonName accepts either a string or the bytes object, which one
    // kind check in Member could not express.
    if (name == entry.end() || !JsonName::To(*name, adapter.interface))
        throw std::runtime_error("\"interface\" is no name");
    adapter.attached = Member(entry, "attached", &Json::is_boolean, "boolean").get<bool>();
    adapter.programId = static_cast<uint32_t>(Number(entry, "programId", std::numeric_limits<uint32_t>::max()));
    adapter.programName = Member(entry, "programName", &Json::is_string, "text").get<std::string>();
    // A missing or non-array streams member fails the adapter; an empty list gives no streams.
    for (const Json& stream : Member(entry, "streams", &Json::is_array, "list"))
        adapter.streams.push_back(StreamOf(stream));
    return adapter;
}

}  // namespace

nlohmann::ordered_json SnapshotJson::ToJson(const FilterSnapshot& snapshot)
{
    nlohmann::ordered_json adapters = nlohmann::ordered_json::array();
    for (const AdapterFilter& adapter : snapshot.adapters) {
        nlohmann::ordered_json streams = nlohmann::ordered_json::array();
        for (const StreamCounters& stream : adapter.streams) {
            // Camera and port come first, then the counters in table order, since ordered_json
            // writes members in insertion order.
            nlohmann::ordered_json entry = {{"camera", SnapshotJson::AddressText(stream.camera)}, {"port", stream.port}};
            for (const auto& [name, member] : kCounters)
                entry[name] = stream.*member;
            streams.push_back(entry);
        }
        adapters.push_back({{"interface", JsonName::From(adapter.interface)},
                            {"attached", adapter.attached},
                            {"programId", adapter.programId},
                            {"programName", adapter.programName},
                            {"streams", streams}});
    }
    return {{"installed", snapshot.installed}, {"adapters", adapters}};
}

bool SnapshotJson::FromJson(const nlohmann::json& document, FilterSnapshot& snapshot, std::string& problem)
{
    // Reset first, so a reused snapshot carries nothing over.
    snapshot = {};
    try {
        if (!document.is_object())
            throw std::runtime_error("the document is no object");
        snapshot.installed = Member(document, "installed", &Json::is_boolean, "boolean").get<bool>();
        for (const Json& adapter : Member(document, "adapters", &Json::is_array, "list"))
            snapshot.adapters.push_back(AdapterOf(adapter));
    } catch (const std::exception& error) {
        // Cleared again because adapters pushed before the throw would otherwise stay in a
        // half-read snapshot.
        snapshot = {};
        problem = std::string("not a snapshot of the capture filter: ") + error.what();
        return false;
    }
    return true;
}

std::string SnapshotJson::AddressText(uint32_t address)
{
    const in_addr raw{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

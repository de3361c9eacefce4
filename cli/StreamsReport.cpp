/*
 * Renders a LossAccount three ways. Table gives two aligned tables, the fix sentences of losing
 * streams, and the machine's UDP buffer errors. Json gives a document with keys in a fixed order,
 * using null where a value is absent. WatchLines gives one short line per stream and per adapter
 * for a --watch interval. Texts from outside pass through Utf8Text: per value in JSON, and over
 * the whole text in the plain reports.
 */
#include "cli/StreamsReport.h"

#include "text/TextTable.h"
#include "lossaccount/LossVerdict.h"
#include "netcheck/Ipv4Network.h"
#include "text/Utf8Text.h"

namespace {

using Document = nlohmann::ordered_json;

// Owners joined by commas as program[pid], e.g. "a[10],b[11]"; empty when the stream has no
// owners.
std::string Programs(const StreamLoss& stream)
{
    std::string text;
    for (const SocketOwner& owner : stream.owners)
        text += (text.empty() ? "" : ",") + owner.program + "[" + std::to_string(owner.pid) + "]";
    return text;
}

// "-" where the filter counts nothing: a socket no counted stream goes to.
std::string Counted(const StreamLoss& stream, uint64_t value)
{
    return stream.camera ? std::to_string(value) : "-";
}

// An empty text becomes null, so absent notes and fixes read as null rather than "".
Document OrNull(const std::string& text)
{
    return text.empty() ? Document() : Document(text);
}

// An absent optional becomes null, as for the machine-wide counters that may not have been read.
template <typename T>
Document OrNull(const std::optional<T>& value)
{
    return value ? Document(*value) : Document();
}

// The counters are an object keyed by counter name. The note is null when the escaped note is
// empty.
Document AdapterJson(const AdapterLoss& adapter)
{
    Document counters = Document::object();
    for (const auto& [name, value] : adapter.counters)
        counters[name] = value;
    return {{"interface", Utf8Text::Escaped(adapter.interface)},
            {"filtered", adapter.filtered},
            {"drops", adapter.Drops()},
            {"counters", std::move(counters)},
            {"note", OrNull(Utf8Text::Escaped(adapter.note))}};
}

// A stream without a camera gets null for every count the filter keeps. socket_drops is always a
// number, since sockets are counted either way.
Document StreamJson(const StreamLoss& stream)
{
    Document programs = Document::array();
    for (const SocketOwner& owner : stream.owners)
        programs.push_back({{"pid", owner.pid}, {"program", Utf8Text::Escaped(owner.program)}});
    // null where the filter counts nothing.
    const auto counted = [&](uint64_t value) { return stream.camera ? Document(value) : Document(); };
    return {{"interface", OrNull(Utf8Text::Escaped(stream.interface))},
            {"camera", stream.camera ? Document(Ipv4Network::AddressText(*stream.camera)) : Document()},
            {"port", stream.port},
            {"packets", counted(stream.packets)},
            {"frames", counted(stream.frames)},
            {"packets_missing", counted(stream.packetsMissing)},
            {"blocks_missing", counted(stream.blocksMissing)},
            {"adapter_drops", counted(stream.adapterDrops)},
            {"socket_drops", stream.socketDrops},
            {"programs", std::move(programs)},
            {"reads_packet_socket", stream.ownerReadsPacketSocket},
            {"loss", LossVerdict::PlaceName(stream.place)},
            {"fix", OrNull(stream.fix)}};
}

}  // namespace

namespace StreamsReport {

// The adapter table is always printed, even with only its header row. The stream table is replaced
// by a sentence when no stream is counted.
std::string Table(const LossAccount& account)
{
    std::vector<std::vector<std::string>> adapters{{"INTERFACE", "FILTER", "DROPS", "NOTE"}};
    for (const AdapterLoss& adapter : account.adapters)
        adapters.push_back({adapter.interface, adapter.filtered ? "attached" : "none",
                            std::to_string(adapter.Drops()), adapter.note});
    std::vector<std::vector<std::string>> streams{
        {"STREAM", "PACKETS", "FRAMES", "MISSING", "ADAPTER-DROPS", "SOCKET-DROPS", "LOSS", "PROGRAM"}};
    std::string fixes;
    for (const StreamLoss& stream : account.streams) {
        streams.push_back({LossVerdict::StreamName(stream), Counted(stream, stream.packets),
                           Counted(stream, stream.frames), Counted(stream, stream.packetsMissing),
                           Counted(stream, stream.adapterDrops), std::to_string(stream.socketDrops),
                           LossVerdict::PlaceName(stream.place), Programs(stream)});
        // Only streams with a loss place get a fix line.
        if (stream.place != LossPlace::None)
            fixes += "  " + LossVerdict::Sentence(stream) + "\n";
    }
    std::string text = TextTable::Aligned(std::move(adapters)) + "\n";
    text += account.streams.empty() ? "No camera stream counted, and no UDP socket dropped packets.\n"
                                    : TextTable::Aligned(std::move(streams));
    if (!fixes.empty())
        text += "\n" + fixes;
    if (account.udpRcvbufErrors)
        text += "\nUDP receive-buffer errors of the machine: " + std::to_string(*account.udpRcvbufErrors) +
                " (context only: a program that reads through a packet socket overflows its UDP socket without "
                "loss)\n";
    // The whole text is made printable at the end, so cells are not escaped one by one.
    return Utf8Text::PrintableLines(text);
}

// Keys come out in the order written, since the document type is ordered_json.
nlohmann::ordered_json Json(const LossAccount& account)
{
    Document adapters = Document::array();
    for (const AdapterLoss& adapter : account.adapters)
        adapters.push_back(AdapterJson(adapter));
    Document streams = Document::array();
    for (const StreamLoss& stream : account.streams)
        streams.push_back(StreamJson(stream));
    return {{"adapters", std::move(adapters)},
            {"streams", std::move(streams)},
            {"udp_rcvbuf_errors", OrNull(account.udpRcvbufErrors)},
            {"rmem_max", OrNull(account.rmemMax)},
            {"filter_problem", OrNull(Utf8Text::Escaped(account.filterProblem))}};
}

// Stream lines come first, then adapter lines. An account with neither gives an empty text.
std::string WatchLines(const LossAccount& account, const std::string& time)
{
    std::string text;
    for (const StreamLoss& stream : account.streams) {
        text += time + "  " + LossVerdict::StreamName(stream) + ": packets +" + Counted(stream, stream.packets) +
                ", frames +" + Counted(stream, stream.frames) + ", missing " + Counted(stream, stream.packetsMissing) +
                ", socket drops " + std::to_string(stream.socketDrops) + ", loss " +
                LossVerdict::PlaceName(stream.place) + "\n";
    }
    for (const AdapterLoss& adapter : account.adapters)
        text += time + "  " + adapter.interface + ": adapter drops " + std::to_string(adapter.Drops()) + "\n";
    return Utf8Text::PrintableLines(text);
}

}  // namespace StreamsReport

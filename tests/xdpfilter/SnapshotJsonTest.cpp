// The snapshot's JSON document, which the service publishes and users' programs read: what
// is written reads back the same, and a document of another shape is refused whole.
#include "xdpfilter/FilterRecord.h"
#include "xdpfilter/SnapshotJson.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace {

// A snapshot with values at the edges: the highest port, packets at UINT64_MAX, and every other
// counter distinct so that a swapped field reads back wrong. The second adapter is not attached,
// has no streams, and has a name that is not UTF-8.
FilterSnapshot Sample()
{
    StreamCounters stream;
    stream.camera = 0xc000020a;  // 192.0.2.10
    stream.port = 65535;
    stream.packets = UINT64_MAX;
    stream.bytes = 1;
    stream.blocksBegun = 2;
    stream.blocksEnded = 3;
    stream.leaders = 4;
    stream.trailers = 5;
    stream.packetsMissing = 6;
    stream.blocksMissing = 7;
    stream.packetsLate = 8;
    AdapterFilter on{"eth0", true, 42, "kestrine_xdp", {stream}};
    // Linux lets a name be any bytes but a few; JSON holds only UTF-8.
    AdapterFilter off{"eth\xff\x01", false, 7, "foreign_xdp", {}};
    return {true, {on, off}};
}

// Compares the camera, the port and every counter field one by one.
bool Same(const StreamCounters& a, const StreamCounters& b)
{
    return a.camera == b.camera && a.port == b.port && a.packets == b.packets && a.bytes == b.bytes &&
           a.blocksBegun == b.blocksBegun && a.blocksEnded == b.blocksEnded && a.leaders == b.leaders &&
           a.trailers == b.trailers && a.packetsMissing == b.packetsMissing && a.blocksMissing == b.blocksMissing &&
           a.packetsLate == b.packetsLate;
}

}  // namespace

TEST(SnapshotJson, ReadsBackWhatItWrote)
{
    const FilterSnapshot written = Sample();
    // Checks the written document in its own form first: the camera as dotted text, the full
    // 64-bit count, a text name as a string, and a non-UTF-8 name as an object holding the name's
    // bytes in hex.
    const auto document = SnapshotJson::ToJson(written);
    EXPECT_EQ("192.0.2.10", document["adapters"][0]["streams"][0]["camera"]);
    EXPECT_EQ(UINT64_MAX, document["adapters"][0]["streams"][0]["packets"].get<uint64_t>());
    EXPECT_EQ("eth0", document["adapters"][0]["interface"]);
    EXPECT_EQ((nlohmann::ordered_json{{"bytes", "657468ff01"}}), document["adapters"][1]["interface"]);
    FilterSnapshot read;
    std::string problem;
    // Goes through dump and parse, so the text form is tested and not only the in-memory document.
    ASSERT_TRUE(SnapshotJson::FromJson(nlohmann::json::parse(document.dump()), read, problem)) << problem;
    EXPECT_TRUE(read.installed);
    ASSERT_EQ(2u, read.adapters.size());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(written.adapters[i].interface, read.adapters[i].interface);
        EXPECT_EQ(written.adapters[i].attached, read.adapters[i].attached);
        EXPECT_EQ(written.adapters[i].programId, read.adapters[i].programId);
        EXPECT_EQ(written.adapters[i].programName, read.adapters[i].programName);
        EXPECT_EQ(written.adapters[i].streams.size(), read.adapters[i].streams.size());
    }
    // Only the first adapter has a stream, and only that stream is compared in full.
    EXPECT_TRUE(Same(written.adapters[0].streams[0], read.adapters[0].streams[0]));
}

TEST(SnapshotJson, RefusesADocumentOfAnotherShapeWhole)
{
    const std::string good = SnapshotJson::ToJson(Sample()).dump();
    // Replaces the first occurrence of from. A pattern missing from the document gives text that
    // is not JSON, so a stale case that expects any other message fails instead of passing unseen.
    const auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? "not found: " + from : text.replace(at, from.size(), to);
    };
    // Each case breaks one thing in an otherwise good document. With exceptions off, "not json"
    // parses to a discarded value, which is not an object. Removing packetsLate gives the same
    // message as a fractional value, so absence counts as the wrong type. "streams":[] first
    // occurs in the second adapter, the one with no streams. The programId bound is 2^32, one past
    // the 32-bit range. An odd count of hex digits, or a key other than bytes, is not a name.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"[]", "the document is no object"},
        {"not json", "the document is no object"},
        {with("\"installed\":true", "\"installed\":1"), "\"installed\" is no boolean"},
        {with("\"adapters\":[", "\"adapters\":{\"x\":[") + "}", "\"adapters\" is no list"},
        {with("\"camera\":\"192.0.2.10\"", "\"camera\":\"192.0.2.300\""), "\"camera\" is no IPv4 address"},
        {with("\"port\":65535", "\"port\":65536"), "\"port\" is out of range"},
        {with("\"port\":65535", "\"port\":-1"), "\"port\" is no unsigned number"},
        {with("\"programId\":42", "\"programId\":4294967296"), "\"programId\" is out of range"},
        {with("\"packetsLate\":8", "\"packetsLate\":8.5"), "\"packetsLate\" is no unsigned number"},
        {with(",\"packetsLate\":8", ""), "\"packetsLate\" is no unsigned number"},
        {with("\"programName\":\"kestrine_xdp\"", "\"programName\":null"), "\"programName\" is no text"},
        {with("\"streams\":[]", "\"streams\":[7]"), "a stream is no object"},
        {with("\"657468ff01\"", "\"657468f\""), "\"interface\" is no name"},
        {with("{\"bytes\":\"657468ff01\"}", "{\"hex\":\"657468ff01\"}"), "\"interface\" is no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // read starts with Sample()'s two adapters, so finding it empty afterwards shows that
        // FromJson clears its output on failure rather than leaving it as it was.
        FilterSnapshot read = Sample();
        std::string problem;
        EXPECT_FALSE(SnapshotJson::FromJson(nlohmann::json::parse(c.text, nullptr, false), read, problem));
        EXPECT_NE(std::string::npos, problem.find(c.says)) << problem;
        EXPECT_TRUE(read.adapters.empty()) << "nothing of it is kept";
    }
}

TEST(FilterRecord, KeepsWhatARestartRestoresAndRefusesAFileOfAnotherKind)
{
    // A fresh folder from mkdtemp. Its state subfolder does not exist yet, so Save must create it
    // to succeed.
    char pattern[] = "/tmp/kestrine-record-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string path = std::string(pattern) + "/state/filter-state.json";
    FilterRecord record;
    std::string problem;
    EXPECT_TRUE(FilterRecord::Load(path, record, problem)) << "no file yet is an empty record: " << problem;
    record.installed = true;
    record.folder = "/usr/lib/kestrine/filter";
    record.Add("eth0");
    record.Add("eth1");
    // eth0 is added a second time but reads back once, so Add keeps no duplicates and keeps the
    // first position.
    record.Add("eth0");
    // A name whose bytes are not UTF-8, which must come back unchanged.
    record.Add("k\xff\xfex");
    // Drop reports whether the name was there: eth1 was and eth9 never was.
    EXPECT_TRUE(record.Drop("eth1"));
    EXPECT_FALSE(record.Drop("eth9"));
    ASSERT_TRUE(record.Save(path, problem)) << problem;
    FilterRecord read;
    ASSERT_TRUE(FilterRecord::Load(path, read, problem)) << problem;
    EXPECT_TRUE(read.installed);
    EXPECT_EQ("/usr/lib/kestrine/filter", read.folder);
    EXPECT_EQ((std::vector<std::string>{"eth0", "k\xff\xfex"}), read.adapters) << "a name that is no text kept too";

    // The temporary stream closes at the end of the statement, so the file is written before Load
    // reads it. An installed value given as text makes the whole file refused and empties read's
    // list.
    std::ofstream(path) << R"({"installed": "yes", "adapters": ["eth0"]})";
    EXPECT_FALSE(FilterRecord::Load(path, read, problem));
    EXPECT_NE(std::string::npos, problem.find("is no record of the capture filter")) << problem;
    EXPECT_TRUE(read.adapters.empty());
    // A missing installed field is accepted. Entries that are not strings or that contain a slash
    // are left out, and the rest keep their order.
    std::ofstream(path) << R"({"adapters": ["eth0", "bad/name", 7, "eth2"]})";
    ASSERT_TRUE(FilterRecord::Load(path, read, problem));
    EXPECT_EQ((std::vector<std::string>{"eth0", "eth2"}), read.adapters) << "names no interface can have are left out";
    // Removes the temporary folder and everything in it.
    std::system(("rm -rf " + std::string(pattern)).c_str());
}

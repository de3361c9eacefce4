// The checks and the loss account as Prometheus metrics: label values escaped as the format
// wants them, a file that promtool and Debian's node exporter accept, and a file replaced so
// that a reader never sees half of it.
#include "tests/lossaccount/LossTestSupport.h"

#include "cli/Exposition.h"
#include "cli/PrometheusCommand.h"
#include "lossaccount/StreamAccount.h"
#include "xdpfilter/AtomicFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Reads the whole file in one pass by streaming its buffer into a string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two streams (one losing, one with an awkward interface name) and a socket alone.
LossAccount MadeUpAccount()
{
    // Worked numbers for the expected lines below: the losing stream counts 1262 packets with 1200
    // missing in one frame; the odd stream copies it and changes only interface and port, so it
    // also shows 1262; the lone socket on 5353 has only socket drops, with no interface or camera.
    LossAccount account;
    StreamLoss losing;
    losing.interface = "eth1";
    losing.camera = 0xC0000207;
    losing.port = 50000;
    losing.packets = 1262;
    losing.frames = 1;
    losing.packetsMissing = 1200;
    StreamLoss odd = losing;
    // A quote, a backslash and a newline, each of which the exposition format must escape.
    odd.interface = "we\"ird\\if\n";
    odd.port = 50001;
    StreamLoss alone;
    alone.port = 5353;
    alone.socketDrops = 27407;
    account.streams = {losing, odd, alone};
    // One adapter whose rx_dropped of 1209 must come out as an interface drop sample.
    account.adapters.push_back({"eth1", true, {{"rx_dropped", 1209}, {"rx_missed_errors", 0}}, ""});
    return account;
}

std::vector<PrometheusCommand::Interface> MadeUpChecks()
{
    // One check of each status: pass is expected as 0, warn as 1 and fail as 2, and the
    // not-applicable one must not appear at all.
    Check pass;
    pass.id = "mtu";
    pass.status = Check::Status::Pass;
    Check warn = pass;
    warn.id = "rx-ring";
    warn.status = Check::Status::Warn;
    Check fail = pass;
    fail.id = "socket-buffers";
    fail.status = Check::Status::Fail;
    Check none = pass;
    none.id = "rss-queues";
    none.status = Check::Status::NotApplicable;
    return {{"eth1", {pass, warn, fail, none}}};
}

// The file written as kestrine-check --prometheus writes it.
bool Replace(const std::string& path, const std::string& text, std::string* problem = nullptr)
{
    // The reason from AtomicFile::Write is handed back only when the caller asks for it, so tests
    // that need just success pass nothing.
    std::string why;
    const bool written = AtomicFile::Write(path, text, 0644, why);
    if (problem)
        *problem = why;
    return written;
}

std::string TempFolder(const std::string& name)
{
    // The process id keeps folders of parallel runs apart, and emptying the folder first keeps an
    // earlier run's files out of the atomic test's one-file count.
    const std::string folder = ::testing::TempDir() + "/kestrine-" + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TEST(Exposition, LabelValuesAreEscapedAndKeptValidUtf8)
{
    // Each raw label value beside the text expected in the file: quotes, backslashes and newlines
    // get a backslash, valid multi-byte text passes unchanged, and each byte that cannot be part
    // of valid UTF-8 gets its own three-byte replacement, so the two-byte cut sequence yields two
    // and the three-byte surrogate yields three.
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"eth0", "eth0"},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"a\nb", "a\\nb"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"bad\xFF", "bad\xEF\xBF\xBD"},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exposition::EscapeLabel(c.value), c.written) << c.value;
}

TEST(Exposition, ChecksAndStreamsAreWrittenAsFamiliesWithTheirSamples)
{
    // Each expected line is searched for anywhere in the text, so only exact spelling is checked,
    // not the order of families or samples.
    const std::string text = PrometheusCommand::Metrics(MadeUpChecks(), MadeUpAccount());
    for (const char* line : {
             "# TYPE kestrine_build_info gauge\n",
             "# TYPE kestrine_check_status gauge\n",
             "kestrine_check_status{interface=\"eth1\",check=\"mtu\"} 0\n",
             "kestrine_check_status{interface=\"eth1\",check=\"rx-ring\"} 1\n",
             "kestrine_check_status{interface=\"eth1\",check=\"socket-buffers\"} 2\n",
             "# TYPE kestrine_stream_packets_total counter\n",
             "kestrine_stream_packets_total{interface=\"eth1\",camera=\"192.0.2.7\",port=\"50000\"} 1262\n",
             "kestrine_stream_packets_missing_total{interface=\"eth1\",camera=\"192.0.2.7\",port=\"50000\"} 1200\n",
             "kestrine_stream_frames_total{interface=\"eth1\",camera=\"192.0.2.7\",port=\"50000\"} 1\n",
             "kestrine_stream_packets_total{interface=\"we\\\"ird\\\\if\\n\",camera=\"192.0.2.7\",port=\"50001\"} 1262\n",
             "kestrine_stream_socket_drops_total{interface=\"\",camera=\"\",port=\"5353\"} 27407\n",
             "kestrine_interface_drops_total{interface=\"eth1\",counter=\"rx_dropped\"} 1209\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    EXPECT_EQ(text.find("rss-queues"), std::string::npos) << "a check that does not apply is left out";
    // The lone socket has empty interface and camera labels, so a packets sample that starts with
    // an empty interface would mean it was given a filter count.
    EXPECT_EQ(text.find("kestrine_stream_packets_total{interface=\"\""), std::string::npos)
        << "a socket alone has no packets counted by the filter";
}

TEST(Exposition, PromtoolAcceptsTheFile)
{
    const std::string promtool = LossTest::Find("promtool");
    if (promtool.empty())
        GTEST_SKIP() << "promtool is not installed (Debian package prometheus)";
    const std::string folder = TempFolder("promtool");
    ASSERT_TRUE(Replace(folder + "/kestrine.prom", PrometheusCommand::Metrics(MadeUpChecks(), MadeUpAccount())));
    // promtool check metrics reads the metrics from standard input here, so a shell does the
    // redirection from the file.
    const auto result = LossTest::Run({"sh", "-c", promtool + " check metrics < " + folder + "/kestrine.prom"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(Exposition, NodeExportersTextfileCollectorServesTheCommandsFileAndTheMadeUpStreams)
{
    const std::string exporter = LossTest::Find("prometheus-node-exporter");
    if (exporter.empty())
        GTEST_SKIP() << "prometheus-node-exporter is not installed";
    const std::string folder = TempFolder("textfile");
    const std::string file = folder + "/kestrine.prom";
    // The first file comes from kestrine-check itself on lo, so the real command's output is
    // served before the made-up one replaces it.
    const auto written = LossTest::Run({LossTest::CheckProgram(), "--prometheus", file, "lo"});
    ASSERT_EQ(written.exitCode, 0) << written.output;

    const int port = LossTest::FreeLoopbackPort();
    BackgroundProgram server({exporter, "--web.listen-address=127.0.0.1:" + std::to_string(port),
                         "--collector.disable-defaults", "--collector.textfile",
                         "--collector.textfile.directory=" + folder});
    std::string metrics = LossTest::HttpGet(port, "/metrics");
    // A scrape error of 0 means the exporter parsed the file without complaint; any other value
    // means it rejected the file.
    ASSERT_NE(metrics.find("node_textfile_scrape_error 0\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("kestrine_build_info{version=\""), std::string::npos) << metrics;
    // The exporter serves labels sorted by name, so counter comes before interface here, unlike in
    // the file.
    EXPECT_NE(metrics.find("kestrine_interface_drops_total{counter=\"rx_dropped\",interface=\"lo\"} "),
              std::string::npos)
        << metrics;

    // Replacing the file under the running exporter checks that the next scrape sees the new
    // content; the stream sample's labels come back sorted as camera, interface, port.
    ASSERT_TRUE(Replace(file, PrometheusCommand::Metrics(MadeUpChecks(), MadeUpAccount())));
    metrics = LossTest::HttpGet(port, "/metrics");
    EXPECT_NE(metrics.find("node_textfile_scrape_error 0\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("kestrine_stream_packets_missing_total{camera=\"192.0.2.7\",interface=\"eth1\",port=\"50000\"} "
                           "1200\n"),
              std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("kestrine_check_status{check=\"socket-buffers\",interface=\"eth1\"} 2\n"), std::string::npos)
        << metrics;
}

TEST(PrometheusFile, AReaderSeesTheOldFileOrTheNewNeverPartOfEither)
{
    const std::string folder = TempFolder("atomic");
    const std::string path = folder + "/kestrine.prom";
    // Two contents that differ in every byte and in length, so any mix or truncation matches
    // neither.
    const std::string small(4096, 'a');
    const std::string large(256 * 1024, 'b');
    ASSERT_TRUE(Replace(path, small));
    std::atomic<bool> done{false};
    std::string problem;
    std::thread writer([&] {
        // Rounds alternate large (even) and small (odd), 300 in all, and stop at the first
        // reported problem.
        for (int round = 0; round < 300 && problem.empty(); ++round)
            Replace(path, round % 2 ? small : large, &problem);
        done = true;
    });
    size_t reads = 0;
    size_t torn = 0;
    // Reads as fast as it can while the writer runs; a read counts as torn when it equals neither
    // content.
    while (!done) {
        const std::string seen = ReadFile(path);
        torn += seen != small && seen != large;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(problem, "");
    EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    // Masking with perms::all drops set-id and sticky bits, so only the 0644 given to Write is
    // compared.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
}

TEST(PrometheusFile, AFileThatCannotBeWrittenIsReportedWithStatusTwoAndTheOldFileStays)
{
    const std::string folder = TempFolder("prometheus-refused");
    const std::string blocker = folder + "/not-a-folder";
    // A regular file where a folder is expected makes the target path impossible to create.
    std::ofstream(blocker) << "a file where a folder should be\n";
    const auto refused = LossTest::Run({LossTest::CheckProgram(), "--prometheus", blocker + "/kestrine.prom", "lo"});
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("kestrine-check: "), std::string::npos) << refused.output;
    // The blocking file must be unchanged, so a failed write leaves alone what was there.
    EXPECT_EQ(ReadFile(blocker), "a file where a folder should be\n");

    // Without a file after --prometheus the command also exits with status 2, the same as a failed
    // write.
    const auto missing = LossTest::Run({LossTest::CheckProgram(), "--prometheus"});
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("--prometheus needs a FILE"), std::string::npos) << missing.output;
}

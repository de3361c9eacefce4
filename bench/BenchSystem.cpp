#include "bench/BenchSystem.h"

#include "sim/DemoSystem.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

std::string Numbered(const char* format, int number)
{
    char text[64];
    // Output longer than the 63 characters the buffer holds is cut off.
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

BenchSystem::BenchSystem(const Json& document) : document_(document)
{
    std::string pattern = (fs::temp_directory_path() / "kestrine-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place to make a fresh folder; system.json is then
    // written there with two-space indentation.
    folder_ = ::mkdtemp(pattern.data());
    std::ofstream(systemPath()) << document.dump(2);
}

BenchSystem::~BenchSystem()
{
    std::error_code ignored;
    // The error code keeps a failed removal from throwing in the destructor.
    fs::remove_all(folder_, ignored);
}

Json BenchSystem::Demo()
{
    return Json::parse(DemoSystem::Json());
}

Json BenchSystem::Synthetic(int adapters, int devices)
{
    Json document = {{"driver", {{"installed", true}, {"infFiles", Json::array({"/opt/bench/qvgigecapture.inf"})}}},
                     {"adapters", Json::array()},
                     {"devices", Json::array()},
                     {"faults", Json::object()}};
    for (int a = 0; a < adapters; ++a) {
        document["adapters"].push_back({{"name", Numbered("Bench GigE Vision Port #%d", a + 1)},
                                        {"guid", Numbered("{BE7C0000-0000-4000-8000-%012d}", a)},
                                        {"filterEnabled", a % 8 != 7}});
    }
    for (int d = 0; d < devices; ++d) {
        document["devices"].push_back({{"serial", Numbered("BX%06d", d)},
                                       {"product", "KV-GX1300C"},
                                       {"interfaces", Json::array({document["adapters"][d % adapters]["guid"]})}});
    }
    return document;
}

void BenchSystem::MakeCurrent() const
{
    ::setenv("QVSIM_SYSTEM", systemPath().c_str(), 1);
}

void BenchSystem::StartTrace() const
{
    std::error_code ignored;
    // The old trace goes first, so StopTrace reads only the lines written since.
    fs::remove(tracePath(), ignored);
    ::setenv("QVSIM_TRACE", tracePath().c_str(), 1);
}

std::vector<std::string> BenchSystem::StopTrace() const
{
    ::unsetenv("QVSIM_TRACE");
    std::vector<std::string> lines;
    // A trace file that was never written gives an empty list.
    std::ifstream in(tracePath());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

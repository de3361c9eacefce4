/*
 * Reads the snapshot the service published. The file, capped at kMaximumSize bytes, is parsed and
 * checked by SnapshotJson. Each adapter's program id is then compared with what rtnetlink reports
 * now. Last, the file's age decides whether the values are stale. Write stores the same JSON,
 * ending with a newline.
 */
#include "xdpfilter/PublishedSnapshot.h"

#include "xdpfilter/AtomicFile.h"
#include "xdpfilter/LinkXdpIds.h"
#include "xdpfilter/SnapshotJson.h"

#include <sys/stat.h>

#include <ctime>
#include <map>

namespace {

// 16 << 20 is 16 MiB.
constexpr size_t kMaximumSize = 16 << 20;

}  // namespace

bool PublishedSnapshot::Read(const std::string& path, FilterSnapshot& snapshot, std::string& problem)
{
    snapshot = {};
    std::string text;
    if (!AtomicFile::Read(path, kMaximumSize, text, problem)) {
        problem = "the capture filter's service publishes no counters (" + problem + ")";
        return false;
    }
    // Parsing with exceptions off turns bad text into a discarded value, which FromJson refuses as
    // no object.
    if (!SnapshotJson::FromJson(nlohmann::json::parse(text, nullptr, false), snapshot, problem)) {
        problem = path + ": " + problem;
        return false;
    }
    std::map<unsigned, LinkXdpIds::Link> links;
    if (!LinkXdpIds::Read(links, problem))
        return false;
    // Keyed by name, because the published snapshot names its adapters but holds no interface
    // indexes.
    std::map<std::string, uint32_t> ids;
    for (const auto& [index, link] : links)
        ids[link.name] = link.programId;
    // An adapter whose interface is gone, or now has another program, is marked detached, with the
    // current id (0 when gone) and no name, since the published name belongs to the old program.
    // An unchanged id keeps the published values.
    for (AdapterFilter& adapter : snapshot.adapters) {
        const auto now = ids.find(adapter.interface);
        const uint32_t id = now == ids.end() ? 0 : now->second;
        if (id != adapter.programId) {
            adapter.attached = false;
            adapter.programId = id;
            adapter.programName.clear();
        }
    }
    struct stat info {};
    // When stat fails the age counts as 0, so the file is not called stale. A file written 8 s ago
    // gives 8 > 5 and a stale problem, with the snapshot still filled.
    const long age = ::stat(path.c_str(), &info) == 0 ? static_cast<long>(std::time(nullptr) - info.st_mtime) : 0;
    if (age > kStaleSeconds) {
        problem = "the capture filter's service has not published its counters for " + std::to_string(age) +
                  " s (" + path + "): they are old";
        return false;
    }
    return true;
}

bool PublishedSnapshot::Write(const std::string& path, const FilterSnapshot& snapshot, std::string& problem)
{
    return AtomicFile::Write(path, SnapshotJson::ToJson(snapshot).dump() + "\n", 0644, problem);
}

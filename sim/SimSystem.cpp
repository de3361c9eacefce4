#include "sim/SimSystem.h"

#include "sim/DemoSystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ParentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// mkdir -p: the per-user state folder may not exist yet on a new account.
bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!MakeFolders(ParentOf(folder)))
        return false;
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

using Json = nlohmann::ordered_json;

// A member the libraries read, and the kind they read it as.
struct Member {
    const char* key;
    bool (Json::*is)() const noexcept;
    const char* kind;
};

const Member kTopMembers[] = {
    {"driver", &Json::is_object, "an object"},
    {"adapters", &Json::is_array, "an array"},
    {"devices", &Json::is_array, "an array"},
    {"faults", &Json::is_object, "an object"},
    {"host", &Json::is_object, "an object"},
    {"quirks", &Json::is_object, "an object"},
};
const Member kDriverMembers[] = {{"installed", &Json::is_boolean, "a boolean"}};
const Member kAdapterMembers[] = {
    {"name", &Json::is_string, "a text"},
    {"guid", &Json::is_string, "a text"},
    {"filterEnabled", &Json::is_boolean, "a boolean"},
};

// The first of `members` that `object` holds with another kind, as a problem text.
template <size_t N>
std::string MemberProblem(const Json& object, const Member (&members)[N], const std::string& owner)
{
    for (const auto& m : members) {
        if (object.contains(m.key) && !(object[m.key].*m.is)())
            return owner + "\"" + m.key + "\" is not " + m.kind;
    }
    return {};
}

// A result code the libraries answer is a 32-bit integer; a larger one would be cut short.
bool FitsResultCode(const Json& code)
{
    if (code.is_number_unsigned())
        return code.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    return code.get<int64_t>() >= INT32_MIN && code.get<int64_t>() <= INT32_MAX;
}

std::string EntriesProblem(const Json& doc)
{
    for (const char* list : {"adapters", "devices"}) {
        for (const auto& entry : doc.contains(list) ? doc.at(list) : Json::array()) {
            if (!entry.is_object())
                return std::string("an entry of \"") + list + "\" is not an object";
        }
    }
    for (const auto& adapter : doc.contains("adapters") ? doc.at("adapters") : Json::array()) {
        if (std::string problem = MemberProblem(adapter, kAdapterMembers, "an adapter's "); !problem.empty())
            return problem;
    }
    return doc.contains("driver") ? MemberProblem(doc.at("driver"), kDriverMembers, "the driver's ") : std::string();
}

std::string SwitchesProblem(const Json& doc)
{
    if (const auto faults = doc.find("faults"); faults != doc.end()) {
        for (const auto& [name, code] : faults->items()) {
            if (!code.is_number_integer())
                return "the fault of \"" + name + "\" is not an integer";
            if (!FitsResultCode(code))
                return "the fault of \"" + name + "\" does not fit in 32 bits";
        }
    }
    if (const auto quirks = doc.find("quirks"); quirks != doc.end()) {
        for (const auto& [name, on] : quirks->items()) {
            if (!on.is_boolean())
                return "the quirk \"" + name + "\" is not a boolean";
        }
    }
    return {};
}

// The parts of the document the libraries rely on must have the right kind, or every
// call would have to guard against a hand-edited file itself.
std::string ShapeProblem(const Json& doc)
{
    if (!doc.is_object())
        return "the top level is not an object";
    if (std::string problem = MemberProblem(doc, kTopMembers, ""); !problem.empty())
        return problem;
    if (std::string problem = EntriesProblem(doc); !problem.empty())
        return problem;
    return SwitchesProblem(doc);
}

// The libraries write into the driver and the adapters; a file without them has an empty
// one of each, so that a write never leaves a null in their place.
void AddMissingParts(Json& doc)
{
    if (!doc.contains("driver"))
        doc["driver"] = Json::object();
    if (!doc.contains("adapters"))
        doc["adapters"] = Json::array();
}

// The document parsed last and the text it came from. Reading the file on every call is
// cheap, parsing and checking it is not: a text seen before is not parsed again. Comparing
// the text rather than time stamps also catches a rewrite within one tick of the clock.
struct ParsedFile {
    std::string path;
    std::string text;
    std::shared_ptr<Json> document;
};

ParsedFile& LastParsed()
{
    static ParsedFile last;
    return last;
}

}  // namespace

std::string SimSystem::Path()
{
    if (const char* named = std::getenv("QVSIM_SYSTEM"); named && *named)
        return named;
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = std::string(home) + "/.local/state";
    else
        state = "/tmp";
    return state + "/kestrine-sim/system.json";
}

SimSystem SimSystem::Open()
{
    SimSystem system;
    system.path_ = Path();
    struct stat st {};
    if (::stat(system.path_.c_str(), &st) != 0 && errno == ENOENT)
        system.createFromDemo();
    else
        system.load();
    return system;
}

bool SimSystem::createFromDemo()
{
    data_ = std::make_shared<Json>(Json::parse(DemoSystem::Json()));
    if (!MakeFolders(ParentOf(path_))) {
        problem_ = "simulated system file '" + path_ + "' cannot be created: " + std::strerror(errno);
        return false;
    }
    return save();
}

bool SimSystem::load()
{
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        problem_ = "simulated system file '" + path_ + "' cannot be read: " + std::strerror(errno);
        return false;
    }
    std::stringstream stream;
    stream << in.rdbuf();
    const std::string text = stream.str();
    // The libraries open the file at nearly every call; parsing and checking it costs far
    // more than reading it, so a text seen last time shares the document checked then.
    ParsedFile& last = LastParsed();
    if (last.document && last.path == path_ && last.text == text) {
        data_ = last.document;
        return true;
    }
    // Taken only when it has the right shape: the faults and quirks of a refused document
    // must not be acted on.
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        problem_ = "simulated system file '" + path_ + "' is malformed: " + e.what();
        return false;
    }
    if (const std::string shape = ShapeProblem(document); !shape.empty()) {
        problem_ = "simulated system file '" + path_ + "' is malformed: " + shape;
        return false;
    }
    AddMissingParts(document);
    data_ = std::make_shared<Json>(std::move(document));
    last = {path_, text, data_};
    return true;
}

nlohmann::ordered_json& SimSystem::data()
{
    // Shared with the last parse until a caller changes it.
    if (data_.use_count() > 1)
        data_ = std::make_shared<Json>(*data_);
    return *data_;
}

std::optional<int32_t> SimSystem::fault(const std::string& function) const
{
    const auto faults = data_->find("faults");
    if (faults == data_->end() || !faults->contains(function))
        return std::nullopt;
    return (*faults)[function].get<int32_t>();
}

bool SimSystem::quirk(const std::string& name) const
{
    const auto quirks = data_->find("quirks");
    return quirks != data_->end() && quirks->value(name, false);
}

bool SimSystem::save()
{
    if (!ok())
        return false;
    const std::string temporary = path_ + ".tmp." + std::to_string(::getpid());
    std::string text;
    try {
        text = data_->dump(2) + "\n";
    } catch (const nlohmann::ordered_json::exception& e) {
        // A text handed in by a caller that is no valid UTF-8 cannot be written as JSON.
        problem_ = "simulated system file '" + path_ + "' cannot be written: " + e.what();
        return false;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    written = written && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        problem_ = "simulated system file '" + path_ + "' cannot be written: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

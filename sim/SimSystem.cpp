#include "sim/SimSystem.h"

#include "product/SimulatedSystemPath.h"

#include "sim/DemoSystem.h"
#include "sysfile/SystemDocument.h"
#include "sysfile/SystemFile.h"
#include "text/Utf8Text.h"

#include <ctime>

namespace {

using Json = nlohmann::ordered_json;

// The document parsed last, the text it came from and the file's stamp then. The libraries
// open the file at nearly every call; a file whose stamp is unchanged and was settled when
// it was read is not read again, any other is read, and a text seen before is not parsed
// again.
struct ParsedFile {
    std::string path;
    std::string text;
    SystemFile::Stamp stamp;
    bool settled = false;
    std::shared_ptr<Json> document;

    bool unchanged(const std::string& at, const SystemFile::Stamp& now) const
    {
        return document && settled && path == at && stamp == now;
    }
};

ParsedFile& LastParsed()
{
    static ParsedFile last;
    return last;
}

timespec Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

}  // namespace

std::string SimSystem::Path()
{
    return SimulatedSystemPath::Get();
}

SimSystem SimSystem::Open()
{
    return OpenFor(false);
}

SimSystem SimSystem::OpenForChange()
{
    return OpenFor(true);
}

SimSystem SimSystem::OpenFor(bool change)
{
    SimSystem system;
    system.path_ = Path();
    auto file = std::make_shared<SystemFile>(system.path_);
    if (file->missing() && !file->create(DemoSystem::Json())) {
        system.fail(file->problem());
        return system;
    }
    if (system.load(*file, change) && change)
        system.file_ = std::move(file);
    return system;
}

bool SimSystem::fail(const std::string& what)
{
    // Paths and the parser's account of the text may hold any bytes.
    problem_ = Utf8Text::Escaped("simulated system file '" + path_ + "' " + what);
    return false;
}

bool SimSystem::load(SystemFile& file, bool lock)
{
    ParsedFile& last = LastParsed();
    SystemFile::Stamp stamp;
    if (!lock && file.peek(stamp) && last.unchanged(path_, stamp)) {
        data_ = last.document;
        return true;
    }
    const timespec before = Now();
    if (!file.open(lock))
        return fail(file.problem());
    if (last.unchanged(path_, file.stamp())) {
        data_ = last.document;
        return true;
    }
    std::string text;
    if (!file.read(text))
        return fail(file.problem());
    const bool settled = file.stamp().settled(before);
    if (last.document && last.path == path_ && last.text == text) {
        last.stamp = file.stamp();
        last.settled = settled;
        data_ = last.document;
        return true;
    }
    // Taken only when accepted whole: the faults and quirks of a refused document must not
    // be acted on.
    std::string problem;
    auto document = SystemDocument::Parse(text, problem);
    if (!document)
        return fail("is malformed: " + problem);
    data_ = std::make_shared<Json>(std::move(*document));
    last = {path_, std::move(text), file.stamp(), settled, data_};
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
    // Without the lock of OpenForChange(), the write takes it for itself.
    SystemFile unlocked(path_);
    std::string problem;
    return SystemDocument::Save(file_ ? *file_ : unlocked, *data_, problem) || fail(problem);
}

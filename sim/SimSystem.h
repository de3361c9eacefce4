#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SystemFile;

// The simulated system both stand-in SDK libraries work on: one JSON document on disk
// (SystemFile says what is read and how it is written, SystemDocument what is accepted).
// Every Open() looks at the file afresh, so a change made by another process (a test, the
// other library) is seen at the next call that opens it; a file whose stamp shows it
// unchanged is not read again.
class SimSystem {
public:
    // Opens the file named by QVSIM_SYSTEM, or the per-user default; a file that does
    // not exist yet is created from the built-in demo system. Never throws: a file that
    // cannot be read or is refused leaves the object not ok(), with problem() saying why.
    static SimSystem Open();
    // The same for a change: holds the writers' lock from before the read until the object
    // ends, so that no other process writes between this one's read and its save().
    static SimSystem OpenForChange();

    // The file Open() would use.
    static std::string Path();

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    // Read through a const object, the document is the one parsed last, shared by every
    // call that found the file unchanged; the first write access takes a copy.
    nlohmann::ordered_json& data();
    const nlohmann::ordered_json& data() const { return *data_; }
    // The shared document itself: the same pointer as long as the file is unchanged.
    std::shared_ptr<const nlohmann::ordered_json> document() const { return data_; }

    // The result code injected for an exported function, if the "faults" map names it.
    std::optional<int32_t> fault(const std::string& function) const;

    // Whether a misbehaviour named in the "quirks" map is switched on (a library that writes
    // texts without NUL, say), for tests of how callers cope with such a library.
    bool quirk(const std::string& name) const;

    // Writes the document atomically. Refuses to write a document that was not loaded
    // cleanly, so a file it could not read or accept stays untouched.
    bool save();

private:
    SimSystem() = default;
    static SimSystem OpenFor(bool change);
    bool load(SystemFile& file, bool lock);
    bool fail(const std::string& what);

    std::string path_;
    std::string problem_;
    std::shared_ptr<nlohmann::ordered_json> data_ = std::make_shared<nlohmann::ordered_json>();
    std::shared_ptr<SystemFile> file_;  // only while holding the writers' lock
};

/*
 * Wraps the skeleton bpftool generated around the bytes of an object, taken either from the copy
 * built into this program or from a file. Open hands the bytes to libbpf and checks the maps'
 * layouts against this build's structures before anything is loaded. elf_ keeps the bytes alive
 * because the skeleton points into them. Load, Pin and the descriptor accessors all act on the
 * opened skeleton, and the destructor destroys it.
 */
#include "xdpfilter/FilterObject.h"

#include "xdpfilter/FilterPins.h"
#include "xdpfilter/LibbpfLog.h"
#include "xdpfilter/bpf/stream_maps.h"

#include "xdpfilter/stream_filter.skel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// An object file larger than this is no capture filter (this build's is about 40 KiB).
constexpr std::streamoff kMaximumObjectSize = 16 << 20;

std::string ErrorText(int error)
{
    // libbpf reports errors as negative errno values, so the sign is dropped before strerror.
    return std::strerror(error < 0 ? -error : error);
}

}  // namespace

std::unique_ptr<FilterObject> FilterObject::BuiltIn(std::string& problem)
{
    size_t size = 0;
    // The bytes embedded in the skeleton header are copied into a vector, so both sources go
    // through Open the same way.
    const char* bytes = static_cast<const char*>(stream_filter_bpf__elf_bytes(&size));
    return Open(std::vector<char>(bytes, bytes + size), "the built-in filter", problem);
}

std::unique_ptr<FilterObject> FilterObject::FromFile(const std::string& path, std::string& problem)
{
    // Opening at the end makes tellg give the file's size, so an oversized file is refused before
    // anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        problem = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (in.tellg() > kMaximumObjectSize) {
        problem = path + " is too large for the capture filter's object";
        return nullptr;
    }
    in.seekg(0);
    // Rewinds and reads the whole file into memory.
    std::vector<char> elf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Open(std::move(elf), path, problem);
}

std::unique_ptr<FilterObject> FilterObject::Open(std::vector<char> elf, const std::string& origin,
                                                 std::string& problem)
{
    std::unique_ptr<FilterObject> object(new FilterObject);
    object->elf_ = std::move(elf);
    object->origin_ = origin;
    // The skeleton structure is zeroed before create_skeleton fills in its layout.
    auto* skeleton = static_cast<stream_filter_bpf*>(std::calloc(1, sizeof(stream_filter_bpf)));
    if (!skeleton || stream_filter_bpf__create_skeleton(skeleton) != 0) {
        std::free(skeleton);
        problem = "out of memory";
        return nullptr;
    }
    // From here on the object owns the skeleton, so every early return below destroys it through
    // the destructor.
    object->skeleton_ = skeleton;
    // The skeleton's layout with the bytes of the object chosen: a file without one of
    // these programs or maps fails to open.
    skeleton->skeleton->data = object->elf_.data();
    skeleton->skeleton->data_sz = object->elf_.size();
    // While this LibbpfLog is in scope it gathers libbpf's messages; Tail appends them to the
    // problem.
    LibbpfLog log;
    const int error = bpf_object__open_skeleton(skeleton->skeleton, nullptr);
    if (error != 0) {
        problem = origin + " is not the capture filter's object (" + ErrorText(error) + ")" + log.Tail();
        return nullptr;
    }
    // The streams map's value size and slot count and the channels map's value size must match
    // this build's structures, or readers of the maps would misread them.
    if (bpf_map__value_size(skeleton->maps.streams) != sizeof(stream_state) ||
        bpf_map__max_entries(skeleton->maps.streams) != KESTRINE_STREAM_SLOTS ||
        bpf_map__value_size(skeleton->maps.channels) != sizeof(channel_state)) {
        problem = origin + " is a capture filter of another build: its maps' layouts differ from this program's";
        return nullptr;
    }
    return object;
}

FilterObject::~FilterObject()
{
    stream_filter_bpf__destroy(skeleton_);
}

bool FilterObject::Load(std::string& problem)
{
    LibbpfLog log;
    // Loads both programs and creates the maps in the kernel; the verifier's messages reach the
    // problem through the log.
    const int error = stream_filter_bpf__load(skeleton_);
    if (error != 0)
        problem = "the kernel refused " + origin_ + " (" + ErrorText(error) + ")" + log.Tail();
    return error == 0;
}

bool FilterObject::Pin(const std::string& pinRoot, std::string& problem)
{
    const FilterPins pins(pinRoot);
    // Records the first path that fails. The && chain stops there and leaves the earlier pins in
    // place for the caller to remove.
    const auto pinned = [&problem](int error, const std::string& path) {
        if (error != 0)
            problem = "cannot pin " + path + ": " + ErrorText(error);
        return error == 0;
    };
    // The XDP program last: its pin is what says the filter is installed.
    return pinned(bpf_map__pin(skeleton_->maps.streams, pins.Streams().c_str()), pins.Streams()) &&
           pinned(bpf_map__pin(skeleton_->maps.channels, pins.Channels().c_str()), pins.Channels()) &&
           pinned(bpf_program__pin(skeleton_->progs.kestrine_tc, pins.TcProgram().c_str()), pins.TcProgram()) &&
           pinned(bpf_program__pin(skeleton_->progs.kestrine_xdp, pins.XdpProgram().c_str()), pins.XdpProgram());
}

int FilterObject::xdpProgram() const
{
    // The descriptor accessors return libbpf's descriptors for the loaded programs and maps.
    return bpf_program__fd(skeleton_->progs.kestrine_xdp);
}

int FilterObject::tcProgram() const
{
    return bpf_program__fd(skeleton_->progs.kestrine_tc);
}

int FilterObject::streamsMap() const
{
    return bpf_map__fd(skeleton_->maps.streams);
}

int FilterObject::channelsMap() const
{
    return bpf_map__fd(skeleton_->maps.channels);
}

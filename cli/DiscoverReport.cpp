/*
 * Holds the cameras, the warnings, and the names of the interfaces searched, then renders them.
 * The warnings are escaped at construction, with the left-out line added after them. Json gives
 * each camera's addresses as text along with its notes from CameraAddressCheck. Table puts one
 * aligned row per camera, then every note, then every warning, and makes the whole text printable
 * line by line.
 */
#include "cli/DiscoverReport.h"

#include "text/TextTable.h"
#include "hostnet/GvcpDiscovery.h"
#include "text/Utf8Text.h"

namespace {

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ",") + Utf8Text::Escaped(name);
    return text;
}

std::vector<std::string> Escaped(const std::vector<std::string>& texts)
{
    std::vector<std::string> escaped;
    for (const auto& text : texts)
        escaped.push_back(Utf8Text::Escaped(text));
    return escaped;
}

std::string LeftOutLine(size_t leftOut)
{
    // With leftOut 1 the line reads "Warning: 1 more camera answered and was left out: ...". At or
    // above kMaxLeftOutCounted, "or more" follows the number.
    return "Warning: " + std::to_string(leftOut) +
           (leftOut >= GvcpDiscovery::kMaxLeftOutCounted ? " or more" : "") + " more camera" +
           (leftOut == 1 ? "" : "s") + " answered and " + (leftOut == 1 ? "was" : "were") +
           " left out: at most " + std::to_string(GvcpDiscovery::kMaxCameras) +
           " are listed; name fewer interfaces to see the others.";
}

}  // namespace

DiscoverReport::DiscoverReport(std::vector<Camera> cameras, std::vector<std::string> warnings, size_t leftOut,
                               std::vector<std::string> searched)
    : cameras_(std::move(cameras)), warnings_(Escaped(warnings)), leftOut_(leftOut), searched_(std::move(searched))
{
    // The left-out line is built from numbers and fixed words, so it is added after the escaping.
    if (leftOut > 0)
        warnings_.push_back(LeftOutLine(leftOut));
}

nlohmann::ordered_json DiscoverReport::Json() const
{
    auto cameras = nlohmann::ordered_json::array();
    for (const Camera& found : cameras_) {
        const auto& camera = found.camera;
        const auto prefix = Ipv4Network::PrefixOf(camera.subnetMask);
        cameras.push_back({{"serial", camera.serial},
                           {"model", found.model},
                           {"manufacturer", found.manufacturer},
                           {"mac", camera.mac},
                           {"ip", Ipv4Network::AddressText(camera.ip.value_or(0))},
                           {"prefix", prefix ? nlohmann::ordered_json(*prefix) : nlohmann::ordered_json()},
                           {"subnetMask", Ipv4Network::AddressText(camera.subnetMask)},
                           {"adapters", Escaped(camera.interfaces)},
                           {"notes", CameraAddressCheck::Notes(camera)}});
    }
    return {{"cameras", std::move(cameras)}, {"warnings", warnings_}, {"leftOut", leftOut_}};
}

std::string DiscoverReport::Table() const
{
    std::vector<std::vector<std::string>> rows{{"SERIAL", "MODEL", "MAC", "ADDRESS", "ADAPTER"}};
    std::string notes;
    for (const Camera& found : cameras_) {
        const auto& camera = found.camera;
        rows.push_back({camera.serial, found.model, camera.mac, CameraAddressCheck::AddressText(camera),
                        Joined(camera.interfaces)});
        for (const auto& note : CameraAddressCheck::Notes(camera))
            notes += "Note: camera " + camera.serial + ": " + note + "\n";
    }
    // Without cameras this line stands in for the table; the notes and warnings still follow it.
    const std::string nobody = searched_.empty() ? "No interface is up with an IPv4 address to search through.\n"
                                                 : "No camera answered through " + Joined(searched_) + ".\n";
    std::string text = cameras_.empty() ? nobody : TextTable::Aligned(std::move(rows));
    text += notes;
    for (const auto& warning : warnings_)
        text += warning + "\n";
    return Utf8Text::PrintableLines(text);
}

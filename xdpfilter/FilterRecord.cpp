/*
 * Reads and writes the JSON record that says whether the filter is installed, which folder it came
 * from and which adapters it is enabled on. Load accepts a missing file and missing keys but
 * refuses keys of the wrong type, and Save rewrites the whole record through AtomicFile. Add and
 * Drop keep the adapters free of duplicates.
 */
#include "xdpfilter/FilterRecord.h"

#include "xdpfilter/AtomicFile.h"
#include "xdpfilter/InterfaceName.h"
#include "xdpfilter/JsonName.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>

namespace {

// The record is read only up to 1 MiB.
constexpr size_t kMaximumSize = 1 << 20;

}  // namespace

bool FilterRecord::Load(const std::string& path, FilterRecord& record, std::string& problem)
{
    // The record is reset first, so every failure leaves it empty.
    record = {};
    std::string text;
    if (!AtomicFile::Read(path, kMaximumSize, text, problem))
        return errno == ENOENT;
    // Parsing without exceptions turns invalid text into a discarded value, which is no object and
    // so is refused below.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    const auto installed = document.is_object() ? document.find("installed") : document.end();
    const auto folder = document.is_object() ? document.find("folder") : document.end();
    const auto adapters = document.is_object() ? document.find("adapters") : document.end();
    // Each key is optional, but one that is present must have the right type; the folder must
    // convert as a name.
    if (!document.is_object() || (installed != document.end() && !installed->is_boolean()) ||
        (folder != document.end() && !JsonName::To(*folder, record.folder)) ||
        (adapters != document.end() && !adapters->is_array())) {
        problem = path + " is no record of the capture filter";
        return false;
    }
    if (installed != document.end())
        record.installed = installed->get<bool>();
    if (adapters != document.end()) {
        std::string name;
        for (const auto& adapter : *adapters) {
            // Entries that are not names or not valid interface names are skipped without failing,
            // and Add drops repeated names.
            if (JsonName::To(adapter, name) && InterfaceName::Valid(name))
                record.Add(name);
        }
    }
    return true;
}

bool FilterRecord::Save(const std::string& path, std::string& problem) const
{
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const std::string& adapter : adapters)
        names.push_back(JsonName::From(adapter));
    const nlohmann::ordered_json document = {
        {"installed", installed}, {"folder", JsonName::From(folder)}, {"adapters", names}};
    return AtomicFile::Write(path, document.dump(2) + "\n", 0644, problem);
}

void FilterRecord::Add(const std::string& adapter)
{
    // A name already present keeps its first position.
    if (std::find(adapters.begin(), adapters.end(), adapter) == adapters.end())
        adapters.push_back(adapter);
}

bool FilterRecord::Drop(const std::string& adapter)
{
    const auto found = std::find(adapters.begin(), adapters.end(), adapter);
    if (found == adapters.end())
        return false;
    // Only the first match is erased; Add keeps there from being more than one.
    adapters.erase(found);
    return true;
}

#include "xdpfilter/FilterRecord.h"

#include "xdpfilter/AtomicFile.h"
#include "xdpfilter/InterfaceName.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>

namespace {

constexpr size_t kMaximumSize = 1 << 20;

}  // namespace

bool FilterRecord::Load(const std::string& path, FilterRecord& record, std::string& problem)
{
    record = {};
    std::string text;
    if (!AtomicFile::Read(path, kMaximumSize, text, problem))
        return errno == ENOENT;
    const auto document = nlohmann::json::parse(text, nullptr, false);
    const auto installed = document.is_object() ? document.find("installed") : document.end();
    const auto folder = document.is_object() ? document.find("folder") : document.end();
    const auto adapters = document.is_object() ? document.find("adapters") : document.end();
    if (!document.is_object() || (installed != document.end() && !installed->is_boolean()) ||
        (folder != document.end() && !folder->is_string()) ||
        (adapters != document.end() && !adapters->is_array())) {
        problem = path + " is no record of the capture filter";
        return false;
    }
    if (installed != document.end())
        record.installed = installed->get<bool>();
    if (folder != document.end())
        record.folder = folder->get<std::string>();
    if (adapters != document.end()) {
        for (const auto& adapter : *adapters) {
            if (adapter.is_string() && InterfaceName::Valid(adapter.get<std::string>()))
                record.Add(adapter.get<std::string>());
        }
    }
    return true;
}

bool FilterRecord::Save(const std::string& path, std::string& problem) const
{
    const nlohmann::ordered_json document = {{"installed", installed}, {"folder", folder}, {"adapters", adapters}};
    return AtomicFile::Write(path, document.dump(2) + "\n", 0644, problem);
}

void FilterRecord::Add(const std::string& adapter)
{
    if (std::find(adapters.begin(), adapters.end(), adapter) == adapters.end())
        adapters.push_back(adapter);
}

bool FilterRecord::Drop(const std::string& adapter)
{
    const auto found = std::find(adapters.begin(), adapters.end(), adapter);
    if (found == adapters.end())
        return false;
    adapters.erase(found);
    return true;
}

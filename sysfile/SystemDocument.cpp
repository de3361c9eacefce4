#include "sysfile/SystemDocument.h"

#include "sysfile/SystemFile.h"

#include <cstdint>
#include <set>

namespace {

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

// The libraries find an adapter by its GUID: a second adapter with the same one could never
// be switched, and a change meant for it would act on the first.
std::string AdaptersProblem(const Json& adapters)
{
    std::set<std::string> guids;
    for (const auto& adapter : adapters) {
        if (std::string problem = MemberProblem(adapter, kAdapterMembers, "an adapter's "); !problem.empty())
            return problem;
        const auto guid = adapter.find("guid");
        if (guid != adapter.end() && !guids.insert(guid->get<std::string>()).second)
            return "two adapters have the GUID \"" + guid->get<std::string>() + "\"";
    }
    return {};
}

std::string EntriesProblem(const Json& doc)
{
    for (const char* list : {"adapters", "devices"}) {
        for (const auto& entry : doc.contains(list) ? doc.at(list) : Json::array()) {
            if (!entry.is_object())
                return std::string("an entry of \"") + list + "\" is not an object";
        }
    }
    if (std::string problem = AdaptersProblem(doc.value("adapters", Json::array())); !problem.empty())
        return problem;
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

struct TooDeep {};

// Stops the parser at the first object or array below the limit, before it is built.
bool LimitDepth(int depth, Json::parse_event_t event, Json&)
{
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= SystemDocument::kMaxDepth)
        throw TooDeep{};
    return true;
}

}  // namespace

std::optional<Json> SystemDocument::Parse(const std::string& text, std::string& problem)
{
    // The parser takes a NUL for the end of the text and would drop whatever follows it.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        problem = "a NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    Json document;
    try {
        document = Json::parse(text, LimitDepth);
    } catch (const TooDeep&) {
        problem = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    } catch (const Json::exception& e) {
        problem = e.what();
        return std::nullopt;
    }
    problem = ShapeProblem(document);
    if (!problem.empty())
        return std::nullopt;
    AddMissingParts(document);
    return document;
}

void SystemDocument::Append(const Json& value, int level, std::string& out)
{
    if (!value.is_structured() || value.empty()) {
        out += value.dump();
        return;
    }
    const bool lines = level < 2;
    const std::string indent = lines ? "\n" + std::string(2 * (level + 1), ' ') : "";
    out += value.is_object() ? '{' : '[';
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
        out += first ? "" : lines ? "," : ", ";
        out += indent;
        if (value.is_object())
            out += Json(item.key()).dump() + ": ";
        Append(item.value(), level + 1, out);
        first = false;
    }
    if (lines)
        out += "\n" + std::string(2 * level, ' ');
    out += value.is_object() ? '}' : ']';
}

std::string SystemDocument::Text(const Json& document)
{
    std::string text;
    Append(document, 0, text);
    return text + "\n";
}

bool SystemDocument::Save(SystemFile& file, const Json& document, std::string& problem)
{
    std::string text;
    try {
        text = Text(document);
    } catch (const Json::exception& e) {
        // A text handed in by a caller that is no valid UTF-8 cannot be written as JSON.
        problem = std::string("cannot be written: ") + e.what();
        return false;
    }
    if (file.replace(text))
        return true;
    problem = file.problem();
    return false;
}

/*
 * Turns the stored interfaces and their checks into JSON or an aligned table, and answers whether
 * any check needs action. Every text bound for JSON passes through Text, which makes it valid
 * UTF-8 by escaping. CheckJson builds one check's object, and Origin::Now supplies the host, UTC
 * time and version stamped at the top of the JSON.
 */
#include "cli/CheckReport.h"

#include "text/TextTable.h"

#include "product/ProductInfo.h"
#include "text/Utf8Text.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include <unistd.h>

namespace {

using Row = std::vector<std::string>;

// A text for the JSON library, which refuses to write anything but valid UTF-8.
nlohmann::ordered_json Text(const std::string& text)
{
    return Utf8Text::Escaped(text);
}

// The member is left out entirely when there is no number, unlike fix and lasting, which are
// written as null when empty.
void AddQuantity(nlohmann::ordered_json& object, const char* member, const std::optional<Check::Quantity>& quantity)
{
    if (quantity)
        object[member] = {{"value", quantity->value}, {"unit", quantity->unit}};
}

nlohmann::ordered_json CheckJson(const Check& check)
{
    nlohmann::ordered_json json = {{"id", Text(check.id)},
                                   {"status", Check::StatusName(check.status)},
                                   {"value", Text(check.value)},
                                   {"recommended", Text(check.recommended)},
                                   {"explanation", Text(check.explanation)},
                                   {"fix", check.fix.empty() ? nlohmann::ordered_json() : Text(check.fix)},
                                   {"lasting", check.lasting.empty() ? nlohmann::ordered_json() : Text(check.lasting)}};
    AddQuantity(json, "measured", check.measured);
    AddQuantity(json, "target", check.target);
    return json;
}

}  // namespace

CheckReport::Origin CheckReport::Origin::Now()
{
    // The buffer is zeroed and gethostname is given one byte less, so the name ends in a NUL even
    // when it was cut short. On failure the host is empty.
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Sized from a sample of the format: twenty characters and a NUL. If gmtime_r fails, the time
    // stays empty.
    char time[sizeof "2026-12-13T04:13:44Z"] = {};
    if (::gmtime_r(&now, &utc))
        std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return {host, time, ProductInfo::kVersion};
}

nlohmann::ordered_json CheckReport::Json() const
{
    auto interfaces = nlohmann::ordered_json::array();
    for (const Interface& interface : interfaces_) {
        auto checks = nlohmann::ordered_json::array();
        for (const Check& check : interface.checks)
            checks.push_back(CheckJson(check));
        interfaces.push_back({{"name", Text(interface.name)}, {"checks", std::move(checks)}});
    }
    return {{"version", Text(origin_.version)},
            {"host", Text(origin_.host)},
            {"time", Text(origin_.time)},
            {"interfaces", std::move(interfaces)}};
}

std::string CheckReport::Table() const
{
    // The header row always comes first, so a report with no checks is that row alone. An
    // interface without checks gets no row.
    std::vector<Row> rows{{"INTERFACE", "CHECK", "STATUS", "VALUE", "RECOMMENDED", "FIX", "LASTING"}};
    for (const Interface& interface : interfaces_) {
        for (const Check& check : interface.checks) {
            rows.push_back({interface.name, check.id, Check::StatusName(check.status), check.value,
                            check.recommended, check.fix, check.lasting});
        }
    }
    return TextTable::Aligned(std::move(rows));
}

bool CheckReport::NeedsAction() const
{
    // The nested any_of stops at the first check that needs action. With no interfaces the answer
    // is false.
    return std::any_of(interfaces_.begin(), interfaces_.end(), [](const Interface& interface) {
        return std::any_of(interface.checks.begin(), interface.checks.end(),
                           [](const Check& check) { return check.NeedsAction(); });
    });
}

#include "cli/CheckReport.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

std::string Aligned(const std::vector<Row>& rows)
{
    std::array<size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (size_t column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (size_t column = 0; column < kColumns; ++column) {
            line += row[column];
            if (column + 1 < kColumns)
                line += std::string(widths[column] - row[column].size() + 2, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

}  // namespace

nlohmann::ordered_json CheckReport::Json() const
{
    auto interfaces = nlohmann::ordered_json::array();
    for (const Interface& interface : interfaces_) {
        auto checks = nlohmann::ordered_json::array();
        for (const Check& check : interface.checks) {
            const auto fix = check.fix.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(check.fix);
            checks.push_back({{"id", check.id},
                              {"status", Check::StatusName(check.status)},
                              {"value", check.value},
                              {"recommended", check.recommended},
                              {"explanation", check.explanation},
                              {"fix", fix},
                              {"lasting", check.lasting.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(check.lasting)}});
        }
        interfaces.push_back({{"name", interface.name}, {"checks", std::move(checks)}});
    }
    return {{"interfaces", std::move(interfaces)}};
}

std::string CheckReport::Table() const
{
    std::vector<Row> rows{{"INTERFACE", "CHECK", "STATUS", "VALUE", "RECOMMENDED", "FIX"}};
    for (const Interface& interface : interfaces_) {
        for (const Check& check : interface.checks)
            rows.push_back({interface.name, check.id, Check::StatusName(check.status), check.value, check.recommended,
                            check.fix});
    }
    return Aligned(rows);
}

bool CheckReport::NeedsAction() const
{
    return std::any_of(interfaces_.begin(), interfaces_.end(), [](const Interface& interface) {
        return std::any_of(interface.checks.begin(), interface.checks.end(),
                           [](const Check& check) { return check.NeedsAction(); });
    });
}

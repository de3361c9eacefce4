/*
 * Turns one named network check into display lines for a setup-hint page. Each adapter that has
 * the check gives one line. A failing line also names the recommended value and the fix. When
 * every such line is not applicable, they collapse into one summary line.
 */
#include "help/HintCheckLines.h"

#include "text/Utf8Text.h"

#include <algorithm>

namespace {

// Linear search by id; the first check with that id wins, and nullptr means this adapter does not
// have it.
const Check* Find(const AdapterChecks::Adapter& adapter, const std::string& checkId)
{
    const auto found = std::find_if(adapter.checks.begin(), adapter.checks.end(),
                                    [&](const Check& check) { return check.id == checkId; });
    return found == adapter.checks.end() ? nullptr : &*found;
}

HintCheckLine LineOf(const std::string& interfaceName, const Check& check)
{
    std::string text = interfaceName + ": " + check.title + " " + check.value + ": " + Check::StatusName(check.status);
    // The recommended value and the fix are added only for a warning or a failure, and the fix
    // only when one is given.
    if (check.NeedsAction()) {
        text += "; recommended " + check.recommended;
        if (!check.fix.empty())
            text += ": " + check.fix;
    }
    // An interface's name may be any bytes; the page shows text.
    return {Utf8Text::Escaped(text), check.NeedsAction()};
}

}  // namespace

std::vector<HintCheckLine> HintCheckLines::For(const std::string& checkId,
                                               const std::vector<AdapterChecks::Adapter>& adapters)
{
    std::vector<HintCheckLine> lines;
    std::string title;
    bool anyApplies = false;
    for (const auto& adapter : adapters) {
        const Check* check = Find(adapter, checkId);
        if (!check)
            continue;
        // Ends up holding the title of the last adapter that has the check; it is used only for
        // the summary line.
        title = check->title;
        anyApplies = anyApplies || check->status != Check::Status::NotApplicable;
        lines.push_back(LineOf(adapter.interfaceName, *check));
    }
    // For example, two adapters that both report rss-queues as NotApplicable give one line, not
    // two. No adapter with the check gives an empty list.
    if (!lines.empty() && !anyApplies)
        return {{"This machine's adapters do not report their " + title + " (n/a).", false}};
    return lines;
}

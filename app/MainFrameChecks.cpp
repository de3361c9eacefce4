// The main window in host mode: the host command word, and the network checks of the
// machine's adapters in the log and on the setup-hint pages.
#include "app/MainFrame.h"

#include "netcheck/AdapterChecks.h"
#include "adapters/AdapterListCtrl.h"
#include "app/CommandWords.h"
#include "app/HostSystemFile.h"
#include "app/LogStyle.h"
#include "netcheck/InterfaceList.h"

#include <algorithm>

void MainFrame::TakeHostMode(const CommandWords& commandWords)
{
    const auto& words = commandWords.words();
    if (std::none_of(words.begin(), words.end(),
                     [](const CommandWords::Word& word) { return word.key == CommandWords::Key::Host; }))
        return;
    // The device manager, made with the window, has created the file if it was missing.
    const auto result = HostSystemFile::Take(HostSystemFile::Path(), InterfaceList::UpWithIpv4());
    AppendToLog(wxString::FromUTF8(result.text) + "\n",
                result.outcome == HostSystemFile::Outcome::Failed ? LogStyle::Error() : LogStyle::Normal());
}

void MainFrame::AppendSettingsWarnings(const wxString& adapterName)
{
    for (const auto& adapter : AdapterChecks::Of({adapterName.utf8_string()})) {
        for (const std::string& line : AdapterChecks::Warnings(adapter))
            AppendToLog(wxString::FromUTF8(line) + "\n", LogStyle::Error());
    }
}

std::vector<std::string> MainFrame::AdapterNames() const
{
    std::vector<std::string> names;
    for (long row = 0; row < adapterList->GetItemCount(); ++row)
        names.push_back(adapterList->GetCellText(row, 0).utf8_string());
    return names;
}

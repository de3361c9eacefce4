// The main window in host mode: the host command word, and the network checks of the
// machine's adapters in the log and on the setup-hint pages.
#include "app/MainFrame.h"

#include "netcheck/AdapterChecks.h"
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

void MainFrame::AppendSettingsWarnings(const std::string& interfaceName, const std::vector<InterfaceList::Entry>& up,
                                       bool cameraBehind)
{
    if (!AdapterChecks::Watched(interfaceName, up, cameraBehind))
        return;
    for (const auto& adapter : AdapterChecks::Of({interfaceName})) {
        for (const std::string& line : AdapterChecks::Warnings(adapter))
            AppendToLog(wxString::FromUTF8(line) + "\n", LogStyle::Error());
    }
}

std::vector<std::string> MainFrame::BoundInterfaces() const
{
    std::vector<std::string> names;
    for (const auto& [binding, interface] : bindingInterfaces)
        names.push_back(interface);
    return names;
}

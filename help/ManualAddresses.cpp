/*
 * Works out which address each Help entry opens. A non-empty address configured in MakerAddresses
 * wins. Otherwise the address is a file URL to a page of the shipped manual, found beside the
 * executable's folder or else in the source tree.
 */
#include "help/ManualAddresses.h"

#include "MakerAddresses.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {
const char* const kIndexPage = "index.html";
// Leads on to the index page's network-setup section: the desktop's launchers (GIO, xdg-open)
// refuse or drop the section (#...) of a file address.
const char* const kNetworkSetupPage = "network-setup.html";
}  // namespace

ManualAddresses::ManualAddresses(const wxString& programFolder) : programFolder(programFolder) {}

ManualAddresses ManualAddresses::OfThisProgram()
{
    // The folder of the running executable, not the working directory.
    return ManualAddresses(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
}

wxString ManualAddresses::Manual() const
{
    return Configured(MakerAddresses::kManuals, kIndexPage);
}

wxString ManualAddresses::NetworkSetup() const
{
    return Configured(MakerAddresses::kNetworkSetup, kNetworkSetupPage);
}

wxString ManualAddresses::HomePage() const
{
    return Configured(MakerAddresses::kHomePage, kIndexPage);
}

wxString ManualAddresses::ShippedFolder() const
{
    // A path relative to the program folder; Normalize then resolves its ".." parts and makes it
    // absolute.
    wxFileName installed = wxFileName::DirName(programFolder + "/" + MakerAddresses::kInstalledManual);
    installed.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // The installed copy counts only when its index page exists; the page asked for is not itself
    // checked.
    if (wxFileName(installed.GetPath(), kIndexPage).FileExists())
        return installed.GetPath();
    return MakerAddresses::kSourceManual;
}

wxString ManualAddresses::Configured(const char* address, const char* page) const
{
    // An empty configured string means no address was configured.
    if (*address)
        return address;
    return wxFileName::FileNameToURL(wxFileName(ShippedFolder(), page));
}

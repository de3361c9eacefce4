/*
 * Opens the manual's pages in the default browser, by the addresses ManualAddresses resolves for
 * this program.
 */
#include "help/OnlineDocumentation.h"

#include "help/ManualAddresses.h"

#include <wx/utils.h>

void OnlineDocumentation::OpenManuals()
{
    wxLaunchDefaultBrowser(ManualAddresses::OfThisProgram().Manual(), 0);
}

void OnlineDocumentation::OpenNetworkSetup()
{
    wxLaunchDefaultBrowser(ManualAddresses::OfThisProgram().NetworkSetup(), 0);
}

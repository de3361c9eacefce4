#include "help/OnlineDocumentation.h"

#include "MakerAddresses.h"

#include <wx/utils.h>

void OnlineDocumentation::OpenManuals()
{
    wxLaunchDefaultBrowser(MakerAddresses::kManuals, 0);
}

void OnlineDocumentation::OpenNetworkSetup()
{
    wxLaunchDefaultBrowser(MakerAddresses::kNetworkSetup, 0);
}

#pragma once

// The manuals, opened in the user's default web browser (see help/ManualAddresses for
// which). A browser that cannot be started is reported by the toolkit alone.
class OnlineDocumentation {
public:
    // The manual's first page.
    static void OpenManuals();
    // Its section on the network configuration.
    static void OpenNetworkSetup();
};

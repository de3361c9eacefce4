#pragma once

// The maker's online manuals, opened in the user's default web browser. A browser that
// cannot be started is reported by the toolkit alone.
class OnlineDocumentation {
public:
    // The page under which the product manuals lie.
    static void OpenManuals();
    // The network-configuration section of the camera family's quick-start page.
    static void OpenNetworkSetup();
};

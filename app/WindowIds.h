#pragma once

#include "adapters/AdapterListIds.h"

// Window and menu ids of the main window; the adapter list's are its own.
enum WindowId {
    ID_EXIT = 1,
    ID_INSTALL_DRIVER = 2,
    ID_REMOVE_DRIVER = 3,
    ID_UPDATE_DEVICE_LIST = 4,
    ID_ABOUT = 5,
    ID_DISPLAY_NIC_SETUP_HINTS = 6,
    ID_ONLINE_DOCUMENTATION = 7,
    ID_NETWORK_SETUP_DOCUMENTATION = 8,
    ID_BTN_INSTALL_DRIVER = 9,
    ID_BTN_REMOVE_DRIVER = 10,
    ID_BTN_DONE = 11,
};

// Ids of the command-word timers.
enum TimerId {
    TIMER_ID_REMOVE = 0,
    TIMER_ID_QUIT = 1,
};

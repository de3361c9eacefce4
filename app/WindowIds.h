#pragma once

// Window and menu ids of the main window and its adapter list.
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
    ID_ADAPTER_LIST = 1000,
    ID_ENABLE_FILTER_DRIVER = 1001,
    ID_DISABLE_FILTER_DRIVER = 1002,
    ID_ASSIGN_CAMERA_ADDRESSES = 1003,
};

// Ids of the command-word timers.
enum TimerId {
    TIMER_ID_REMOVE = 0,
    TIMER_ID_QUIT = 1,
};

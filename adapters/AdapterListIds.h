#pragma once

// Window and menu ids of the adapter list and its context menu.
enum AdapterListId {
    ID_ADAPTER_LIST = 1000,
    ID_ENABLE_FILTER_DRIVER = 1001,
    ID_DISABLE_FILTER_DRIVER = 1002,
    ID_ASSIGN_CAMERA_ADDRESSES = 1003,
};

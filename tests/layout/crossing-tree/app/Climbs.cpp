#include "../adapters/AdapterListCtrl.h"
#include "Local.h"

#include "driver/BindingList.h"

#include "sim/HostConfig.h"
#include <wx/string.h>

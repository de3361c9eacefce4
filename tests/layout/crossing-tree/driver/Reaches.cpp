#include "sim/SimSystem.h"

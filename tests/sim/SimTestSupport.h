#pragma once

#include "sim/TransportLayerSim.h"

#include <cstdint>
#include <string>

// Calls of the transport-layer library's model as the program makes them, for the tests of
// the system file.
namespace SimTest {

// The last error's text.
std::string LastError(TransportLayerSim& library);

// Switches the filter of one binding in a fresh binding list, as a click in the list does.
int32_t SwitchFilter(TransportLayerSim& library, uint64_t binding, bool enabled);

// The driver's installed state, or the call's failure code when it fails.
int32_t IsDriverInstalled(TransportLayerSim& library);

std::string ReadFile(const std::string& path);

// Whether the text is valid UTF-8: escaping leaves such a text as it is.
bool IsUtf8(const std::string& text);

}  // namespace SimTest

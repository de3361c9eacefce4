/*
 * Helpers that call TransportLayerSim the way the program does, so tests see the same errors. Each
 * helper returns a code or text a test can compare directly.
 */
#include "tests/sim/SimTestSupport.h"

#include "text/Utf8Text.h"

#include "qvsdk/TransportLayerApi.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace SimTest {

std::string LastError(TransportLayerSim& library)
{
    size_t size = 0;
    int32_t code = 0;
    // The first call passes no buffer and only asks for the size; the second fills a buffer one
    // byte larger, so the text always ends with a NUL.
    library.lastError(&code, nullptr, &size);
    std::vector<char> text(size + 1, '\0');
    library.lastError(&code, text.data(), &size);
    return text.data();
}

int32_t SwitchFilter(TransportLayerSim& library, uint64_t binding, bool enabled)
{
    // Any earlier list is deleted so that the binding index refers to a freshly created list,
    // which is deleted again afterwards.
    library.deleteBindingList();
    uint64_t count = 0;
    if (const int32_t result = library.createBindingList("qv_gigecapture", &count); result != 0)
        return result;
    const uint8_t value = enabled;
    const int32_t result = library.configureBindingPath(binding, TransportLayerApi::BINDING_INFO_ENABLED, &value, 1);
    library.deleteBindingList();
    return result;
}

int32_t IsDriverInstalled(TransportLayerSim& library)
{
    uint8_t installed = 0;
    const int32_t result = library.isDriverInstalled("qv_gigecapture", &installed);
    // A failing call returns its nonzero code; otherwise the installed flag itself, 0 or 1, is
    // returned.
    return result != 0 ? result : installed;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsUtf8(const std::string& text)
{
    return Utf8Text::Escaped(text) == text;
}

}  // namespace SimTest

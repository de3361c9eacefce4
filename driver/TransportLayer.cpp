/*
 * Loads the transport library, looks up its entry points into the public function pointers, and
 * reads its last error as text. Load must come before ResolveEntryPoints, which sets usable_ only
 * when the library is loaded and every symbol resolves. Unload clears usable_ before unloading, so
 * no usable() guard passes once the library is gone.
 */
#include "driver/TransportLayer.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <vector>

const char* const TransportLayer::kFileName = "qvGenTLProducer.cti";

wxString TransportLayer::Load(const wxString& fileName)
{
    // Silences wx's own log message about the failed load; the caller gets the returned text
    // instead.
    wxLogNull quiet;
    // wxDL_VERBATIM uses the name as given, without adding a platform prefix or extension.
    if (library_.Load(fileName, wxDL_DEFAULT | wxDL_VERBATIM))
        return wxString();
    return wxString::Format("Could not connect to '%s'. Check your installation.\n\n", fileName);
}

bool TransportLayer::ResolveEntryPoints()
{
    const struct {
        const char* name;
        void** slot;
    } entryPoints[] = {
        {"GCGetLastError", reinterpret_cast<void**>(&gcGetLastError)},
        {"TLIQV_InstallDriver", reinterpret_cast<void**>(&installDriver)},
        {"TLIQV_RemoveDriver", reinterpret_cast<void**>(&removeDriver)},
        {"TLIQV_IsDriverInstalled", reinterpret_cast<void**>(&isDriverInstalled)},
        {"TLIQV_CreateBindingList", reinterpret_cast<void**>(&createBindingList)},
        {"TLIQV_DeleteBindingList", reinterpret_cast<void**>(&deleteBindingList)},
        {"TLIQV_QueryBindingInfo", reinterpret_cast<void**>(&queryBindingInfo)},
        {"TLIQV_ConfigureBindingPath", reinterpret_cast<void**>(&configureBindingPath)},
    };
    wxLogNull quiet;
    usable_ = library_.IsLoaded();
    for (const auto& entry : entryPoints) {
        bool found = false;
        *entry.slot = library_.IsLoaded() ? library_.GetSymbol(entry.name, &found) : nullptr;
        // A slot needs both a found symbol and a non-null address. A miss does not stop the loop,
        // so every slot is assigned.
        usable_ = usable_ && found && *entry.slot;
    }
    return usable_;
}

void TransportLayer::Unload()
{
    usable_ = false;
    if (library_.IsLoaded())
        library_.Unload();
}

std::string TransportLayer::ErrorText() const
{
    std::vector<char> text;
    int32_t code = 0;
    if (gcGetLastError) {
        size_t size = 0;
        // The first call, with null buffers, only asks for the size; its result is ignored.
        gcGetLastError(nullptr, nullptr, &size);
        text.resize(std::min(size, kMaxTextSize));
        size = text.size();
        gcGetLastError(&code, text.empty() ? nullptr : text.data(), &size);
    }
    // The text ends at its first NUL, or at the buffer's end when the library wrote none.
    const std::string message = text.empty() ? std::string() : std::string(text.data(), strnlen(text.data(), text.size()));
    // For example, text "timeout" with code 5 gives "timeout(5)". Without gcGetLastError the
    // answer is "(0)".
    return message + "(" + std::to_string(code) + ")";
}

#pragma once

#include "qvsdk/TransportLayerApi.h"

#include <wx/dynlib.h>
#include <wx/string.h>

#include <string>

// The transport-layer function table: the loaded library, its eight entry points and
// whether all of them were found. Every call into the library is guarded by usable().
class TransportLayer {
public:
    static const char* const kFileName;
    // A library that claims to need more than this for one text is not believed.
    static constexpr size_t kMaxTextSize = 1 << 20;

    TransportLayer() = default;
    ~TransportLayer() { Unload(); }
    TransportLayer(const TransportLayer&) = delete;
    TransportLayer& operator=(const TransportLayer&) = delete;

    // Loads the library by bare name through the system's search. Answers the text to log
    // when it cannot be loaded, else an empty text.
    wxString Load(const wxString& fileName = kFileName);
    bool IsLoaded() const { return library_.IsLoaded(); }
    // Looks up all eight entry points, each regardless of the others; usable() becomes true
    // only when every one was found.
    bool ResolveEntryPoints();
    bool usable() const { return usable_; }
    void Unload();

    // The library's last error as "text(code)".
    std::string ErrorText() const;

    TransportLayerApi::GCGetLastError gcGetLastError = nullptr;
    TransportLayerApi::InstallDriver installDriver = nullptr;
    TransportLayerApi::RemoveDriver removeDriver = nullptr;
    TransportLayerApi::IsDriverInstalled isDriverInstalled = nullptr;
    TransportLayerApi::CreateBindingList createBindingList = nullptr;
    TransportLayerApi::DeleteBindingList deleteBindingList = nullptr;
    TransportLayerApi::QueryBindingInfo queryBindingInfo = nullptr;
    TransportLayerApi::ConfigureBindingPath configureBindingPath = nullptr;

private:
    wxDynamicLibrary library_;
    bool usable_ = false;
};

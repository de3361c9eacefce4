#pragma once

#include "sim/SimSystem.h"
#include "xdpfilter/StreamCounters.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The transport-layer library's behaviour over the simulated system: driver state,
// bindings (one per adapter while the driver is installed) and the filter per binding.
// In host mode ("host": {"adapters": true}) the driver is the kernel's capture filter
// (HostFilterDriver): installed, removed and switched per interface on the machine, and its
// state read from the kernel at every call; the bindings are the machine's network
// interfaces (HostInterfaces) instead of the file's adapters.
// Each exported function is a thin shim over one operation here.
class TransportLayerSim {
public:
    static TransportLayerSim& Instance();

    int32_t lastError(int32_t* code, char* text, size_t* size);
    int32_t installDriver(const char* mainInf, const char* const* otherInfs, uint64_t otherCount);
    int32_t removeDriver(const char* driverName);
    int32_t isDriverInstalled(const char* driverName, uint8_t* installed);
    int32_t createBindingList(const char* driverName, uint64_t* count);
    int32_t deleteBindingList();
    int32_t queryBindingInfo(uint64_t binding, int32_t infoId, void* buffer, size_t* size);
    int32_t configureBindingPath(uint64_t binding, int32_t infoId, const void* value, size_t size);

private:
    struct Binding {
        std::string name;
        std::string guid;
        std::string hostInterface;  // host mode: the interface's name as the kernel has it; empty for a file adapter
    };

    enum class Access { Read, Change };

    // Opens the system for one call of `function`, for a change holding the writers' lock
    // until the call ends; a broken file or an injected fault ends the call with `result` set.
    std::optional<SimSystem> open(const char* function, int32_t& result, Access access = Access::Read);
    int32_t fail(int32_t code, std::string text);
    int32_t save(SimSystem& system);
    int32_t checkDriverName(const char* driverName);
    int32_t findBinding(uint64_t binding, const Binding*& found);
    static nlohmann::ordered_json* findAdapter(SimSystem& system, const std::string& guid);
    static const nlohmann::ordered_json* findAdapter(const SimSystem& system, const std::string& guid);
    static bool HostMode(const SimSystem& system);
    static bool FileDriverInstalled(const SimSystem& system);
    static bool HostDriverInstalled();
    void createHostBindings();
    int32_t configureHostBinding(const Binding& binding, bool enable);

    std::optional<std::vector<Binding>> bindings_;
    // Host mode: the filter's state when the binding list was made, which its enabled states
    // are answered from.
    FilterSnapshot hostFilter_;
    int32_t lastCode_ = 0;
    std::string lastText_;
};

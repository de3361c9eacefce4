/*
 * Implements each transport-layer operation over a SimSystem opened anew for every call. open()
 * loads the file (holding the writers' lock when the call changes it) and applies any injected
 * fault; the operation then checks its arguments, changes the JSON document or, in host mode, the
 * kernel filter through HostFilterDriver, and save() writes a file change back. Every failure goes
 * through fail(), which records the code and text that lastError later hands out through
 * CopyText's size protocol. The binding list lives in the singleton between calls:
 * createBindingList fills it, queryBindingInfo and configureBindingPath address it by index, and
 * deleteBindingList drops it, so a list must exist before either and be deleted before another is
 * made.
 */
#include "sim/TransportLayerSim.h"

#include "sim/HostConfig.h"
#include "sim/HostFilterDriver.h"
#include "hostnet/HostInterfaces.h"
#include "text/Utf8Text.h"

#include "qvsdk/TransportLayerApi.h"

#include <cstring>
#include <utility>

#include <sys/stat.h>

using namespace TransportLayerApi;

namespace {

// The only name checkDriverName accepts; isDriverInstalled answers "not installed" for any other
// name instead of failing.
const char* const kDriverName = "qv_gigecapture";

bool IsFile(const char* path)
{
    struct stat st {};
    // A directory, a missing path or a path stat() may not read all count as no file.
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The size in/out protocol: a null buffer learns the size needed (NUL included); a buffer
// too small learns it too and gets the buffer-too-small code. Quirks: "unterminatedTexts"
// leaves the NUL out of both the size and the text; "growingSizes" asks for more at every
// call, so that no buffer ever fits.
int32_t CopyText(const SimSystem& system, const std::string& text, void* buffer, size_t* size)
{
    // Static, so the growth carries over between calls of every function that copies text; turning
    // the quirk off resets it to 0. With the quirk on, a caller that retries with the size it just
    // learned is always 64 bytes short.
    static size_t growth = 0;
    growth = system.quirk("growingSizes") ? growth + 64 : 0;
    // Example: "abc" writes 4 bytes, or 3 with unterminatedTexts.
    const size_t written = text.size() + (system.quirk("unterminatedTexts") ? 0 : 1);
    const size_t needed = written + growth;
    // A null buffer is a size query; *size is read only with a buffer, and the callers have
    // already refused a null size.
    const bool fits = buffer && *size >= needed;
    if (fits)
        std::memcpy(buffer, text.c_str(), written);
    const bool tooSmall = buffer && !fits;
    *size = needed;
    // A size query with a null buffer answers success.
    return tooSmall ? GC_ERR_BUFFER_TOO_SMALL : GC_ERR_SUCCESS;
}

// An adapter without the member counts as enabled.
bool FilterEnabled(const nlohmann::ordered_json& adapter)
{
    // An adapter that appeared after the installation is bound like all others.
    return adapter.value("filterEnabled", true);
}

}  // namespace

TransportLayerSim& TransportLayerSim::Instance()
{
    // Created on first use; its bindings and last error are shared by all exported functions.
    static TransportLayerSim instance;
    return instance;
}

// Records the code and an escaped text for lastError and returns the code, so a caller can end
// with return fail(...).
int32_t TransportLayerSim::fail(int32_t code, std::string text)
{
    lastCode_ = code;
    lastText_ = Utf8Text::Escaped(text);
    return code;
}

std::optional<SimSystem> TransportLayerSim::open(const char* function, int32_t& result, Access access)
{
    // The returned optional keeps the system, and for a change its lock, alive until the operation
    // returns.
    SimSystem system = access == Access::Change ? SimSystem::OpenForChange() : SimSystem::Open();
    if (!system.ok()) {
        result = fail(GC_ERR_IO, system.problem());
        return std::nullopt;
    }
    // Checked before any argument, so an injected fault wins over a bad argument. Example:
    // "faults": {"TLIQV_RemoveDriver": 7} makes that call return 7 with the text "injected fault:
    // TLIQV_RemoveDriver answers 7".
    if (const auto code = system.fault(function)) {
        result = fail(*code, std::string("injected fault: ") + function + " answers " + std::to_string(*code));
        return std::nullopt;
    }
    return system;
}

int32_t TransportLayerSim::save(SimSystem& system)
{
    // A failed write answers GC_ERR_IO with the system's own problem text.
    return system.save() ? GC_ERR_SUCCESS : fail(GC_ERR_IO, system.problem());
}

int32_t TransportLayerSim::checkDriverName(const char* driverName)
{
    if (!driverName)
        return fail(GC_ERR_INVALID_PARAMETER, "driver name is null");
    // An exact, case-sensitive comparison.
    if (std::strcmp(driverName, kDriverName) != 0)
        return fail(GC_ERR_INVALID_PARAMETER, std::string("unknown driver '") + driverName + "'");
    return GC_ERR_SUCCESS;
}

const nlohmann::ordered_json* TransportLayerSim::findAdapter(const SimSystem& system, const std::string& guid)
{
    for (const auto& adapter : system.data()["adapters"]) {
        if (adapter.value("guid", "") == guid)
            return &adapter;
    }
    return nullptr;
}

nlohmann::ordered_json* TransportLayerSim::findAdapter(SimSystem& system, const std::string& guid)
{
    system.data();  // the document's own copy, before pointing into it for a change
    // Reuses the const search; casting const away is allowed because system itself is not const.
    return const_cast<nlohmann::ordered_json*>(findAdapter(std::as_const(system), guid));
}

int32_t TransportLayerSim::findBinding(uint64_t binding, const Binding*& found)
{
    // An absent list is an error; an empty list, made while the driver was not installed, is not.
    if (!bindings_)
        return fail(GC_ERR_NOT_INITIALIZED, "no binding list: call TLIQV_CreateBindingList first");
    // Indices start at 0: with two bindings, index 2 fails with "list holds 2".
    if (binding >= bindings_->size()) {
        return fail(GC_ERR_INVALID_INDEX, "binding index " + std::to_string(binding) + " is out of range (list holds " +
                                              std::to_string(bindings_->size()) + ")");
    }
    // The pointer stays valid only until the list is reset or made again.
    found = &(*bindings_)[binding];
    return GC_ERR_SUCCESS;
}

int32_t TransportLayerSim::lastError(int32_t* code, char* text, size_t* size)
{
    // The error text must stay readable when the file is broken, so only a fault of this
    // function itself keeps it from answering.
    const SimSystem system = SimSystem::Open();
    if (const auto code = system.ok() ? system.fault("GCGetLastError") : std::nullopt)
        return *code;
    // Answers without fail(), so the recorded error it is asked about survives.
    if (!size)
        return GC_ERR_INVALID_PARAMETER;  // keeps the error it was asked about
    if (code)
        *code = lastCode_;
    // A null text buffer only learns the size needed.
    return CopyText(system, lastText_, text, size);
}

int32_t TransportLayerSim::installDriver(const char* mainInf, const char* const* otherInfs, uint64_t otherCount)
{
    int32_t result = GC_ERR_SUCCESS;
    auto system = open("TLIQV_InstallDriver", result, Access::Change);
    if (!system)
        return result;
    if (!mainInf)
        return fail(GC_ERR_INVALID_PARAMETER, "main setup file path is null");
    if (otherCount > 0 && !otherInfs)
        return fail(GC_ERR_INVALID_PARAMETER, "setup file array is null but its count is " + std::to_string(otherCount));
    // Checked before the host-mode branch, so both modes need the setup file to exist.
    if (!IsFile(mainInf))
        return fail(GC_ERR_NOT_AVAILABLE, std::string("main setup file '") + mainInf + "' does not exist");
    // Host mode installs the kernel filter from the main file only; the other files are not used
    // and the document is not saved.
    if (HostMode(*system)) {
        const FilterResult installed = HostFilterDriver::Install(mainInf);
        return installed.ok ? GC_ERR_SUCCESS : fail(GC_ERR_ERROR, installed.text);
    }
    auto& driver = system->data()["driver"];
    driver["installed"] = true;
    // The list is replaced, so a second installation keeps only this call's files.
    driver["infFiles"] = nlohmann::ordered_json::array({mainInf});
    for (uint64_t i = 0; i < otherCount; ++i) {
        // A null entry ends the call before save(), so the file keeps its earlier state.
        if (!otherInfs[i])
            return fail(GC_ERR_INVALID_PARAMETER, "setup file " + std::to_string(i) + " is null");
        driver["infFiles"].push_back(otherInfs[i]);
    }
    for (auto& adapter : system->data()["adapters"])
        adapter["filterEnabled"] = FilterEnabled(adapter);
    return save(*system);
}

int32_t TransportLayerSim::removeDriver(const char* driverName)
{
    int32_t result = GC_ERR_SUCCESS;
    auto system = open("TLIQV_RemoveDriver", result, Access::Change);
    if (!system)
        return result;
    if (const int32_t nameResult = checkDriverName(driverName); nameResult != GC_ERR_SUCCESS)
        return nameResult;
    if (HostMode(*system)) {
        // In host mode the installed state comes from the kernel, not the file.
        if (!HostDriverInstalled())
            return fail(GC_ERR_NOT_AVAILABLE, std::string("driver '") + driverName + "' is not installed");
        const FilterResult removed = HostFilterDriver::Remove();
        return removed.ok ? GC_ERR_SUCCESS : fail(GC_ERR_ERROR, removed.text);
    }
    auto& driver = system->data()["driver"];
    // Removing a driver that is not installed fails and saves nothing; the recorded setup files
    // are kept.
    if (!driver.value("installed", false))
        return fail(GC_ERR_NOT_AVAILABLE, std::string("driver '") + driverName + "' is not installed");
    driver["installed"] = false;
    return save(*system);
}

int32_t TransportLayerSim::isDriverInstalled(const char* driverName, uint8_t* installed)
{
    int32_t result = GC_ERR_SUCCESS;
    const auto system = open("TLIQV_IsDriverInstalled", result);
    if (!system)
        return result;
    if (!driverName || !installed)
        return fail(GC_ERR_INVALID_PARAMETER, "driver name or result pointer is null");
    // An unknown driver name gives 0, not an error, unlike removeDriver and createBindingList.
    const bool ours = std::strcmp(driverName, kDriverName) == 0;
    *installed = ours && (HostMode(*system) ? HostDriverInstalled() : FileDriverInstalled(*system));
    return GC_ERR_SUCCESS;
}

int32_t TransportLayerSim::createBindingList(const char* driverName, uint64_t* count)
{
    int32_t result = GC_ERR_SUCCESS;
    const auto system = open("TLIQV_CreateBindingList", result);
    if (!system)
        return result;
    if (const int32_t nameResult = checkDriverName(driverName); nameResult != GC_ERR_SUCCESS)
        return nameResult;
    if (!count)
        return fail(GC_ERR_INVALID_PARAMETER, "count pointer is null");
    // Only one list at a time.
    if (bindings_)
        return fail(GC_ERR_RESOURCE_IN_USE, "a binding list exists already: delete it first");
    if (HostMode(*system)) {
        createHostBindings();
    } else {
        // In file mode a driver that is not installed gives an empty list and a count of 0.
        bindings_.emplace();
        if (FileDriverInstalled(*system)) {
            // Names and GUIDs are copied when the list is made; an empty hostInterface marks a
            // file binding.
            for (const auto& adapter : system->data().value("adapters", nlohmann::ordered_json::array()))
                bindings_->push_back({adapter.value("name", ""), adapter.value("guid", ""), ""});
        }
    }
    *count = bindings_->size();
    return GC_ERR_SUCCESS;
}

int32_t TransportLayerSim::deleteBindingList()
{
    int32_t result = GC_ERR_SUCCESS;
    // Opened only for the file check and an injected fault; deleting when no list exists succeeds.
    if (!open("TLIQV_DeleteBindingList", result))
        return result;
    bindings_.reset();
    return GC_ERR_SUCCESS;
}

int32_t TransportLayerSim::queryBindingInfo(uint64_t binding, int32_t infoId, void* buffer, size_t* size)
{
    int32_t result = GC_ERR_SUCCESS;
    const auto system = open("TLIQV_QueryBindingInfo", result);
    if (!system)
        return result;
    if (!size)
        return fail(GC_ERR_INVALID_PARAMETER, "size pointer is null");
    const Binding* found = nullptr;
    if (const int32_t bindingResult = findBinding(binding, found); bindingResult != GC_ERR_SUCCESS)
        return bindingResult;
    std::string value;
    if (infoId == BINDING_INFO_ADAPTER_NAME || infoId == BINDING_INFO_ADAPTER_GUID) {
        value = infoId == BINDING_INFO_ADAPTER_NAME ? found->name : found->guid;
    } else if (infoId == BINDING_INFO_HOST_INTERFACE) {
        // A file binding's host interface is empty, so it answers a one-byte empty text.
        value = found->hostInterface;
    } else if (infoId == BINDING_INFO_ENABLED) {
        // File bindings read their enabled state from the file at query time; host bindings read
        // it from the snapshot taken when the list was made.
        const nlohmann::ordered_json* adapter = findAdapter(*system, found->guid);
        // The adapter with this GUID was removed from the file after the list was made.
        if (!adapter && found->hostInterface.empty())
            return fail(GC_ERR_INVALID_INDEX, "the adapter of binding " + std::to_string(binding) + " is gone");
        const uint8_t enabled = !found->hostInterface.empty()
                                    ? HostFilterDriver::Enabled(hostFilter_, found->hostInterface)
                                    : FilterEnabled(*adapter);
        const bool fits = buffer && *size >= 1;
        if (fits)
            *static_cast<uint8_t*>(buffer) = enabled;
        *size = 1;
        // A null buffer learns the size 1 and succeeds; a buffer offered with size 0 fails with
        // size 1.
        return fits || !buffer ? GC_ERR_SUCCESS : fail(GC_ERR_BUFFER_TOO_SMALL, "the enabled state needs 1 byte");
    } else {
        return fail(GC_ERR_INVALID_ID, "unknown binding info id " + std::to_string(infoId));
    }
    // Kept because CopyText overwrites *size. Example: 4 bytes offered for "abcdef" gives "buffer
    // of 4 bytes is too small, 7 needed".
    const size_t offered = *size;
    if (CopyText(*system, value, buffer, size) != GC_ERR_SUCCESS) {
        return fail(GC_ERR_BUFFER_TOO_SMALL, "buffer of " + std::to_string(offered) + " bytes is too small, " +
                                                 std::to_string(*size) + " needed");
    }
    return GC_ERR_SUCCESS;
}

int32_t TransportLayerSim::configureBindingPath(uint64_t binding, int32_t infoId, const void* value, size_t size)
{
    int32_t result = GC_ERR_SUCCESS;
    auto system = open("TLIQV_ConfigureBindingPath", result, Access::Change);
    if (!system)
        return result;
    const Binding* found = nullptr;
    if (const int32_t bindingResult = findBinding(binding, found); bindingResult != GC_ERR_SUCCESS)
        return bindingResult;
    // Only the enabled state can be configured.
    if (infoId != BINDING_INFO_ENABLED)
        return fail(GC_ERR_INVALID_ID, "binding info id " + std::to_string(infoId) + " cannot be configured");
    // Exactly one byte; any nonzero byte enables.
    if (!value || size != 1)
        return fail(GC_ERR_INVALID_PARAMETER, "the enabled state is one byte, got " + std::to_string(size));
    const bool enable = *static_cast<const uint8_t*>(value) != 0;
    // A host binding changes the kernel filter and leaves the file unsaved.
    if (!found->hostInterface.empty())
        return configureHostBinding(*found, enable);
    nlohmann::ordered_json* adapter = findAdapter(*system, found->guid);
    if (!adapter)
        return fail(GC_ERR_INVALID_INDEX, "the adapter of binding " + std::to_string(binding) + " is gone");
    (*adapter)["filterEnabled"] = enable;
    return save(*system);
}

bool TransportLayerSim::HostMode(const SimSystem& system)
{
    // Decided from the document at every call, so editing the file switches the mode between
    // calls.
    return HostConfig::From(system.data()).adapters;
}

bool TransportLayerSim::FileDriverInstalled(const SimSystem& system)
{
    // A missing driver object or member counts as not installed.
    return system.data().value("driver", nlohmann::ordered_json::object()).value("installed", false);
}

bool TransportLayerSim::HostDriverInstalled()
{
    // Not being able to tell is no error: without the filter's service a user cannot read
    // the kernel's state, and the driver counts as not installed.
    std::string problem;
    return HostFilterDriver::Read(problem).installed;
}

void TransportLayerSim::createHostBindings()
{
    std::string problem;
    // Enabled states are answered from this snapshot, so a later change shows only in a new list.
    hostFilter_ = HostFilterDriver::Read(problem);
    bindings_.emplace();
    // Without the filter installed the list is empty.
    if (hostFilter_.installed) {
        for (const auto& host : HostInterfaces::List())
            bindings_->push_back({host.displayName(), host.guid, host.name});
    }
}

int32_t TransportLayerSim::configureHostBinding(const Binding& binding, bool enable)
{
    // Each change goes to the kernel at once; hostFilter_ is not updated.
    const FilterResult changed = HostFilterDriver::Configure(binding.hostInterface, enable);
    return changed.ok ? GC_ERR_SUCCESS : fail(GC_ERR_ERROR, changed.text);
}

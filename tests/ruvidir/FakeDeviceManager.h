#pragma once

#include "qvsdk/DeviceManagerApi.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A scripted device-manager library, linked into the unit tests in place of the real one.
// A test builds a small component tree, may script the answers of a function, and reads
// back every call the client made as one line each: the function and its input arguments,
// e.g. DMR_FindComponent(5, "Serial", 0, 2147483647).
class FakeDeviceManager {
public:
    using ComponentHandle = qvPELLIX::ruvidir::ComponentHandle;
    using Dictionary = std::vector<std::pair<std::string, int32_t>>;

    struct Component {
        std::string name;
        uint32_t flags = 0;
        ComponentHandle parent = -1;
        std::string value;
        Dictionary dictionary;
        std::string minimum;
        std::string maximum;
    };

    // A scripted answer: the code the call returns. Unless `work` is set, the call does
    // nothing else (its outputs stay as the caller preset them).
    struct Answer {
        int32_t code;
        bool work = false;
    };

    // The fake the linked functions use, reset to an empty library.
    static FakeDeviceManager& Fresh();
    static FakeDeviceManager& Get();

    ComponentHandle add(ComponentHandle parent, const std::string& name, uint32_t flags,
                        const std::string& value = std::string());
    ComponentHandle addProperty(ComponentHandle parent, const std::string& name, const std::string& value = std::string());
    // A device as the client expects one: the twenty properties (Serial holding `serial`), a
    // "UserData" list with its three properties and "Entries", and "InterfaceGUID".
    ComponentHandle addDevice(const std::string& serial);
    Component& component(ComponentHandle handle) { return components.at(handle); }
    ComponentHandle child(ComponentHandle parent, const std::string& name) const;
    void remove(ComponentHandle handle) { components.erase(handle); }

    // The next answers of `function`, used up one per call before it behaves normally.
    void script(const std::string& function, std::vector<Answer> answers);
    // Every call of `function` answers `code` and does nothing else.
    void always(const std::string& function, int32_t code) { forever_[function] = code; }

    std::vector<std::string> callsOf(const std::string& function) const;

    // --- the library's state, set by the tests ---
    std::map<ComponentHandle, Component> components;
    ComponentHandle deviceList = 1;
    uint32_t counter = 0;
    // What DMR_FindDevice writes at each index (nothing for an empty entry); DMR_DeviceCount
    // reports their number.
    std::vector<std::optional<ComponentHandle>> devices;
    int32_t badHandleCode = -2021;
    int32_t missingListCode = -2019;

    std::vector<std::string> calls;

    // --- used by the linked functions ---
    // Logs the call; answers the scripted code if there is one for it.
    std::optional<Answer> enter(const std::string& function, const std::string& arguments);
    // Answers 0 when the handle is a component, badHandleCode otherwise.
    int32_t check(ComponentHandle handle) const { return components.count(handle) ? 0 : badHandleCode; }
    ComponentHandle find(ComponentHandle base, const std::string& name, bool listsOnly, int32_t depth) const;

private:
    ComponentHandle next_ = 100;
    std::map<std::string, std::vector<Answer>> scripted_;
    std::map<std::string, int32_t> forever_;
};

#pragma once

#include <string>
#include <vector>

// The transport-layer library's TLIQV_QueryBindingInfo with 1024 devices in the system
// against 1 device, 8 adapters each, called straight from here: a library whose calls cost
// the same at any size of the system file gives 1.
class BindingInfoBench {
public:
    explicit BindingInfoBench(int rounds) : rounds_(rounds) {}
    std::vector<std::string> Run() const;

private:
    int rounds_;
};

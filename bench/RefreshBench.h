#pragma once

#include <string>
#include <vector>

// Device refresh: RefreshConnectedDevices with 256 devices behind 8 adapters, against the
// time of its library calls alone, and the number of library calls per device.
class RefreshBench {
public:
    explicit RefreshBench(int rounds) : rounds_(rounds) {}
    std::vector<std::string> Run() const;

private:
    int rounds_;
};

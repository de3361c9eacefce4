#pragma once

#include "netcheck/InterfaceSettings.h"

#include <string>

// The driver's settings of an interface through the ethtool ioctl, with the kernel's own
// structures. Reading them needs no privileges; a driver without the operation answers
// EOPNOTSUPP, which is reported as "not supported by the driver".
class EthtoolReader {
public:
    EthtoolReader();
    ~EthtoolReader();
    EthtoolReader(const EthtoolReader&) = delete;
    EthtoolReader& operator=(const EthtoolReader&) = delete;

    Reading<InterfaceSettings::Coalescing> Coalescing(const std::string& name) const;
    Reading<InterfaceSettings::Ring> Ring(const std::string& name) const;
    Reading<InterfaceSettings::Channels> Channels(const std::string& name) const;

    // The text a missing value carries for an errno of the ioctl.
    static std::string Why(int error);

    // Sends one ethtool command (a kernel structure starting with its `cmd`) for the
    // interface: 0, or the errno of the ioctl.
    int Ask(const std::string& name, void* command) const;

private:

    int fd_ = -1;
    int openError_ = 0;
};

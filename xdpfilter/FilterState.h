#pragma once

#include "xdpfilter/StreamCounters.h"

#include <string>

// The capture filter's state for any reader: from the kernel as root, else from the file
// the filter's service publishes (PublishedSnapshot). `problem` is empty when all of it
// could be read; otherwise it says what is missing or old, and the snapshot holds what
// could be read.
class FilterState {
public:
    static FilterSnapshot Read(std::string& problem);
};

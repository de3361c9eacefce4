#pragma once

// The built-in demo system: the driver installed, three adapters, one of them with its
// filter disabled and cameras behind it, so that a first start shows every state.
class DemoSystem {
public:
    static const char* Json();
};

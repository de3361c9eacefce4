#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One value read from the machine, or why there is none: "not supported by the driver", an
// error text. The verdicts treat a missing value as not applicable, never as a failure.
template <typename T>
struct Reading {
    std::optional<T> value;
    std::string missing;

    static Reading Of(T read) { return {std::move(read), {}}; }
    static Reading Missing(std::string why) { return {std::nullopt, std::move(why)}; }
};

// What the machine says about one network interface: the raw settings the checks judge,
// kept apart from the verdicts so that these can be tested on values of any machine.
struct InterfaceSettings {
    struct Coalescing {
        bool adaptiveRx = false;
        uint32_t rxUsecs = 0;
    };
    struct Mtu {
        uint32_t mtu = 0;
        std::optional<uint32_t> maximum;  // older kernels do not tell it
    };
    struct Ring {
        uint32_t rxPending = 0;
        uint32_t rxMaximum = 0;
    };
    struct Channels {
        uint32_t rx = 0;
        uint32_t rxMaximum = 0;
        uint32_t combined = 0;
        uint32_t combinedMaximum = 0;
    };

    std::string name;
    Reading<Coalescing> coalescing;
    Reading<Mtu> mtu;
    Reading<Ring> ring;
    Reading<Channels> channels;
    Reading<long> speedMbps;  // -1 (link down, unknown) is kept as read
    Reading<long> rpFilterAll;
    Reading<long> rpFilter;  // the interface's own
    Reading<long> rmemMax;
};

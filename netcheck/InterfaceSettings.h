#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // The kernel's link flags: up as set (IFF_UP), and with a carrier (IFF_LOWER_UP).
    struct Link {
        bool up = false;
        bool carrier = false;
        std::string operstate;  // "up", "down", "dormant", ...
    };
    // Who sets the adapter up at start, and so where a setting that lasts belongs.
    struct Owner {
        enum class Manager { None, NetworkManager, Networkd };
        Manager manager = Manager::None;
        std::string connection;   // NetworkManager: the active connection's UUID
        std::string networkFile;  // systemd-networkd: the .network file that set it up
        std::string mac;          // the adapter's address, which a systemd .link file matches
        std::string how;          // how that was found out, for the report
    };
    // Another adapter that is up, and its own reverse-path filter setting.
    struct OtherRpFilter {
        std::string name;
        long rpFilter = 0;
    };

    std::string name;
    Reading<Coalescing> coalescing;
    Reading<Mtu> mtu;
    Reading<Ring> ring;
    Reading<Channels> channels;
    Reading<long> speedMbps;  // -1 (link down, unknown) is kept as read
    Reading<Link> link;
    Reading<long> rpFilterAll;
    Reading<long> rpFilterDefault;  // what adapters that appear later start with
    Reading<long> rpFilter;         // the interface's own
    Reading<bool> defaultRoute;     // an IPv4 default route in the main table
    std::vector<OtherRpFilter> otherRpFilters;
    Reading<long> rmemDefault;
    Reading<long> rmemMax;
    // The nftables ruleset as `nft -j list ruleset` prints it, and the ports the kernel
    // gives sockets that ask for none (where discovery's answers and streams arrive).
    Reading<std::string> firewall;
    std::pair<uint16_t, uint16_t> localPorts{32768, 60999};
    Owner owner;
};

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The GUID-form text both stand-in libraries give a host network interface in host mode,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case as Windows shows adapter GUIDs.
// It is a name-based UUID (RFC 4122 version 5, SHA-1) in Kestrine's own namespace, of
//   "mac:02:fc:00:00:00:01"          an interface with a hardware address (not all zero);
//   "name:lo"                        an interface without one (lo, most tunnels);
//   "mac:02:fc:00:00:00:01/eth0.7"   an interface whose hardware address an interface of
//                                    lower index has already (VLANs, bond members).
// So the text stays the same across restarts, renames of a card and address changes, and
// both libraries, which derive it independently, always agree.
class InterfaceGuid {
public:
    using Uuid = std::array<uint8_t, 16>;

    // The namespace of the interface GUIDs: {186C194A-225A-491F-96C2-5E1688BCD5BF}.
    static const Uuid kNamespace;

    // The GUID text of an interface; `sharedAddress` when an interface of lower index has
    // the same hardware address.
    static std::string Derive(const std::vector<uint8_t>& hardwareAddress, const std::string& name,
                              bool sharedAddress = false);

    // Whether an address counts as one: not empty and not all zero.
    static bool IsHardwareAddress(const std::vector<uint8_t>& address);

    // The RFC 4122 version 5 UUID of `name` in `nameSpace`.
    static Uuid NameBased(const Uuid& nameSpace, const std::string& name);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    static std::string Text(const Uuid& uuid);
    // The SHA-1 digest of `data` (FIPS 180-4), the hash of NameBased.
    static std::array<uint8_t, 20> Sha1(const std::string& data);
};

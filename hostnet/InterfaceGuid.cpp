/*
 * Derives interface GUID texts. Derive chooses the source string: the name form, the MAC form, or
 * the MAC form followed by "/" and the name when the address is shared. NameBased hashes the
 * namespace bytes followed by that string with the SHA-1 computed here, then stamps the version
 * and variant bits. Text formats the 16 bytes as braced upper-case GUID text. Nothing is stored
 * between calls, so equal inputs always give the same text.
 */
#include "hostnet/InterfaceGuid.h"

#include <algorithm>
#include <cstdio>

namespace {

// The shift must be 1 to 31; the calls here use 1, 5 and 30.
uint32_t RotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// For example, {0x02, 0xfc, 0x00} with ":" gives "02:fc:00" in lower case, unlike the upper case
// of Text.
std::string HexBytes(const std::vector<uint8_t>& bytes, const char* separator)
{
    std::string text;
    char hex[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += (i ? separator : "") + std::string(hex);
    }
    return text;
}

}  // namespace

const InterfaceGuid::Uuid InterfaceGuid::kNamespace = {0x18, 0x6c, 0x19, 0x4a, 0x22, 0x5a, 0x49, 0x1f,
                                                       0x96, 0xc2, 0x5e, 0x16, 0x88, 0xbc, 0xd5, 0xbf};

std::array<uint8_t, 20> InterfaceGuid::Sha1(const std::string& data)
{
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::vector<uint8_t> message(data.begin(), data.end());
    const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    // Padding adds one 0x80 byte, then zeros until the length is 56 mod 64, then the bit length as
    // 8 big-endian bytes. A 3-byte input becomes 3+1+52+8 = 64 bytes, one block; a 56-byte input
    // needs two blocks.
    message.push_back(0x80);
    while (message.size() % 64 != 56)
        message.push_back(0);
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<uint8_t>(bits >> shift));
    for (size_t block = 0; block < message.size(); block += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = &message[block + 4 * static_cast<size_t>(i)];
            // Words are read big-endian, as SHA-1 requires.
            w[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
        // Expands the 16 message words into the 80-word schedule.
        for (int i = 16; i < 80; ++i)
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        // There are 80 rounds in four groups of 20, each group with its own function and constant.
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Unsigned arithmetic wraps modulo 2^32, which is the addition SHA-1 uses.
            const uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<uint8_t, 20> digest{};
    for (size_t i = 0; i < 20; ++i)
        digest[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

InterfaceGuid::Uuid InterfaceGuid::NameBased(const Uuid& nameSpace, const std::string& name)
{
    // The namespace bytes come before the name bytes, and only the first 16 of the 20 digest bytes
    // are kept.
    const auto digest = Sha1(std::string(nameSpace.begin(), nameSpace.end()) + name);
    Uuid uuid{};
    std::copy_n(digest.begin(), uuid.size(), uuid.begin());
    uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
    uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return uuid;
}

std::string InterfaceGuid::Text(const Uuid& uuid)
{
    // 32 hex digits, 4 dashes and 2 braces make 38 characters, plus the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", uuid[0],
                  uuid[1], uuid[2], uuid[3], uuid[4], uuid[5], uuid[6], uuid[7], uuid[8], uuid[9], uuid[10], uuid[11],
                  uuid[12], uuid[13], uuid[14], uuid[15]);
    return text;
}

bool InterfaceGuid::IsHardwareAddress(const std::vector<uint8_t>& address)
{
    // An empty address gives false, so an interface with no link-layer entry takes the name form.
    return std::any_of(address.begin(), address.end(), [](uint8_t byte) { return byte != 0; });
}

std::string InterfaceGuid::Derive(const std::vector<uint8_t>& hardwareAddress, const std::string& name,
                                  bool sharedAddress)
{
    std::string source;
    // sharedAddress is ignored for an empty or all-zero address; lo gives "name:lo" either way.
    if (!IsHardwareAddress(hardwareAddress))
        source = "name:" + name;
    else
        source = "mac:" + HexBytes(hardwareAddress, ":") + (sharedAddress ? "/" + name : "");
    return Text(NameBased(kNamespace, source));
}

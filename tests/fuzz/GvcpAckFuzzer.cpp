// Datagrams as anyone on a network may send them to the discovery socket, of every size a
// UDP datagram can have. Each input is one datagram, parsed as the answer to the request it
// names and to another one; the checks are what the parser promises about its result.
#include "tests/fuzz/FuzzCheck.h"

#include "gvcp/GvcpAck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The header rules: a successful DISCOVERY_ACK whose length field covers the bootstrap
// registers and fits in the datagram.
bool IsAckOfItsOwnRequest(const std::vector<uint8_t>& datagram)
{
    if (datagram.size() < Gvcp::kHeaderSize + Gvcp::kDiscoveryAckSize)
        return false;
    const uint16_t length = Read16(&datagram[4]);
    return Read16(&datagram[0]) == Gvcp::kStatusSuccess && Read16(&datagram[2]) == Gvcp::kDiscoveryAck &&
           length >= Gvcp::kDiscoveryAckSize && Gvcp::kHeaderSize + length <= datagram.size();
}

// A text field ends at its first NUL or its end, and each byte outside printable ASCII
// shows as '?'.
void CheckText(const std::string& text, const uint8_t* field, size_t fieldSize)
{
    FUZZ_CHECK(text.size() <= fieldSize);
    FUZZ_CHECK(text.size() == fieldSize || field[text.size()] == 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const bool printable = field[i] >= 0x20 && field[i] < 0x7F;
        FUZZ_CHECK(field[i] != 0);
        FUZZ_CHECK(printable ? text[i] == static_cast<char>(field[i]) : text[i] == '?');
    }
}

void CheckFields(const GvcpAck& ack, const std::vector<uint8_t>& datagram)
{
    const uint8_t* p = datagram.data() + Gvcp::kHeaderSize;
    for (size_t i = 0; i < 6; ++i)
        FUZZ_CHECK(ack.mac[i] == p[0x0A + i]);
    FUZZ_CHECK(ack.macText().size() == 17);
    FUZZ_CHECK(ack.currentIp == (uint32_t(Read16(p + 0x24)) << 16 | Read16(p + 0x26)));
    const struct {
        const std::string& text;
        size_t offset;
        size_t size;
    } texts[] = {{ack.manufacturer, 0x48, 32},     {ack.model, 0x68, 32},  {ack.deviceVersion, 0x88, 32},
                 {ack.manufacturerInfo, 0xA8, 48}, {ack.serial, 0xD8, 16}, {ack.userName, 0xE8, 16}};
    for (const auto& t : texts)
        CheckText(t.text, p + t.offset, t.size);
}

bool SameAck(const GvcpAck& a, const GvcpAck& b)
{
    return a.mac == b.mac && a.currentIp == b.currentIp && a.subnetMask == b.subnetMask && a.gateway == b.gateway &&
           a.serial == b.serial && a.model == b.model && a.manufacturer == b.manufacturer &&
           a.deviceVersion == b.deviceVersion && a.manufacturerInfo == b.manufacturerInfo && a.userName == b.userName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the datagram's size, so that a read past its end is caught.
    std::vector<uint8_t> datagram(data, data + size);
    const uint16_t ownRequest = size >= Gvcp::kHeaderSize ? Read16(data + 6) : 0;
    const auto ack = GvcpAck::Parse(datagram.data(), datagram.size(), ownRequest);
    FUZZ_CHECK(ack.has_value() == IsAckOfItsOwnRequest(datagram));
    FUZZ_CHECK(!GvcpAck::Parse(datagram.data(), datagram.size(), static_cast<uint16_t>(ownRequest ^ 1)));
    if (!ack)
        return 0;
    CheckFields(*ack, datagram);
    // Bytes past the length field's end are ignored.
    for (size_t i = Gvcp::kHeaderSize + Read16(data + 4); i < datagram.size(); ++i)
        datagram[i] = static_cast<uint8_t>(~datagram[i]);
    const auto again = GvcpAck::Parse(datagram.data(), datagram.size(), ownRequest);
    FUZZ_CHECK(again && SameAck(*ack, *again));
    return 0;
}

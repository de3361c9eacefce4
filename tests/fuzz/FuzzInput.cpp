/*
 * Consumes the fuzz input from the front, each call advancing past the bytes it reads and
 * assembling numbers little-endian; text() and rest() copy raw bytes.
 */
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

uint64_t FuzzInput::bytes(size_t count)
{
    uint64_t value = 0;
    // Reading stops when the input runs out, leaving missing high bytes zero: bytes(4) over {0x01,
    // 0x02} gives 0x0201.
    for (size_t i = 0; i < count && size_ > 0; ++i, ++data_, --size_)
        value |= static_cast<uint64_t>(*data_) << (8 * i);
    return value;
}

uint8_t FuzzInput::byte()
{
    return static_cast<uint8_t>(bytes(1));
}

int32_t FuzzInput::int32()
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes(4)));
}

uint64_t FuzzInput::uint64()
{
    return bytes(8);
}

size_t FuzzInput::pick(size_t count)
{
    // Two bytes once count exceeds 255, so every value below count can come up.
    return static_cast<size_t>(bytes(count > 0xff ? 2 : 1) % count);
}

std::string FuzzInput::text(size_t maxLength)
{
    // The prefix byte is clipped to maxLength and to the bytes left.
    const size_t length = std::min<size_t>({byte(), maxLength, size_});
    std::string result(reinterpret_cast<const char*>(data_), length);
    data_ += length;
    size_ -= length;
    return result;
}

std::string FuzzInput::rest()
{
    std::string result(reinterpret_cast<const char*>(data_), size_);
    data_ += size_;
    size_ = 0;
    return result;
}

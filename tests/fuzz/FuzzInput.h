#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the bytes of one fuzz input as a sequence of choices. An exhausted input answers
// zero and empty texts, so every consumer ends after a bounded number of steps.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }

    uint8_t byte();
    bool flag() { return byte() & 1; }
    int32_t int32();
    uint64_t uint64();
    // A number below `count` (which must not be 0).
    size_t pick(size_t count);
    // A text of at most `maxLength` bytes, its length given by the byte before it.
    std::string text(size_t maxLength);
    // Everything not read yet.
    std::string rest();

private:
    uint64_t bytes(size_t count);

    const uint8_t* data_;
    size_t size_;
};

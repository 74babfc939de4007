/*
 * Builds a message by appending to one byte vector; the wider writes go through u8, low byte
 * first, so the result does not depend on the machine's byte order.
 */
#pragma once
// Little-endian bytes for the wire, with unsigned varints for counts and keys.
#include <cstdint>
#include <span>
#include <vector>

namespace net {

class ByteWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void varint(uint32_t v) {
        // Seven bits a byte, low ones first, the top bit meaning more follow: 300 becomes 0xAC
        // 0x02.
        while (v >= 0x80) {
            u8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<uint8_t>(v));
    }
    void raw(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void reserve(size_t n) { bytes_.reserve(n); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace net

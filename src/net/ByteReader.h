#pragma once
// Reads what ByteWriter wrote. Reading past the end, or a varint longer than five bytes, sets
// the reader failed and yields zeros from then on: a decoder checks ok() once at the end.
#include <cstdint>
#include <cstring>
#include <span>

namespace net {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t u8() {
        if (pos_ >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return bytes_[pos_++];
    }
    uint16_t u16() {
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    // Fills `out` whole, or fails and leaves it zero.
    void bytes(std::span<uint8_t> out) {
        if (bytes_.size() - pos_ < out.size()) {
            failed_ = true;
            return;
        }
        std::memcpy(out.data(), bytes_.data() + pos_, out.size());
        pos_ += out.size();
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t varint() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = u8();
            if (shift == 28 && (b & 0xf0)) break;
            v |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        failed_ = true;
        return 0;
    }
    // A count read from the wire, refused above `max` (so no decoder allocates on a lie).
    uint32_t count(uint32_t max) {
        const uint32_t n = varint();
        if (n > max) failed_ = true;
        return failed_ ? 0 : n;
    }
    void fail() { failed_ = true; }
    bool ok() const { return !failed_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace net

// Little-endian record I/O: 16-bit ints, 32-bit longs and IEEE doubles, field by
// field with no padding. Every record file of the system goes through these.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace le {

// Writers return false when the stream refused the bytes.
bool put_u8(std::FILE *f, std::uint8_t v);
bool put_i16(std::FILE *f, std::int16_t v);
bool put_u16(std::FILE *f, std::uint16_t v);
bool put_i32(std::FILE *f, std::int32_t v);
bool put_f64(std::FILE *f, double v);

// Readers return false at the end of the file or on a read error; the value is
// then left unchanged.
bool get_u8(std::FILE *f, std::uint8_t &v);
bool get_i16(std::FILE *f, std::int16_t &v);
bool get_u16(std::FILE *f, std::uint16_t &v);
bool get_i32(std::FILE *f, std::int32_t &v);
bool get_f64(std::FILE *f, double &v);

// The same encodings on memory, for code held in a buffer.
void store_u16(unsigned char *p, std::uint16_t v);
void store_i32(unsigned char *p, std::int32_t v);
void store_f64(unsigned char *p, double v);
// The loaders are here, inline, as the interpreter and the run-file reader
// take every operand and field through them. On a little-endian host a
// field is the value's own bytes, copied in one move.
inline std::uint16_t load_u16(const unsigned char *p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t u;
        std::memcpy(&u, p, sizeof u);
        return u;
    }
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::int16_t load_i16(const unsigned char *p) { return static_cast<std::int16_t>(load_u16(p)); }

inline std::int32_t load_i32(const unsigned char *p) {
    std::uint32_t u = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&u, p, sizeof u);
    } else {
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | p[i];
    }
    return static_cast<std::int32_t>(u);
}

inline double load_f64(const unsigned char *p) {
    std::uint64_t u = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&u, p, sizeof u);
    } else {
        for (int i = 7; i >= 0; --i)
            u = (u << 8) | p[i];
    }
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

} // namespace le

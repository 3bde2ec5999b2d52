// Little-endian record I/O (see lerecord.h).
#include "lerecord.h"

#include <cstring>

namespace le {

namespace {

// Writes n bytes in one call so a short write is seen as a failure.
bool put_bytes(std::FILE *f, const unsigned char *b, std::size_t n) {
    return std::fwrite(b, 1, n, f) == n;
}

bool get_bytes(std::FILE *f, unsigned char *b, std::size_t n) {
    return std::fread(b, 1, n, f) == n;
}

std::uint64_t bits_of(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

} // namespace

void store_u16(unsigned char *p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void store_i32(unsigned char *p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

void store_f64(unsigned char *p, double v) {
    std::uint64_t u = bits_of(v);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

bool put_u8(std::FILE *f, std::uint8_t v) { return put_bytes(f, &v, 1); }

bool put_i16(std::FILE *f, std::int16_t v) {
    return put_u16(f, static_cast<std::uint16_t>(v));
}

bool put_u16(std::FILE *f, std::uint16_t v) {
    unsigned char b[2];
    store_u16(b, v);
    return put_bytes(f, b, 2);
}

bool put_i32(std::FILE *f, std::int32_t v) {
    unsigned char b[4];
    store_i32(b, v);
    return put_bytes(f, b, 4);
}

bool put_f64(std::FILE *f, double v) {
    unsigned char b[8];
    store_f64(b, v);
    return put_bytes(f, b, 8);
}

bool get_u8(std::FILE *f, std::uint8_t &v) {
    return get_bytes(f, &v, 1);
}

bool get_i16(std::FILE *f, std::int16_t &v) {
    unsigned char b[2];
    if (!get_bytes(f, b, 2))
        return false;
    v = load_i16(b);
    return true;
}

bool get_u16(std::FILE *f, std::uint16_t &v) {
    unsigned char b[2];
    if (!get_bytes(f, b, 2))
        return false;
    v = load_u16(b);
    return true;
}

bool get_i32(std::FILE *f, std::int32_t &v) {
    unsigned char b[4];
    if (!get_bytes(f, b, 4))
        return false;
    v = load_i32(b);
    return true;
}

bool get_f64(std::FILE *f, double &v) {
    unsigned char b[8];
    if (!get_bytes(f, b, 8))
        return false;
    v = load_f64(b);
    return true;
}

} // namespace le

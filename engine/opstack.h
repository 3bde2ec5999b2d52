// The operand stack of the interpreter: its entry record and the buffer,
// which the run-file reader allocates once at start.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

// Entry types.
enum opstack_kind : std::uint8_t {
    OPS_VAR = 1,    // mapped variable number in Int
    OPS_TRUTH = 2,  // truth value; the truth is the confidence
    OPS_INT = 3,
    OPS_DOUBLE = 4,
    OPS_STRING = 5, // Char points at text the entry does not own
};

union opstack_data_type {
    double Double;
    std::int16_t Int;
    std::uint16_t Uint;
    const char *Char;
};

struct opstack_struct {
    std::uint8_t type = 0;
    std::uint8_t conf = 0;
    opstack_data_type data{};
};

// Entries at start.
constexpr long OPSTACK_START = 1000;

// Entry values of each kind.
inline opstack_data_type int_data(std::int16_t v) {
    opstack_data_type d{};
    d.Int = v;
    return d;
}

inline opstack_data_type double_data(double v) {
    opstack_data_type d{};
    d.Double = v;
    return d;
}

inline opstack_data_type text_data(const char *s) {
    opstack_data_type d{};
    d.Char = s;
    return d;
}

extern std::vector<opstack_struct> opstack_ptr; // capacity opstack_len
extern long opstack_len;
extern long opstack_pos; // height; 0 is empty

} // namespace orv

// The operand stack of the interpreter: its entry record, its buffer and
// its operations (opstack.cpp). The buffer, opstack_ptr of the engine's
// state, is set up by the run-file reader at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "check.h"

namespace orv {

// Entry types.
enum opstack_kind : std::uint8_t {
    OPS_VAR = 1,    // mapped variable number in Int
    OPS_TRUTH = 2,  // truth value; the truth is the confidence
    OPS_INT = 3,
    OPS_DOUBLE = 4,
    OPS_STRING = 5, // Char points at the entry's own copy of the text
};

union opstack_data_type {
    double Double;
    std::int16_t Int;
    std::uint16_t Uint;
    const char *Char;
};

// An entry. A string entry owns its text: a rule suspended with a
// variable's value on the stack keeps that value even when the variable is
// assigned again before the rule resumes. For OPS_STRING, data.Char always
// points at `text`, also after the entry is copied or moved.
struct opstack_struct {
    std::uint8_t type = 0;
    std::uint8_t conf = 0;
    opstack_data_type data{};
    std::string text;

    opstack_struct() = default;
    // A string entry copies the text data.Char points at (null is "").
    opstack_struct(std::uint8_t t, std::uint8_t c, opstack_data_type d) : type(t), conf(c), data(d) {
        if (type == OPS_STRING)
            text = data.Char != nullptr ? data.Char : "";
        repoint();
    }
    opstack_struct(const opstack_struct &o) : type(o.type), conf(o.conf), data(o.data), text(o.text) {
        repoint();
    }
    opstack_struct(opstack_struct &&o) noexcept
        : type(o.type), conf(o.conf), data(o.data), text(std::move(o.text)) {
        repoint();
    }
    opstack_struct &operator=(const opstack_struct &o) {
        if (this != &o) {
            type = o.type;
            conf = o.conf;
            data = o.data;
            text = o.text;
            repoint();
        }
        return *this;
    }
    opstack_struct &operator=(opstack_struct &&o) noexcept {
        if (this != &o) {
            type = o.type;
            conf = o.conf;
            data = o.data;
            text = std::move(o.text);
            repoint();
        }
        return *this;
    }

  private:
    void repoint() {
        if (type == OPS_STRING)
            data.Char = text.c_str();
    }
};

// Entries at start.
constexpr long OPSTACK_START = 1000;

// The operand stack's entries: size() of them are there to be used, but an
// entry is built only when it is first reached, so the room of a fresh
// stack is reserved and none of its memory is touched until pushes get
// there. Entries are never moved while the size stays: the room for all of
// them is reserved at once.
class opstack_buffer {
public:
    // Entries available.
    std::size_t size() const { return slots_; }

    // n fresh entries (every one empty).
    void assign(std::size_t n) {
        std::vector<opstack_struct>().swap(built_);
        built_.reserve(n);
        slots_ = n;
    }

    // n entries, the first ones keeping their contents.
    void resize(std::size_t n) {
        if (n < built_.size())
            built_.resize(n);
        built_.reserve(n);
        slots_ = n;
    }

    // No entries and no memory.
    void release() {
        std::vector<opstack_struct>().swap(built_);
        slots_ = 0;
    }

    // Entry k, k < size(); entries up to it are built when first reached.
    opstack_struct &operator[](std::size_t k) {
        ORV_CHECK(k < slots_);
        if (k >= built_.size())
            built_.resize(k + 1);
        return built_[k];
    }

    // As operator[], out_of_range beyond size().
    opstack_struct &at(std::size_t k) {
        if (k >= slots_)
            throw std::out_of_range("operand stack entry");
        return (*this)[k];
    }

private:
    std::vector<opstack_struct> built_; // the entries reached so far; capacity size()
    std::size_t slots_ = 0;
};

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

// The operand stack. An empty stack ends the program ("OpStack
// Underflow."), so does a push that cannot grow it.
void push_opstack(std::uint8_t type, opstack_data_type data, std::uint8_t conf);
std::uint8_t type_top_opstack();
std::uint8_t conf_top_opstack();
opstack_data_type data_top_opstack();
void pop_opstack();
void ri_clear_opstack();

// Most entries the stack grows to (its heights are kept in 16 bits).
constexpr long OPSTACK_MAX = 64000;
// Entries added when the stack is full.
constexpr long OPSTACK_GROWTH = 1000;

} // namespace orv

// The operand stack of the interpreter: pushes that grow it, reads and pops
// of its top entry, with the fatal ends of an empty or unbounded stack.
#include "opstack.h"

#include <new>

#include "check.h"
#include "interp.h"

namespace orv {

namespace {

// Ends the program when the stack is empty.
void need_entry() {
    if (ri_state.opstack_pos <= 0)
        report_internal_error("OpStack Underflow.");
}

// The top entry; a string entry's data always points at its own text.
opstack_struct &top() {
    need_entry();
    ORV_CHECK(static_cast<std::size_t>(ri_state.opstack_pos) <= ri_state.opstack_ptr.size());
    opstack_struct &e = ri_state.opstack_ptr[static_cast<std::size_t>(ri_state.opstack_pos - 1)];
    ORV_CHECK(e.type != OPS_STRING || e.data.Char == e.text.c_str());
    return e;
}

// Adds OPSTACK_GROWTH entries, keeping the contents; beyond OPSTACK_MAX or
// without memory the program ends.
void grow_opstack() {
    long len = static_cast<long>(ri_state.opstack_ptr.size()) + OPSTACK_GROWTH;
    if (len > OPSTACK_MAX)
        report_internal_error("OpStack Reallocation error");
    try {
        ri_state.opstack_ptr.resize(static_cast<std::size_t>(len));
    } catch (const std::bad_alloc &) {
        report_internal_error("OpStack Reallocation error");
    }
}

} // namespace

void push_opstack(std::uint8_t type, opstack_data_type data, std::uint8_t conf) {
    if (static_cast<std::size_t>(ri_state.opstack_pos) >= ri_state.opstack_ptr.size())
        grow_opstack();
    ORV_CHECK(ri_state.opstack_pos >= 0 &&
              static_cast<std::size_t>(ri_state.opstack_pos) < ri_state.opstack_ptr.size());
    // The entry is filled in place; a string entry takes its own copy of
    // the text (the copy is right even when the text is the entry's old one).
    opstack_struct &e = ri_state.opstack_ptr[static_cast<std::size_t>(ri_state.opstack_pos++)];
    e.type = type;
    e.conf = conf;
    if (type == OPS_STRING) {
        e.text = data.Char != nullptr ? data.Char : "";
        e.data.Char = e.text.c_str();
    } else {
        e.data = data;
    }
}

std::uint8_t type_top_opstack() { return top().type; }
std::uint8_t conf_top_opstack() { return top().conf; }
opstack_data_type data_top_opstack() { return top().data; }

void pop_opstack() {
    need_entry();
    --ri_state.opstack_pos;
}

void ri_clear_opstack() { ri_state.opstack_pos = 0; }

} // namespace orv

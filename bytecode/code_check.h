// The control flow of a rule base's code as the compiler produces it: every
// instruction decodes, every rule starts at an instruction, and every
// conditional jump goes forward to an instruction of its own rule. The
// linker and the engine's loader refuse code that breaks this, so that a
// damaged file can never send the interpreter round in a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disasm.h"

namespace ops {

// What is wrong with a conditional jump's target.
enum class jump_fault : std::uint8_t {
    none,
    backward,           // at or before the jump itself
    inside_instruction, // not the first byte of an instruction
    past_rule_end,      // at or behind the end of the jump's rule
};

// Where the instructions of one code begin, and where its rules end.
class code_layout {
public:
    // Decodes `code` instruction by instruction. `rule_starts` are the code
    // offsets at which the rules begin, in any order; a rule ends where the
    // next one begins, the last at the end of the code.
    code_layout(const unsigned char *code, std::size_t size, std::vector<std::int32_t> rule_starts);

    // The offset of the first instruction that does not decode, or -1.
    long bad_instruction() const { return bad_; }
    // True at the first byte of an instruction.
    bool starts_instruction(std::int64_t offset) const;
    // The end of the rule in which code offset `offset` lies.
    std::int64_t rule_end(long offset) const;
    // The fault of `jump`'s target, none for any target the compiler writes.
    jump_fault check_jump(const instruction &jump) const;
    // The first conditional jump whose target is faulty; its `info` is null
    // when every jump is sound.
    instruction first_bad_jump() const;

private:
    jump_fault fault_before(const instruction &jump, std::int64_t end) const;

    const unsigned char *code_;
    std::size_t size_;
    // A conditional jump: its offset and its target.
    struct jump_site {
        std::size_t pos;
        std::int32_t target;
    };

    std::vector<std::uint64_t> starts_;     // a bit per code byte: 1 at an instruction's first
    std::vector<std::int32_t> rule_starts_; // ascending
    std::vector<jump_site> jumps_;          // ascending
    long bad_ = -1;
};

// True for OP_IF_TRUE and OP_IF_FALSE.
bool is_jump(const opinfo &info);

} // namespace ops

// The checks of a code's instructions and jumps. The compiler emits a
// conditional jump with a placeholder and patches it with the offset of a
// later instruction of the same rule: the start of the next AND group or of
// the THEN part (an OR jump), or of the ELSE part (an AND jump). Rules lie
// back to back, so the instruction after the rule's last OP_END_RULE begins
// the next rule and no jump reaches it.
#include "code_check.h"

#include <algorithm>

namespace ops {

namespace {

// Bytes of the instruction each opcode byte begins (0: unassigned), and
// which are conditional jumps: the table's answers, looked up once.
struct opcode_sizes {
    std::uint8_t size[256] = {};
    bool jump[256] = {};
};

const opcode_sizes &sizes() {
    static const opcode_sizes table = [] {
        opcode_sizes t;
        for (const opinfo &info : instruction_table()) {
            t.size[info.code] = static_cast<std::uint8_t>(instruction_size(info));
            t.jump[info.code] = is_jump(info);
        }
        return t;
    }();
    return table;
}

} // namespace

// Walks the code once, marking the first byte of every instruction and
// noting where the conditional jumps are.
code_layout::code_layout(const unsigned char *code, std::size_t size,
                         std::vector<std::int32_t> rule_starts)
    : code_(code), size_(size), starts_(size, false), rule_starts_(std::move(rule_starts)) {
    std::sort(rule_starts_.begin(), rule_starts_.end());
    // An instruction decodes when its opcode is known and its operand's
    // bytes are there; the operand itself is not needed here.
    const opcode_sizes &op = sizes();
    for (std::size_t pos = 0; pos < size;) {
        const std::size_t n = op.size[code[pos]];
        if (n == 0 || size - pos < n) {
            bad_ = static_cast<long>(pos);
            return;
        }
        starts_[pos] = true;
        if (op.jump[code[pos]])
            jumps_.push_back(pos);
        pos += n;
    }
}

bool code_layout::starts_instruction(std::int64_t offset) const {
    return offset >= 0 && static_cast<std::uint64_t>(offset) < size_ &&
           starts_[static_cast<std::size_t>(offset)];
}

// The first rule start behind `offset`, or the end of the code.
std::int64_t code_layout::rule_end(long offset) const {
    auto next = std::upper_bound(rule_starts_.begin(), rule_starts_.end(), offset);
    return next == rule_starts_.end() ? static_cast<std::int64_t>(size_) : *next;
}

// Forward, onto an instruction, before the end of the jump's rule.
jump_fault code_layout::check_jump(const instruction &jump) const { return fault_before(jump, rule_end(jump.offset)); }

// The fault of `jump`'s target when its rule ends at `end`.
jump_fault code_layout::fault_before(const instruction &jump, std::int64_t end) const {
    std::int32_t target = jump.value.i;
    if (target <= jump.offset)
        return jump_fault::backward;
    if (target >= end)
        return jump_fault::past_rule_end;
    if (!starts_instruction(target))
        return jump_fault::inside_instruction;
    return jump_fault::none;
}

// Decodes the jumps again, in order, and checks each target. Jumps and
// rule starts both ascend, so the end of each jump's rule is found by
// moving on from the previous jump's.
instruction code_layout::first_bad_jump() const {
    auto next_start = rule_starts_.begin();
    for (std::size_t pos : jumps_) {
        instruction in;
        decode(code_, size_, pos, in);
        while (next_start != rule_starts_.end() && *next_start <= static_cast<std::int64_t>(pos))
            ++next_start;
        const std::int64_t end = next_start == rule_starts_.end() ? static_cast<std::int64_t>(size_) : *next_start;
        if (fault_before(in, end) != jump_fault::none)
            return in;
    }
    return instruction{};
}

bool is_jump(const opinfo &info) { return info.listing == listing_kind::jump; }

} // namespace ops

// The checks of a code's instructions and jumps. The compiler emits a
// conditional jump with a placeholder and patches it with the offset of a
// later instruction of the same rule: the start of the next AND group or of
// the THEN part (an OR jump), or of the ELSE part (an AND jump). Rules lie
// back to back, so the instruction after the rule's last OP_END_RULE begins
// the next rule and no jump reaches it.
#include "code_check.h"

#include <algorithm>

#include "lerecord.h"

namespace ops {

namespace {

// What the walk needs of each opcode byte, looked up once: the bytes of
// the instruction it begins (0: unassigned), whether it is a conditional
// jump, and its entry.
struct opcode_facts {
    std::uint8_t size[256] = {};
    bool jump[256] = {};
    const opinfo *info[256] = {};
};

const opcode_facts &facts() {
    static const opcode_facts table = [] {
        opcode_facts t;
        for (const opinfo &info : instruction_table()) {
            t.size[info.code] = static_cast<std::uint8_t>(instruction_size(info));
            t.jump[info.code] = is_jump(info);
            t.info[info.code] = &info;
        }
        return t;
    }();
    return table;
}

// An integer operand of `kind` at p.
std::int32_t integer_operand(operand_kind kind, const unsigned char *p) {
    switch (kind) {
    case operand_kind::u8: return *p;
    case operand_kind::i16: return le::load_i16(p);
    case operand_kind::u16: return le::load_u16(p);
    case operand_kind::i32: return le::load_i32(p);
    case operand_kind::none:
    case operand_kind::f64: break;
    }
    return 0;
}

constexpr std::size_t word_bits = 64;

} // namespace

// Walks the code once, marking the first byte of every instruction and
// noting where the conditional jumps are and where they go.
code_layout::code_layout(const unsigned char *code, std::size_t size,
                         std::vector<std::int32_t> rule_starts)
    : code_(code), size_(size), starts_((size + word_bits - 1) / word_bits, 0), rule_starts_(std::move(rule_starts)) {
    // The rules usually come in code order already.
    if (!std::is_sorted(rule_starts_.begin(), rule_starts_.end()))
        std::sort(rule_starts_.begin(), rule_starts_.end());
    // An instruction decodes when its opcode is known and its operand's
    // bytes are there.
    const opcode_facts &op = facts();
    for (std::size_t pos = 0; pos < size;) {
        const unsigned char c = code[pos];
        const std::size_t n = op.size[c];
        if (n == 0 || size - pos < n) {
            bad_ = static_cast<long>(pos);
            return;
        }
        starts_[pos / word_bits] |= std::uint64_t{1} << (pos % word_bits);
        if (op.jump[c])
            jumps_.push_back({pos, integer_operand(op.info[c]->operand, code + pos + 1)});
        pos += n;
    }
}

bool code_layout::starts_instruction(std::int64_t offset) const {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= size_)
        return false;
    const auto at = static_cast<std::size_t>(offset);
    return (starts_[at / word_bits] >> (at % word_bits)) & 1;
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

// Checks each jump's target, in order; the faulty jump is returned as its
// decoding gives it. Jumps and rule starts both ascend, so the end of each
// jump's rule is found by moving on from the previous jump's.
instruction code_layout::first_bad_jump() const {
    const opcode_facts &op = facts();
    auto next_start = rule_starts_.begin();
    for (const jump_site &j : jumps_) {
        instruction in;
        in.offset = static_cast<long>(j.pos);
        in.info = op.info[code_[j.pos]];
        in.value.i = j.target;
        while (next_start != rule_starts_.end() && *next_start <= static_cast<std::int64_t>(j.pos))
            ++next_start;
        const std::int64_t end = next_start == rule_starts_.end() ? static_cast<std::int64_t>(size_) : *next_start;
        if (fault_before(in, end) != jump_fault::none) {
            decode(code_, size_, j.pos, in);
            return in;
        }
    }
    return instruction{};
}

bool is_jump(const opinfo &info) { return info.listing == listing_kind::jump; }

} // namespace ops

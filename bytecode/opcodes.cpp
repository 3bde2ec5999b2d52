// The instruction table generated from ORV_OPCODES, and the operand encoding
// of the rule byte code.
#include "opcodes.h"

#include <array>
#include <iterator>

#include "lerecord.h"

namespace ops {

namespace {

using K = operand_kind;
using L = listing_kind;
constexpr bool stmt = true;
constexpr bool expr = false;

constexpr opinfo TABLE[] = {
#define ORV_OPCODE_ENTRY(name, code, operand, listing, role, effect) \
    {name, #name, K::operand, L::listing, role, effect},
    ORV_OPCODES(ORV_OPCODE_ENTRY)
#undef ORV_OPCODE_ENTRY
};

// The table must stay in code order with each code once.
constexpr bool in_code_order() {
    for (std::size_t i = 1; i < std::size(TABLE); ++i)
        if (TABLE[i - 1].code >= TABLE[i].code)
            return false;
    return true;
}
static_assert(in_code_order(), "ORV_OPCODES must list the codes in ascending order");

// A listing kind that shows the operand needs one of the matching width.
constexpr bool operands_fit_listings() {
    for (const opinfo &op : TABLE) {
        bool fits = false;
        switch (op.listing) {
        case L::plain: fits = op.operand == K::none; break;
        case L::number:
            fits = op.operand == K::u8 || op.operand == K::i16 || op.operand == K::u16;
            break;
        case L::real: fits = op.operand == K::f64; break;
        case L::offset_text:
        case L::text_offset:
        case L::jump: fits = op.operand == K::i32; break;
        case L::number_name: fits = op.operand == K::u16; break;
        }
        if (!fits)
            return false;
    }
    return true;
}
static_assert(operands_fit_listings(), "a listing kind does not match its operand");

constexpr dbms_opinfo DBMS_OPERATORS[] = {
#define ORV_DBMS_ENTRY(name, code) {code, #name},
    ORV_DBMS_OPERATORS(ORV_DBMS_ENTRY)
#undef ORV_DBMS_ENTRY
};

// Index from code to table entry, built once; 0xFF marks an unassigned code.
struct code_index {
    std::array<std::uint8_t, 256> slot{};
    constexpr code_index() {
        slot.fill(0xFF);
        for (std::size_t i = 0; i < std::size(TABLE); ++i)
            slot[TABLE[i].code] = static_cast<std::uint8_t>(i);
    }
};
constexpr code_index INDEX;

} // namespace

// Every instruction, in code order.
std::span<const opinfo> instruction_table() { return TABLE; }

// The code and listing name of a DBMS condition operator.
const dbms_opinfo &dbms_operator(dbms_op op) {
    return DBMS_OPERATORS[static_cast<std::size_t>(op)];
}

// The entry of `code`, or null when the code is unassigned.
const opinfo *lookup(int code) {
    if (code < 0 || code > 255 || INDEX.slot[static_cast<std::size_t>(code)] == 0xFF)
        return nullptr;
    return &TABLE[INDEX.slot[static_cast<std::size_t>(code)]];
}

// Bytes that an operand of `kind` occupies in the code.
std::size_t operand_size(operand_kind kind) {
    switch (kind) {
    case operand_kind::none: return 0;
    case operand_kind::u8: return 1;
    case operand_kind::i16:
    case operand_kind::u16: return 2;
    case operand_kind::i32: return 4;
    case operand_kind::f64: return 8;
    }
    return 0;
}

// Bytes of the opcode and its operand.
std::size_t instruction_size(const opinfo &info) { return 1 + operand_size(info.operand); }

// Writes the opcode byte, then the operand little-endian in its width.
bool write_instruction(std::FILE *f, const opinfo &info, const operand &value) {
    if (!le::put_u8(f, info.code))
        return false;
    switch (info.operand) {
    case operand_kind::none: return true;
    case operand_kind::u8: return le::put_u8(f, static_cast<std::uint8_t>(value.i));
    case operand_kind::i16: return le::put_i16(f, static_cast<std::int16_t>(value.i));
    case operand_kind::u16: return le::put_u16(f, static_cast<std::uint16_t>(value.i));
    case operand_kind::i32: return le::put_i32(f, value.i);
    case operand_kind::f64: return le::put_f64(f, value.d);
    }
    return false;
}

} // namespace ops

// The instruction table and the operand encoding of the rule byte code.
#include "optable.h"

#include <array>

#include "lerecord.h"

namespace ops {

namespace {

using K = operand_kind;
using L = listing_kind;
// Names for the last column of TABLE, which fills opinfo::stmt. The column answers only whether a
// conditional jump may follow the instruction, not whether it acts on something: OP_ASS and
// OP_CALL are EXPR, while OP_UNDEF is STMT.
constexpr bool STMT = true;
constexpr bool EXPR = false;

// The array length must be changed together with the rows: one row too many does not compile, but
// a missing one leaves a zeroed entry with code 0 and null texts. In each row the format has to
// agree with the listing kind, since offset_text passes the offset before the text and text_offset
// the reverse. The two jumps are listed as plain although they carry an i32 operand, so their four
// bytes are in the code while the listing shows fixed text.
constexpr std::array<opinfo, 68> TABLE{{
    {OP_VAR, "OP_VAR", K::u16, L::number, "%ld: OP_VAR %u\n", EXPR},
    {OP_INT, "OP_INT", K::i16, L::number, "%ld: OP_INT %d\n", EXPR},
    {OP_DOU, "OP_DOU", K::f64, L::real, "%ld: OP_DOU %lf\n", EXPR},
    {OP_STR, "OP_STR", K::i32, L::offset_text, "%ld: OP_STR %ld (`%s`)\n", EXPR},
    {OP_VAL, "OP_VAL", K::u16, L::number, "%ld: OP_VAL %u\n", EXPR},
    {OP_LT, "OP_LT", K::none, L::plain, "%ld: OP_LT\n", EXPR},
    {OP_GT, "OP_GT", K::none, L::plain, "%ld: OP_GT\n", EXPR},
    {OP_LE, "OP_LE", K::none, L::plain, "%ld: OP_LE\n", EXPR},
    {OP_GE, "OP_GE", K::none, L::plain, "%ld: OP_GE\n", EXPR},
    {OP_NE, "OP_NE", K::none, L::plain, "%ld: OP_NE\n", EXPR},
    {OP_EQ, "OP_EQ", K::none, L::plain, "%ld: OP_EQ\n", EXPR},
    {OP_IS, "OP_IS", K::none, L::plain, "%ld: OP_IS\n", EXPR},
    {OP_CT, "OP_CT", K::none, L::plain, "%ld: OP_CT\n", EXPR},
    {OP_ASS, "OP_ASS", K::u8, L::number, "%ld: OP_ASS %d\n", EXPR},
    {OP_UNDEF, "OP_UNDEF", K::u16, L::number, "%ld: OP_UNDEF %u\n", STMT},
    {OP_POW, "OP_POW", K::none, L::plain, "%ld: OP_POW\n", EXPR},
    {OP_MUL, "OP_MUL", K::none, L::plain, "%ld: OP_MUL\n", EXPR},
    {OP_DIV, "OP_DIV", K::none, L::plain, "%ld: OP_DIV\n", EXPR},
    {OP_ADD, "OP_ADD", K::none, L::plain, "%ld: OP_ADD\n", EXPR},
    {OP_SUB, "OP_SUB", K::none, L::plain, "%ld: OP_SUB\n", EXPR},
    {OP_SIN, "OP_SIN", K::none, L::plain, "%ld: OP_SIN\n", EXPR},
    {OP_COS, "OP_COS", K::none, L::plain, "%ld: OP_COS\n", EXPR},
    {OP_TAN, "OP_TAN", K::none, L::plain, "%ld: OP_TAN\n", EXPR},
    {OP_ABS, "OP_ABS", K::none, L::plain, "%ld: OP_ABS\n", EXPR},
    {OP_NEG, "OP_NEG", K::none, L::plain, "%ld: OP_NEG\n", EXPR},
    {OP_CONF, "OP_CONF", K::u8, L::number, "%ld: OP_CONF %d\n", STMT},
    {OP_THRESH, "OP_THRESH", K::u8, L::number, "%ld: OP_THRESH %d\n", STMT},
    {OP_CHK_CONF, "OP_CHK_CONF", K::u8, L::number, "%ld: OP_CHK_CONF %d\n", EXPR},
    {OP_VAR_CONF, "OP_VAR_CONF", K::u16, L::number, "%ld: OP_VAR_CONF %d\n", EXPR},
    {OP_IS_DEF, "OP_IS_DEF", K::u16, L::number, "%ld: OP_IS_DEF %d\n", EXPR},
    {OP_ASK, "OP_ASK", K::u16, L::number, "%ld: OP_ASK %u\n", STMT},
    {OP_FALSE, "OP_FALSE", K::none, L::plain, "%ld: OP_FALSE\n", EXPR},
    {OP_TRUE, "OP_TRUE", K::none, L::plain, "%ld: OP_TRUE\n", EXPR},
    {OP_REVERSE, "OP_REVERSE", K::none, L::plain, "%ld: OP_REVERSE\n", EXPR},
    {OP_IF_TRUE, "OP_IF_TRUE", K::i32, L::plain, "%ld: OP_IF_TRUE -1 (to be back patched later)\n", EXPR},
    {OP_IF_FALSE, "OP_IF_FALSE", K::i32, L::plain, "%ld: OP_IF_FALSE -1 (to be back patched later)\n", EXPR},
    {OP_END_ANT, "OP_END_ANT", K::none, L::plain, "%ld: OP_END_ANT\n", EXPR},
    {OP_STOP, "OP_STOP", K::none, L::plain, "%ld: OP_STOP\n", STMT},
    {OP_RESTART, "OP_RESTART", K::none, L::plain, "%ld: OP_RESTART\n", STMT},
    {OP_LOAD, "OP_LOAD", K::i32, L::offset_text, "%ld: OP_LOAD %ld (`%s`)\n", STMT},
    {OP_RUN, "OP_RUN", K::i32, L::text_offset, "%ld: OP_RUN `%s`(%ld)\n", STMT},
    {OP_DISPLAY, "OP_DISPLAY", K::u16, L::number_name, "%ld: OP_DISPLAY %d (`%s`)\n", STMT},
    {OP_READ, "OP_READ", K::i32, L::text_offset, "%ld: OP_READ `%s`(%ld)\n", STMT},
    {OP_WRITE, "OP_WRITE", K::i32, L::text_offset, "%ld: OP_WRITE `%s`(%ld)\n", STMT},
    {OP_CALL, "OP_CALL", K::i32, L::text_offset, "%ld: OP_CALL `%s`(%ld)\n", EXPR},
    {OP_END_RULE, "OP_END_RULE", K::none, L::plain, "%ld: OP_END_RULE\n", EXPR},
    {OP_LNUM, "OP_LNUM", K::u16, L::number, "%ld: OP_LNUM %u\n", EXPR},
    {OP_FDEL_FBASE, "OP_FDEL_FBASE", K::none, L::plain, "%ld: OP_FDEL_FBASE\n", STMT},
    {OP_DBMS, "OP_DBMS", K::i32, L::text_offset, "%ld: OP_DBMS `%s`(%ld)\n", STMT},
    {OP_SHOW, "OP_SHOW", K::i32, L::text_offset, "%ld: OP_SHOW `%s`(%ld)\n", STMT},
    {OP_FCREATE_FRAME, "OP_FCREATE_FRAME", K::none, L::plain, "%ld: OP_FCREATE_FRAME\n", STMT},
    {OP_FADD_ATTR, "OP_FADD_ATTR", K::none, L::plain, "%ld: OP_FADD_ATTR\n", STMT},
    {OP_FINSERT_VAL, "OP_FINSERT_VAL", K::none, L::plain, "%ld: OP_FINSERT_VAL\n", STMT},
    {OP_FDEL_FRAME, "OP_FDEL_FRAME", K::none, L::plain, "%ld: OP_FDEL_FRAME\n", STMT},
    {OP_FDEL_ATTR, "OP_FDEL_ATTR", K::none, L::plain, "%ld: OP_FDEL_ATTR\n", STMT},
    {OP_FDEL_POS, "OP_FDEL_POS", K::none, L::plain, "%ld: OP_FDEL_POS\n", STMT},
    {OP_FDEL_VAL, "OP_FDEL_VAL", K::none, L::plain, "%ld: OP_FDEL_VAL\n", STMT},
    {OP_FMOD_POS, "OP_FMOD_POS", K::none, L::plain, "%ld: OP_FMOD_POS\n", STMT},
    {OP_FDUPLICATE, "OP_FDUPLICATE", K::none, L::plain, "%ld: OP_FDUPLICATE\n", STMT},
    {OP_FRAME_GET, "OP_FRAME_GET", K::none, L::plain, "%ld: OP_FRAME_GET\n", EXPR},
    {OP_FEXIST_FRAME, "OP_FEXIST_FRAME", K::none, L::plain, "%ld: OP_FEXIST_FRAME\n", EXPR},
    {OP_FEXIST_ATTR, "OP_FEXIST_ATTR", K::none, L::plain, "%ld: OP_FEXIST_ATTR\n", EXPR},
    {OP_FEXIST_POS, "OP_FEXIST_POS", K::none, L::plain, "%ld: OP_FEXIST_POS\n", EXPR},
    {OP_FEXIST_FBASE, "OP_FEXIST_FBASE", K::none, L::plain, "%ld: OP_FEXIST_FBASE\n", EXPR},
    {OP_FSELECT_FBASE, "OP_FSELECT_FBASE", K::none, L::plain, "%ld: OP_FSELECT_FBASE\n", STMT},
    {OP_FLOAD_FBASE, "OP_FLOAD_FBASE", K::none, L::plain, "%ld: OP_FLOAD_FBASE\n", STMT},
    {OP_FSAVE_FBASE, "OP_FSAVE_FBASE", K::none, L::plain, "%ld: OP_FSAVE_FBASE\n", STMT},
    {OP_FCREATE_FBASE, "OP_FCREATE_FBASE", K::none, L::plain, "%ld: OP_FCREATE_FBASE\n", STMT},
}};

// Index from code to table entry, built once; 0xFF marks an unassigned code.
struct code_index {
    // Holds row positions of TABLE, indexed by opcode. One byte is enough while the table has at
    // most 255 rows, because position 0xFF is taken by the marker.
    std::array<std::uint8_t, 256> slot{};
    // The marker goes in before the rows are entered. Zero could not serve as the marker, as it is
    // the position of OP_VAR, and every unassigned code would then be found as that instruction.
    constexpr code_index() {
        slot.fill(0xFF);
        // OP_LT, code 20, is the sixth row, so slot[20] becomes 5, while slots 15 to 19 keep the
        // marker. If two rows shared a code, the later one would win.
        for (std::size_t i = 0; i < TABLE.size(); ++i)
            slot[TABLE[i].code] = static_cast<std::uint8_t>(i);
    }
};
// Computed at compile time, so lookups work even during the initialization of other static
// objects. It must stay below TABLE, which its constructor reads.
constexpr code_index INDEX;

} // namespace

// Every instruction, in code order.
std::span<const opinfo> instruction_table() { return TABLE; }

// The entry of `code`, or null when the code is unassigned.
const opinfo *lookup(int code) {
    // The range tests come first because they guard the array access. Taking an int lets a caller
    // pass a negative value such as EOF and get null.
    if (code < 0 || code > 255 || INDEX.slot[static_cast<std::size_t>(code)] == 0xFF)
        return nullptr;
    // Points into the static table, so the entry stays valid for the whole run and is not the
    // caller's to free.
    return &TABLE[INDEX.slot[static_cast<std::size_t>(code)]];
}

// Bytes that an operand of `kind` occupies in the code.
std::size_t operand_size(operand_kind kind) {
    // These widths must match what write_instruction puts out for the same kind, or computed code
    // offsets drift away from the bytes written.
    switch (kind) {
    case operand_kind::none: return 0;
    case operand_kind::u8: return 1;
    case operand_kind::i16:
    case operand_kind::u16: return 2;
    // With the opcode byte this makes a jump five bytes long: one at offset 40 has its target in
    // 41 to 44, and the next instruction starts at 45. This is why the parser's jump lists record
    // the code position plus 1.
    case operand_kind::i32: return 4;
    case operand_kind::f64: return 8;
    }
    return 0;
}

// Bytes of the opcode and its operand.
std::size_t instruction_size(const opinfo &info) { return 1 + operand_size(info.operand); }

// Writes the opcode byte, then the operand little-endian in its width.
bool write_instruction(std::FILE *f, const opinfo &info, const operand &value) {
    // If the operand fails after this byte went out, the opcode remains in the stream, so a false
    // result does not mean that nothing was written.
    if (!le::put_u8(f, info.code))
        return false;
    // The table row, not the caller, decides the width and which member of `value` is used; the
    // other member is ignored.
    switch (info.operand) {
    case operand_kind::none: return true;
    // The cast keeps the low 8 bits without complaint, so 300 would be written as 44. Range checks
    // belong before this call.
    case operand_kind::u8: return le::put_u8(f, static_cast<std::uint8_t>(value.i));
    case operand_kind::i16: return le::put_i16(f, static_cast<std::int16_t>(value.i));
    // Wraps in the same way at 65536: 70000 would be written as 4464.
    case operand_kind::u16: return le::put_u16(f, static_cast<std::uint16_t>(value.i));
    case operand_kind::i32: return le::put_i32(f, value.i);
    // Reads `d` alone; an operand with only `i` set writes 0.0 here.
    case operand_kind::f64: return le::put_f64(f, value.d);
    }
    return false;
}

} // namespace ops

// The instruction set of the rule byte code: one table of codes, mnemonics,
// operand kinds and listing formats. The compiler's emitters and listing, the
// disassembler, the run-file linker and the engine's dispatch all read it, so
// no code or format is written down twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace ops {

enum opcode : std::uint8_t {
    OP_VAR = 10,
    OP_INT = 11,
    OP_DOU = 12,
    OP_STR = 13,
    OP_VAL = 14,
    OP_LT = 20,
    OP_GT = 21,
    OP_LE = 22,
    OP_GE = 23,
    OP_NE = 24,
    OP_EQ = 25,
    OP_IS = 26,
    OP_CT = 27,
    OP_ASS = 30,
    OP_UNDEF = 31,
    OP_POW = 40,
    OP_MUL = 41,
    OP_DIV = 42,
    OP_ADD = 43,
    OP_SUB = 44,
    OP_SIN = 45,
    OP_COS = 46,
    OP_TAN = 47,
    OP_ABS = 48,
    OP_NEG = 49,
    OP_CONF = 60,
    OP_THRESH = 61,
    OP_CHK_CONF = 62,
    OP_VAR_CONF = 63,
    OP_IS_DEF = 64,
    OP_ASK = 65,
    OP_FALSE = 70,
    OP_TRUE = 71,
    OP_REVERSE = 72,
    OP_IF_TRUE = 80,
    OP_IF_FALSE = 81,
    OP_END_ANT = 82,
    OP_STOP = 90,
    OP_RESTART = 91,
    OP_LOAD = 92,
    OP_RUN = 93,
    OP_DISPLAY = 94,
    OP_READ = 95,
    OP_WRITE = 96,
    OP_CALL = 97,
    OP_END_RULE = 100,
    OP_LNUM = 101,
    OP_FDEL_FBASE = 105,
    OP_DBMS = 106,
    OP_SHOW = 107,
    OP_FCREATE_FRAME = 110,
    OP_FADD_ATTR = 111,
    OP_FINSERT_VAL = 112,
    OP_FDEL_FRAME = 113,
    OP_FDEL_ATTR = 114,
    OP_FDEL_POS = 115,
    OP_FDEL_VAL = 116,
    OP_FMOD_POS = 117,
    OP_FDUPLICATE = 118,
    OP_FRAME_GET = 119,
    OP_FEXIST_FRAME = 120,
    OP_FEXIST_ATTR = 121,
    OP_FEXIST_POS = 122,
    OP_FEXIST_FBASE = 123,
    OP_FSELECT_FBASE = 124,
    OP_FLOAD_FBASE = 125,
    OP_FSAVE_FBASE = 126,
    OP_FCREATE_FBASE = 127,
};

// Small codes that travel as OP_INT operands: the DBMS condition operators
// and the frame attribute types of OP_FADD_ATTR.
enum int_code : std::int16_t {
    DB_LESS = 2,
    DB_MORE = 3,
    DB_EQUAL = 4,
    DB_LESS_OR_EQUAL = 5,
    DB_MORE_OR_EQUAL = 6,
    DB_NOT_EQUAL = 7,
    FATTR_INTEGER = 3,
    FATTR_DOUBLE = 4,
    FATTR_STRING = 5,
};

// The operand that follows the opcode byte, little-endian, no padding.
enum class operand_kind : std::uint8_t { none, u8, i16, u16, i32, f64 };

// What the listing line prints after the instruction's code offset.
enum class listing_kind : std::uint8_t {
    plain,       // nothing (the jumps print their placeholder as fixed text)
    number,      // the integer operand
    real,        // the double operand
    offset_text, // the string offset, then its text
    text_offset, // the text, then its string offset
    number_name, // the display number, then the display's name
};

struct opinfo {
    std::uint8_t code;
    const char *name;
    operand_kind operand;
    listing_kind listing;
    const char *format; // printf format; its first argument is the code offset (long)
    bool stmt;          // a statement instruction: no conditional jump may follow it
};

// An operand value: integers of every width in `i`, a double in `d`.
struct operand {
    std::int32_t i = 0;
    double d = 0.0;
};

// Every instruction, in code order.
std::span<const opinfo> instruction_table();

// The entry of `code`, or null for an unassigned code.
const opinfo *lookup(int code);

// Bytes of an operand of the given kind, and of a whole instruction.
std::size_t operand_size(operand_kind kind);
std::size_t instruction_size(const opinfo &info);

// Writes the opcode and its operand to `f`; false when the stream refused them.
bool write_instruction(std::FILE *f, const opinfo &info, const operand &value);

} // namespace ops

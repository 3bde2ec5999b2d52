// The expression code of the synthesiser: a postfix program per expression,
// one opcode byte and its inline operand. MLD_OPCODES lists every
// instruction once; the emitters, the listing lines, the disassembler and
// the evaluator all read the table made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// X(enumerator, mnemonic, code, operand, stack effect)
//   operand: none; i16 a little-endian 16-bit integer; f64 a little-endian
//   IEEE double; text its characters and a zero byte
#define MLD_OPCODES(X)                                                                            \
    X(OP_INT,   "OP_INT",  11, i16,  "pushes the integer n")                                      \
    X(OP_DOU,   "OP_DOU",  12, f64,  "pushes the double n")                                       \
    X(OP_STR,   "OP_STR",  13, text, "pushes the text")                                           \
    X(OP_VAL,   "OP_VAL",  14, text, "pushes the value of the name or system.attribute path")     \
    X(OP_POW,   "OP_POW",  40, none, "pops a b; pushes a ^ b")                                    \
    X(OP_MUL,   "OP_MUL",  41, none, "pops a b; pushes a * b")                                    \
    X(OP_DIV,   "OP_DIV",  42, none, "pops a b; pushes a / b")                                    \
    X(OP_ADD,   "OP_ADD",  43, none, "pops a b; pushes a + b")                                    \
    X(OP_SUB,   "OP_SUB",  44, none, "pops a b; pushes a - b")                                    \
    X(OP_SIN,   "OP_SIN",  45, none, "pops a; pushes sin a")                                      \
    X(OP_COS,   "OP_COS",  46, none, "pops a; pushes cos a")                                      \
    X(OP_TAN,   "OP_TAN",  47, none, "pops a; pushes tan a")                                      \
    X(OP_ABS,   "OP_ABS",  48, none, "pops a; pushes |a|")                                        \
    X(OP_NEG,   "OP_NEG",  49, none, "pops a; pushes -a")                                         \
    X(OP_END,   "OP_END",  50, none, "ends the expression; its result is the top")                \
    X(OP_PATH,  "OP_PATH", 51, text, "pushes the value of system[variable].attribute")            \
    X(OP_CUR,   "OP_CUR",  52, text, "pushes the current index of the system's REPEAT rule")      \
    X(OP_MAX,   "OP_MAX",  53, text, "pushes the last index of the system's REPEAT rule")         \
    X(OP_MIN,   "OP_MIN",  54, text, "pushes the first index of the system's REPEAT rule")        \
    X(OP_TRUE,  "TRUE",    55, none, "pushes true")                                               \
    X(OP_FALSE, "FALSE",   56, none, "pushes false")                                              \
    X(OP_MOD,   "OP_MOD",  57, none, "pops a b; pushes a % b")

namespace mld {

enum opcode : std::uint8_t {
#define MLD_OPCODE_ENUM(name, mnemonic, code, operand, effect) name = code,
    MLD_OPCODES(MLD_OPCODE_ENUM)
#undef MLD_OPCODE_ENUM
};

enum class operand_kind : std::uint8_t { none, i16, f64, text };

// The texts are held in the entry, so that the table is constant data
// without relocations.
struct opinfo {
    std::uint8_t code;
    char name[12]; // the mnemonic of the listing
    operand_kind operand;
    char effect[72];
};

// Every instruction, in code order.
std::span<const opinfo> instruction_table();
// The entry of `code`, or null for an unassigned code.
const opinfo *lookup(int code);
const opinfo &info_of(opcode code);

// An operand as decoded or to be written.
struct operand {
    std::int16_t i = 0;
    double d = 0.0;
    std::string text;
};

// The listing line of one instruction at code offset `offset`, its line end
// included: "%ld: OP_INT %d", "%ld: OP_DOU %lf", "%ld: OP_STR %s " and
// "%ld: <mnemonic> %s" for the other texts, the mnemonic alone otherwise.
std::string listing_line(const opinfo &info, long offset, const operand &value);

// One instruction read from code.
struct instruction {
    long offset = 0;
    const opinfo *info = nullptr; // null: no instruction here (bad code or cut off)
    operand value;
    std::size_t size = 0; // bytes of opcode and operand
};

// Decodes the instruction at `offset` of `size` bytes of code.
instruction decode(const unsigned char *code, std::size_t size, std::size_t offset);

// The listing lines of the whole code, instruction by instruction; stops with
// a line "%ld: ?" at the first byte that does not decode.
std::string disassemble(const unsigned char *code, std::size_t size);

} // namespace mld

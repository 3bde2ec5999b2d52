// The instruction set of the rule byte code. ORV_OPCODES lists every
// instruction once; the opcode enum, the mnemonics, the operand kinds and the
// listing forms are generated from it, and the compiler's emitters and
// listing, the disassembler, the linker's checks and the engine's dispatch
// all read the resulting table, so no code or mnemonic is written twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// X(mnemonic, code, operand, listing, role, stack effect)
//   operand: the bytes behind the opcode (operand_kind); n below is its value
//   listing: what the listing line shows after the mnemonic (listing_kind)
//   role:    stmt for a statement, after which no conditional jump is emitted
//   effect:  what the instruction pops (bottom to top) and pushes
// "names" stands for the strings s1..sk followed by the integer k; "ref" is
// a variable reference, "truth" a truth value.
#define ORV_OPCODES(X)                                                                            \
    X(OP_VAR,           10, u16,  number,      expr, "pushes a reference to variable n")          \
    X(OP_INT,           11, i16,  number,      expr, "pushes the integer n")                      \
    X(OP_DOU,           12, f64,  real,        expr, "pushes the double n")                       \
    X(OP_STR,           13, i32,  offset_text, expr, "pushes the string at string offset n")      \
    X(OP_VAL,           14, u16,  number,      expr, "pushes variable n's value; "                \
                                                     "suspends the rule while it is undefined")   \
    X(OP_LT,            20, none, plain,       expr, "pops a b; pushes truth a < b")              \
    X(OP_GT,            21, none, plain,       expr, "pops a b; pushes truth a > b")              \
    X(OP_LE,            22, none, plain,       expr, "pops a b; pushes truth a <= b")             \
    X(OP_GE,            23, none, plain,       expr, "pops a b; pushes truth a >= b")             \
    X(OP_NE,            24, none, plain,       expr, "pops a b; pushes truth a != b")             \
    X(OP_EQ,            25, none, plain,       expr, "pops a b; pushes truth a == b")             \
    X(OP_IS,            26, none, plain,       expr, "pops s t; pushes truth s IS t")             \
    X(OP_CT,            27, none, plain,       expr, "pops names ref; pushes truth: the GROUP "   \
                                                     "holds every name")                          \
    X(OP_ASS,           30, u8,   number,      expr, "pops value ref (a GROUP: names ref); "      \
                                                     "assigns with confidence factor n")          \
    X(OP_UNDEF,         31, u16,  number,      stmt, "undefines variable n")                      \
    X(OP_POW,           40, none, plain,       expr, "pops a b; pushes a ^ b")                    \
    X(OP_MUL,           41, none, plain,       expr, "pops a b; pushes a * b")                    \
    X(OP_DIV,           42, none, plain,       expr, "pops a b; pushes a / b")                    \
    X(OP_ADD,           43, none, plain,       expr, "pops a b; pushes a + b")                    \
    X(OP_SUB,           44, none, plain,       expr, "pops a b; pushes a - b")                    \
    X(OP_SIN,           45, none, plain,       expr, "pops a; pushes sin a")                      \
    X(OP_COS,           46, none, plain,       expr, "pops a; pushes cos a")                      \
    X(OP_TAN,           47, none, plain,       expr, "pops a; pushes tan a")                      \
    X(OP_ABS,           48, none, plain,       expr, "pops a; pushes |a|")                        \
    X(OP_NEG,           49, none, plain,       expr, "pops a; pushes -a")                         \
    X(OP_CONF,          60, u8,   number,      stmt, "confidence handling on (n 1) or off (n 0)") \
    X(OP_THRESH,        61, u8,   number,      stmt, "threshold := n")                            \
    X(OP_CHK_CONF,      62, u8,   number,      expr, "pops truth t; pushes truth 0 when t < n, "  \
                                                     "else 100 (confidence on)")                  \
    X(OP_VAR_CONF,      63, u16,  number,      expr, "pushes variable n's confidence")            \
    X(OP_IS_DEF,        64, u16,  number,      expr, "pushes truth: variable n is defined")       \
    X(OP_ASK,           65, u16,  number,      stmt, "asks the user for variable n if undefined") \
    X(OP_FALSE,         70, none, plain,       expr, "pushes truth 0")                            \
    X(OP_TRUE,          71, none, plain,       expr, "pushes truth 100")                          \
    X(OP_REVERSE,       72, none, plain,       expr, "pops truth t; pushes truth 100 - t")        \
    X(OP_IF_TRUE,       80, i32,  jump,        expr, "pops truth t; jumps to code offset n "      \
                                                     "when t holds (OR)")                         \
    X(OP_IF_FALSE,      81, i32,  jump,        expr, "pops truth t; jumps to code offset n "      \
                                                     "when t fails (AND, to the ELSE part)")      \
    X(OP_END_ANT,       82, none, plain,       expr, "ends the IF part")                          \
    X(OP_STOP,          90, none, plain,       stmt, "ends the consultation")                     \
    X(OP_RESTART,       91, none, plain,       stmt, "starts the consultation again")             \
    X(OP_LOAD,          92, i32,  offset_text, stmt, "switches to the rule base named at "        \
                                                     "string offset n")                           \
    X(OP_RUN,           93, i32,  text_offset, stmt, "runs the command line at string offset n")  \
    X(OP_DISPLAY,       94, u16,  number_name, stmt, "shows display n")                           \
    X(OP_READ,          95, i32,  text_offset, stmt, "pops ref1..refk k; reads the variables "    \
                                                     "from file n")                               \
    X(OP_WRITE,         96, i32,  text_offset, stmt, "pops x1..xj j names; appends them to "      \
                                                     "file n")                                    \
    X(OP_CALL,          97, i32,  text_offset, expr, "pops a1..ak k; pushes the result of user "  \
                                                     "function n")                                \
    X(OP_END_RULE,     100, none, plain,       expr, "ends a THEN or ELSE part")                  \
    X(OP_LNUM,         101, u16,  number,      expr, "starts a statement of source line n")       \
    X(OP_FDEL_FBASE,   105, none, plain,       stmt, "pops names; deletes those frame bases")     \
    X(OP_DBMS,         106, i32,  text_offset, stmt, "pops (value code attr)1..j j ref1..refk "   \
                                                     "k; retrieves a tuple of relation n")        \
    X(OP_SHOW,         107, i32,  text_offset, stmt, "shows the picture file n")                  \
    X(OP_FCREATE_FRAME,110, none, plain,       stmt, "pops names; creates those frames")          \
    X(OP_FADD_ATTR,    111, none, plain,       stmt, "pops frame a1..ak k type; adds the "        \
                                                     "attributes")                                \
    X(OP_FINSERT_VAL,  112, none, plain,       stmt, "pops frame attr pos value; inserts it")     \
    X(OP_FDEL_FRAME,   113, none, plain,       stmt, "pops names; deletes those frames")          \
    X(OP_FDEL_ATTR,    114, none, plain,       stmt, "pops frame a1..ak k; deletes the "          \
                                                     "attributes")                                \
    X(OP_FDEL_POS,     115, none, plain,       stmt, "pops frame attr pos; deletes that value")   \
    X(OP_FDEL_VAL,     116, none, plain,       stmt, "pops frame attr value; deletes the value")  \
    X(OP_FMOD_POS,     117, none, plain,       stmt, "pops frame attr pos value; replaces the "   \
                                                     "value there")                               \
    X(OP_FDUPLICATE,   118, none, plain,       stmt, "pops frame i j; does nothing")              \
    X(OP_FRAME_GET,    119, none, plain,       expr, "pops frame attr pos; pushes that value")    \
    X(OP_FEXIST_FRAME, 120, none, plain,       expr, "pops names; pushes truth: all frames exist")\
    X(OP_FEXIST_ATTR,  121, none, plain,       expr, "pops frame a1..ak k; pushes truth: all "    \
                                                     "attributes exist")                          \
    X(OP_FEXIST_POS,   122, none, plain,       expr, "pops frame attr pos; pushes truth: the "    \
                                                     "position exists")                           \
    X(OP_FEXIST_FBASE, 123, none, plain,       expr, "pops names; pushes truth: all frame bases " \
                                                     "exist")                                     \
    X(OP_FSELECT_FBASE,124, none, plain,       stmt, "pops a name; selects that frame base")      \
    X(OP_FLOAD_FBASE,  125, none, plain,       stmt, "pops names; loads those frame bases")       \
    X(OP_FSAVE_FBASE,  126, none, plain,       stmt, "pops names; saves those frame bases")       \
    X(OP_FCREATE_FBASE,127, none, plain,       stmt, "pops names; creates those frame bases")

// The DBMS condition operators, which travel as OP_INT operands: X(name,
// code). The listing shows the name in place of the OP_INT line; IS shares
// EQUAL's code.
#define ORV_DBMS_OPERATORS(X)                                                                     \
    X(LESS, 2) X(MORE, 3) X(EQUAL, 4) X(LESS_OR_EQUAL, 5) X(MORE_OR_EQUAL, 6) X(NOT_EQUAL, 7)     \
    X(IS, 4)

namespace ops {

enum opcode : std::uint8_t {
#define ORV_OPCODE_ENUM(name, code, operand, listing, role, effect) name = code,
    ORV_OPCODES(ORV_OPCODE_ENUM)
#undef ORV_OPCODE_ENUM
};

// The frame attribute types of OP_FADD_ATTR, which travel as OP_INT operands.
enum int_code : std::int16_t {
    FATTR_INTEGER = 3,
    FATTR_DOUBLE = 4,
    FATTR_STRING = 5,
};

// A DBMS condition operator, in the order of ORV_DBMS_OPERATORS.
enum class dbms_op : std::uint8_t {
#define ORV_DBMS_ENUM(name, code) name,
    ORV_DBMS_OPERATORS(ORV_DBMS_ENUM)
#undef ORV_DBMS_ENUM
};

struct dbms_opinfo {
    std::int16_t code; // the OP_INT operand
    const char *name;  // what the listing shows
};

// The code and listing name of a DBMS condition operator.
const dbms_opinfo &dbms_operator(dbms_op op);

// The operand that follows the opcode byte, little-endian, no padding.
enum class operand_kind : std::uint8_t { none, u8, i16, u16, i32, f64 };

// What the listing line shows after the code offset and the mnemonic.
enum class listing_kind : std::uint8_t {
    plain,       // nothing
    number,      // the integer operand
    real,        // the double operand
    offset_text, // the string offset, then its text
    text_offset, // the text, then its string offset
    number_name, // the display number, then the display's name
    jump,        // the placeholder target -1, to be back patched
};

struct opinfo {
    std::uint8_t code;
    const char *name;
    operand_kind operand;
    listing_kind listing;
    bool stmt;          // a statement instruction: no conditional jump may follow it
    const char *effect; // its effect on the operand stack, for readers of the table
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

// Listing lines of the rule byte code: the formatter the compiler's "-v"
// listing writes with, and a disassembler that turns code bytes back into the
// same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "opcodes.h"

namespace ops {

// One instruction read from code.
struct instruction {
    long offset = 0; // code offset of the opcode byte
    const opinfo *info = nullptr;
    operand value;
};

// The listing line of one instruction at code offset `offset`: the offset,
// the mnemonic and what its listing kind shows. `text` is the text of a
// string operand or the name of a display (unused by other kinds).
std::string listing_line(const opinfo &info, long offset, const operand &value,
                         const char *text = "");

// The listing line of the OP_INT that carries a DBMS condition operator: the
// offset and the operator's name.
std::string dbms_listing_line(dbms_op op, long offset);

// Reads the instruction at `pos` of `code` (`size` bytes). False for an
// unassigned opcode or an operand cut off by the end of the code.
bool decode(const unsigned char *code, std::size_t size, std::size_t pos, instruction &out);

// Names the text behind a string offset or a display number.
using name_lookup = std::function<std::string(std::int32_t)>;

// The listing lines of every instruction of `code`, in order. An unassigned
// opcode or a cut-off operand ends the listing with a line that says so.
std::string disassemble(const unsigned char *code, std::size_t size, const name_lookup &strings,
                        const name_lookup &displays);

} // namespace ops

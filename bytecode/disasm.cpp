// The listing formatter and the disassembler built on the instruction table.
#include "disasm.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "lerecord.h"
#include "strformat.h"

namespace ops {

namespace {

// Reads an operand of `kind` from `p`.
operand load_operand(operand_kind kind, const unsigned char *p) {
    operand v;
    switch (kind) {
    case operand_kind::none: break;
    case operand_kind::u8: v.i = p[0]; break;
    case operand_kind::i16: v.i = le::load_i16(p); break;
    case operand_kind::u16: v.i = le::load_u16(p); break;
    case operand_kind::i32: v.i = le::load_i32(p); break;
    case operand_kind::f64: v.d = le::load_f64(p); break;
    }
    return v;
}

} // namespace

// The line of one instruction: "<offset>: <mnemonic>" and what the listing
// kind adds, so that each form is written here once.
std::string listing_line(const opinfo &info, long offset, const operand &value, const char *text) {
    if (text == nullptr)
        text = "";
    const char *name = info.name;
    switch (info.listing) {
    case listing_kind::plain: return pc::format("%ld: %s\n", offset, name);
    case listing_kind::number:
        return pc::format("%ld: %s %d\n", offset, name, static_cast<int>(value.i));
    case listing_kind::real: return pc::format("%ld: %s %lf\n", offset, name, value.d);
    case listing_kind::offset_text:
        return pc::format("%ld: %s %ld (`%s`)\n", offset, name, static_cast<long>(value.i), text);
    case listing_kind::text_offset:
        return pc::format("%ld: %s `%s`(%ld)\n", offset, name, text, static_cast<long>(value.i));
    case listing_kind::number_name:
        return pc::format("%ld: %s %d (`%s`)\n", offset, name, static_cast<int>(value.i), text);
    case listing_kind::jump: return pc::format("%ld: %s -1 (to be back patched later)\n", offset, name);
    }
    return std::string();
}

// The operator's name stands in place of the OP_INT line.
std::string dbms_listing_line(dbms_op op, long offset) {
    return pc::format("%ld: %s\n", offset, dbms_operator(op).name);
}

// Decodes one instruction, checking the opcode and the operand's bytes.
bool decode(const unsigned char *code, std::size_t size, std::size_t pos, instruction &out) {
    if (pos >= size)
        return false;
    const opinfo *info = lookup(code[pos]);
    if (info == nullptr || size - pos < instruction_size(*info))
        return false;
    out.offset = static_cast<long>(pos);
    out.info = info;
    out.value = load_operand(info->operand, code + pos + 1);
    return true;
}

// Renders the code as the listing would show it, instruction by instruction.
std::string disassemble(const unsigned char *code, std::size_t size, const name_lookup &strings,
                        const name_lookup &displays) {
    std::string out;
    std::size_t pos = 0;
    while (pos < size) {
        instruction ins;
        if (!decode(code, size, pos, ins)) {
            out += pc::format("%ld: bad instruction %u\n", static_cast<long>(pos),
                          static_cast<unsigned>(code[pos]));
            break;
        }
        std::string text;
        if (ins.info->listing == listing_kind::offset_text ||
            ins.info->listing == listing_kind::text_offset)
            text = strings ? strings(ins.value.i) : std::string();
        else if (ins.info->listing == listing_kind::number_name)
            text = displays ? displays(ins.value.i) : std::string();
        out += listing_line(*ins.info, ins.offset, ins.value, text.c_str());
        pos += instruction_size(*ins.info);
    }
    return out;
}

} // namespace ops

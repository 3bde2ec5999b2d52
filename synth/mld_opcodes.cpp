// The instruction table, the listing lines and the disassembler of the
// expression code (see mld_opcodes.h).
#include "mld_opcodes.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lerecord.h"
#include "strformat.h"

namespace mld {

namespace {

constexpr opinfo table[] = {
#define MLD_OPCODE_INFO(name, mnemonic, code, operand, effect) {code, mnemonic, operand_kind::operand, effect},
    MLD_OPCODES(MLD_OPCODE_INFO)
#undef MLD_OPCODE_INFO
};

} // namespace

std::span<const opinfo> instruction_table() { return table; }

namespace {

// The table's entry of each code byte, -1 for a byte that is no code; made
// from the table when compiling.
constexpr std::array<std::int8_t, 256> entry_of_code = [] {
    std::array<std::int8_t, 256> e{};
    e.fill(-1);
    for (std::size_t i = 0; i < std::size(table); ++i)
        e[table[i].code] = static_cast<std::int8_t>(i);
    return e;
}();

} // namespace

const opinfo *lookup(int code) {
    if (code < 0 || code > 255 || entry_of_code[static_cast<std::size_t>(code)] < 0)
        return nullptr;
    return &table[static_cast<std::size_t>(entry_of_code[static_cast<std::size_t>(code)])];
}

const opinfo &info_of(opcode code) { return *lookup(code); }

std::string listing_line(const opinfo &info, long offset, const operand &value) {
    switch (info.operand) {
    case operand_kind::none:
        return pc::format("%ld: %s\n", offset, info.name);
    case operand_kind::i16:
        return pc::format("%ld: %s %d\n", offset, info.name, static_cast<int>(value.i));
    case operand_kind::f64:
        return pc::format("%ld: %s %lf\n", offset, info.name, value.d);
    case operand_kind::text:
        break;
    }
    // Texts may be of any length; OP_STR's line has a blank before its end.
    std::string line = pc::format("%ld: %s ", offset, info.name) + value.text;
    return line + (info.code == OP_STR ? " \n" : "\n");
}

instruction decode(const unsigned char *code, std::size_t size, std::size_t offset) {
    instruction in;
    in.offset = static_cast<long>(offset);
    if (offset >= size)
        return in;
    const opinfo *info = lookup(code[offset]);
    if (info == nullptr)
        return in;
    const unsigned char *p = code + offset + 1;
    std::size_t left = size - offset - 1;
    switch (info->operand) {
    case operand_kind::none:
        in.size = 1;
        break;
    case operand_kind::i16:
        if (left < 2)
            return in;
        in.value.i = le::load_i16(p);
        in.size = 3;
        break;
    case operand_kind::f64:
        if (left < 8)
            return in;
        in.value.d = le::load_f64(p);
        in.size = 9;
        break;
    case operand_kind::text: {
        const void *nul = std::memchr(p, 0, left);
        if (nul == nullptr)
            return in;
        std::size_t len = static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - p);
        in.value.text.assign(reinterpret_cast<const char *>(p), len);
        in.size = len + 2;
        break;
    }
    }
    in.info = info;
    return in;
}

std::string disassemble(const unsigned char *code, std::size_t size) {
    std::string out;
    std::size_t at = 0;
    while (at < size) {
        instruction in = decode(code, size, at);
        if (in.info == nullptr)
            return out + std::to_string(at) + ": ?\n";
        out += listing_line(*in.info, in.offset, in.value);
        at += in.size;
    }
    return out;
}

} // namespace mld

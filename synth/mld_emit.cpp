// Emitting instructions into "moldar.cod" and their lines into
// "moldar.dbg" (see mld_emit.h).
#include "mld_emit.h"

#include "lerecord.h"
#include "mld_core.h"
#include "mld_opcodes.h"

namespace mld {

namespace {

// Bytes of the instruction `info` with `value`.
long instruction_bytes(const opinfo &info, const operand &value) {
    switch (info.operand) {
    case operand_kind::none:
        return 1;
    case operand_kind::i16:
        return 3;
    case operand_kind::f64:
        return 9;
    case operand_kind::text:
        break;
    }
    return static_cast<long>(value.text.size()) + 2;
}

// Writes the listing line, the opcode and its operand. Code that would grow
// past the file's limit ends the run rather than give offsets that wrap.
void emit(opcode code, const operand &value = {}) {
    const opinfo &info = info_of(code);
    long at = mld_code_position();
    if (at + instruction_bytes(info, value) > MAX_CODE_SIZE) {
        mld_print("\n error(%d): expression code longer than %ld bytes\n", line_num, MAX_CODE_SIZE);
        mld_exit(1);
    }
    std::string line = listing_line(info, at, value);
    mld_list("%s", line.c_str());
    le::put_u8(io.fp, code);
    switch (info.operand) {
    case operand_kind::none:
        break;
    case operand_kind::i16:
        le::put_i16(io.fp, value.i);
        break;
    case operand_kind::f64:
        le::put_f64(io.fp, value.d);
        break;
    case operand_kind::text:
        std::fwrite(value.text.c_str(), 1, value.text.size() + 1, io.fp);
        break;
    }
}

void emit_text(opcode code, const std::string &text) {
    operand v;
    v.text = text;
    emit(code, v);
}

} // namespace

std::int32_t mld_code_position() { return static_cast<std::int32_t>(std::ftell(io.fp)); }

void mld_op_int(std::int16_t value) {
    operand v;
    v.i = value;
    emit(OP_INT, v);
}

void mld_op_dou(double value) {
    operand v;
    v.d = value;
    emit(OP_DOU, v);
}

void mld_op_str(const std::string &text) { emit_text(OP_STR, text); }
void mld_op_val(const std::string &text) { emit_text(OP_VAL, text); }
void mld_op_path(const std::string &text) { emit_text(OP_PATH, text); }
void mld_op_cur(const std::string &text) { emit_text(OP_CUR, text); }
void mld_op_max(const std::string &text) { emit_text(OP_MAX, text); }
void mld_op_min(const std::string &text) { emit_text(OP_MIN, text); }
void mld_op_pow() { emit(OP_POW); }
void mld_op_mul() { emit(OP_MUL); }
void mld_op_div() { emit(OP_DIV); }
void mld_op_mod() { emit(OP_MOD); }
void mld_op_add() { emit(OP_ADD); }
void mld_op_sub() { emit(OP_SUB); }
void mld_op_sin() { emit(OP_SIN); }
void mld_op_cos() { emit(OP_COS); }
void mld_op_tan() { emit(OP_TAN); }
void mld_op_abs() { emit(OP_ABS); }
void mld_op_neg() { emit(OP_NEG); }
void mld_op_end() { emit(OP_END); }
void mld_op_true() { emit(OP_TRUE); }
void mld_op_false() { emit(OP_FALSE); }

} // namespace mld

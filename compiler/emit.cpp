// The code emitters of values, conditions, expressions, actions and the rule
// structure. Every instruction goes through vlx_emit, which takes its bytes
// and listing line from the instruction table.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "disasm.h"
#include "lerecord.h"
#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "symtab.h"
#include "writer.h"

namespace vlx {

using namespace ops;

namespace {

// An operand holding an integer.
operand int_operand(std::int32_t v) {
    operand op;
    op.i = v;
    return op;
}

// An operator text with the instruction it stands for.
struct relop_entry {
    const char *text;
    opcode code;
};

// Relational operators, in the order they are matched.
constexpr relop_entry RELOPS[] = {
    {"<", OP_LT}, {">", OP_GT}, {"<=", OP_LE}, {">=", OP_GE}, {"!=", OP_NE}, {"==", OP_EQ},
};

// An operator text of a DBMS condition with the operator it stands for.
struct dbms_relop_entry {
    const char *text;
    dbms_op op;
};

// The DBMS condition operators, in the order they are matched.
constexpr dbms_relop_entry DBMS_RELOPS[] = {
    {"<", dbms_op::LESS},           {">", dbms_op::MORE},           {"==", dbms_op::EQUAL},
    {"<=", dbms_op::LESS_OR_EQUAL}, {">=", dbms_op::MORE_OR_EQUAL}, {"!=", dbms_op::NOT_EQUAL},
};

// Finds an operator text; anything else is an internal inconsistency.
template <class Entry, std::size_t N>
const Entry &find_relop(const Entry (&table)[N], const char *oper) {
    for (const auto &entry : table)
        if (std::strcmp(entry.text, oper) == 0)
            return entry;
    bug("Invalid relational operator");
}

// Emits an instruction whose operand is a text entered into the string table.
std::int32_t emit_string(std::uint8_t code, const char *text) {
    std::int32_t offset = vlx_write_string(text);
    vlx_emit(code, int_operand(offset), text);
    return offset;
}

// A conditional jump with its placeholder target, unless a statement came just before.
void emit_jump(std::uint8_t code) {
    if (cs.skip_jump) {
        cs.skip_jump = 0;
        return;
    }
    vlx_emit(code, int_operand(-1));
}

} // namespace

namespace {

// Appends an instruction's bytes to the code in memory: the opcode, then the
// operand little-endian in the width its kind gives, as write_instruction
// would write them to a file.
void append_instruction(const opinfo &info, const operand &value) {
    unsigned char bytes[1 + sizeof(double)];
    unsigned char *p = bytes + 1;
    bytes[0] = info.code;
    switch (info.operand) {
    case operand_kind::none: break;
    case operand_kind::u8: *p = static_cast<unsigned char>(value.i); break;
    case operand_kind::i16:
    case operand_kind::u16: le::store_u16(p, static_cast<std::uint16_t>(value.i)); break;
    case operand_kind::i32: le::store_i32(p, value.i); break;
    case operand_kind::f64: le::store_f64(p, value.d); break;
    }
    std::size_t n = instruction_size(info);
    assert(n <= sizeof bytes);
    cs.code.append(bytes, n);
    if (cs.code.full() && cs.codef != nullptr) {
        // Everything before the first operand still to be filled can go.
        std::size_t keep = cs.code.size();
        for (const std::vector<std::int32_t> *list : {&cs.next_and_list, &cs.else_list})
            for (std::int32_t at : *list)
                keep = std::min(keep, static_cast<std::size_t>(std::max(at, 0)));
        cs.code.write_before(cs.codef, keep);
    }
}

} // namespace

// The offset at which the next instruction will stand.
std::int32_t vlx_code_position() { return static_cast<std::int32_t>(cs.code.size()); }

// Writes the listing line, then the opcode and operand; a statement
// instruction forbids the next conditional jump.
void vlx_emit(std::uint8_t code, const operand &value, const char *text) {
    const opinfo *info = lookup(code);
    if (info == nullptr)
        bug("Invalid opcode %d", code);
    if (cs.dbg_flag == 1)
        debug("%s", listing_line(*info, vlx_code_position(), value, text).c_str());
    append_instruction(*info, value);
    if (info->stmt)
        cs.skip_jump = 1;
}

// OP_INT with the operator's code, listed by the operator's name.
void vlx_emit_dbms_operator(dbms_op op) {
    if (cs.dbg_flag == 1)
        debug("%s", dbms_listing_line(op, vlx_code_position()).c_str());
    append_instruction(*lookup(OP_INT), int_operand(dbms_operator(op).code));
}

// Values and references.
void vlx_op_var(unsigned var_num) { vlx_emit(OP_VAR, int_operand(static_cast<std::int32_t>(var_num))); }
void vlx_op_int(int num) { vlx_emit(OP_INT, int_operand(static_cast<std::int16_t>(num))); }
void vlx_op_val(unsigned var_num) { vlx_emit(OP_VAL, int_operand(static_cast<std::int32_t>(var_num))); }

// OP_DOU with the double's eight bytes.
void vlx_op_dou(double num) {
    operand op;
    op.d = num;
    vlx_emit(OP_DOU, op);
}

// OP_STR; returns the string offset it wrote.
std::int32_t vlx_op_str(const char *string) { return emit_string(OP_STR, string); }

// The six comparisons share this emitter: the operator text picks the opcode.
void vlx_op_relop(const char *oper) {
    vlx_emit(find_relop(RELOPS, oper).code);
}

void vlx_op_is() { vlx_emit(OP_IS); }
void vlx_op_ct() { vlx_emit(OP_CT); }
void vlx_op_var_conf(unsigned var_num) { vlx_emit(OP_VAR_CONF, int_operand(static_cast<std::int32_t>(var_num))); }
void vlx_op_is_def(unsigned var_num) { vlx_emit(OP_IS_DEF, int_operand(static_cast<std::int32_t>(var_num))); }
void vlx_op_false() { vlx_emit(OP_FALSE); }
void vlx_op_true() { vlx_emit(OP_TRUE); }
void vlx_op_reverse() { vlx_emit(OP_REVERSE); }
void vlx_op_chk_conf(int conf) { vlx_emit(OP_CHK_CONF, int_operand(conf & 0xFF)); }

// Assignment and arithmetic.
void vlx_op_ass(int conf) { vlx_emit(OP_ASS, int_operand(conf & 0xFF)); }
void vlx_op_undef(unsigned var_num) { vlx_emit(OP_UNDEF, int_operand(static_cast<std::int32_t>(var_num))); }
void vlx_op_pow() { vlx_emit(OP_POW); }
void vlx_op_mul() { vlx_emit(OP_MUL); }
void vlx_op_div() { vlx_emit(OP_DIV); }
void vlx_op_add() { vlx_emit(OP_ADD); }
void vlx_op_sub() { vlx_emit(OP_SUB); }
void vlx_op_sin() { vlx_emit(OP_SIN); }
void vlx_op_cos() { vlx_emit(OP_COS); }
void vlx_op_tan() { vlx_emit(OP_TAN); }
void vlx_op_abs() { vlx_emit(OP_ABS); }
void vlx_op_neg() { vlx_emit(OP_NEG); }

// Settings and actions.
void vlx_op_conf(int sw) { vlx_emit(OP_CONF, int_operand(sw & 0xFF)); }
void vlx_op_thresh(int threshold) { vlx_emit(OP_THRESH, int_operand(threshold & 0xFF)); }
void vlx_op_ask(unsigned var_num) { vlx_emit(OP_ASK, int_operand(static_cast<std::int32_t>(var_num))); }
void vlx_op_stop() { vlx_emit(OP_STOP); }
void vlx_op_restart() { vlx_emit(OP_RESTART); }
void vlx_op_run(const char *file_name) { emit_string(OP_RUN, file_name); }
void vlx_op_read(const char *file_name) { emit_string(OP_READ, file_name); }
void vlx_op_write(const char *file_name) { emit_string(OP_WRITE, file_name); }
void vlx_op_call(const char *proc_name) { emit_string(OP_CALL, proc_name); }
void vlx_op_dbms(const char *rel_name) { emit_string(OP_DBMS, rel_name); }
void vlx_op_show(const char *file_name) { emit_string(OP_SHOW, file_name); }

// OP_LOAD; the rule base also enters the LOAD list.
void vlx_op_load(const char *rule_base) {
    emit_string(OP_LOAD, rule_base);
    vlx_load_rb(rule_base);
}

// OP_DISPLAY with the number the display got on its first use.
void vlx_op_display(const char *disp_name) {
    const display_list_type *disp = vlx_get_display(disp_name);
    if (disp == nullptr)
        bug("Display `%s` has not been registered", disp_name);
    vlx_emit(OP_DISPLAY, int_operand(disp->num), disp->name.c_str());
}

// A DBMS condition operator: OP_INT with its code, listed by its name.
void vlx_op_dbms_relop(const char *oper) { vlx_emit_dbms_operator(find_relop(DBMS_RELOPS, oper).op); }

// The DBMS condition IS: OP_INT with EQUAL's code, listed as IS.
void vlx_op_dbms_is() { vlx_emit_dbms_operator(dbms_op::IS); }

// Rule structure.
void vlx_op_if_true() { emit_jump(OP_IF_TRUE); }
void vlx_op_if_false() { emit_jump(OP_IF_FALSE); }
void vlx_op_end_ant() { vlx_emit(OP_END_ANT); }
void vlx_op_lnum(unsigned lnum) { vlx_emit(OP_LNUM, int_operand(static_cast<std::int32_t>(lnum & 0xFFFF))); }

// OP_END_RULE; the next rule starts right behind it.
void vlx_op_end_rule() {
    vlx_emit(OP_END_RULE);
    cs.vlx_this_rule_offset = vlx_code_position();
}

// OP_STR for every text of the list, then OP_INT with their number.
void vlx_op_str_list(string_list_type *string_list) {
    int count = 0;
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string, ++count)
        vlx_op_str(s->str.c_str());
    vlx_op_int(count);
}

// OP_VAR for every variable of the list, each concluded by the current rule
// with confidence 100, then OP_INT with their number.
void vlx_op_var_list(string_list_type *string_list) {
    int count = 0;
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string, ++count) {
        var_list_type *var = vlx_get_variable(s->str.c_str());
        if (var == nullptr)
            error("Variable `%s` has not been declared", s->str.c_str());
        vlx_add_rule_conslist(var, 100);
        vlx_op_var(var->num);
    }
    vlx_op_int(count);
}

} // namespace vlx

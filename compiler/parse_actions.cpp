// The parser's semantic actions (see parse_actions.h). Every check reports through
// error(), which ends the run; nothing is repaired afterwards.
#include "parse_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rbs_format.h"
#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "symtab.h"
#include "writer.h"
#include "vlxytab.hpp"

namespace vlx {

namespace parse {

namespace {

constexpr std::size_t MAX_NAME = rbs::STRING_MAX;
constexpr const char *NAME_TOO_LONG = "Name too long: should be less than 100 in length";
constexpr const char *UNDEFINED_SYMBOL = "Undefined symbol `%s`";

std::int32_t code_pos() { return vlx_code_position(); }

// The declared variable of that name; any other name ends the run with `msg`.
var_list_type *need_var(const char *name, const char *msg) {
    cs.parse_var = vlx_get_variable(name);
    if (cs.parse_var == nullptr)
        error(msg, name);
    return cs.parse_var;
}

void need_type(const var_list_type *v, int type, const char *msg) {
    if (v->type != type)
        error(msg, v->name);
}

// A name that is a STRING variable pushes its value, any other name itself as
// a text. Returns the variable, or null for a text.
var_list_type *push_name_or_var(const char *name) {
    var_list_type *w = vlx_get_variable(name);
    if (w == nullptr) {
        vlx_op_str(name);
        return nullptr;
    }
    need_type(w, STRING, "Variable `%s` is not STRING");
    vlx_op_val(w->num);
    return w;
}

void note_tested(var_list_type *v) { vlx_add_rule_antclist(v); }

void note_tested_in_if(var_list_type *v) {
    if (cs.stmt_flag == IF)
        note_tested(v);
}

void note_concluded(var_list_type *v, short cf) { vlx_add_rule_conslist(v, cf); }

// Opens the next antecedent record and marks its line.
void open_antecedent(int connection) {
    cs.antc_ptr = vlx_add_antc();
    cs.antc_ptr->connection = static_cast<std::uint8_t>(connection);
    cs.antc_ptr->IP_pos = code_pos();
    vlx_op_lnum(static_cast<std::uint16_t>(vlx_yylineno));
}

// The jump to the ELSE part after an antecedent, unless it left no truth.
void jump_to_else() {
    if (cs.skip_jump) {
        cs.skip_jump = 0;
        return;
    }
    vlx_add_to_else_list(code_pos() + 1);
    vlx_op_if_false();
}

void assign(var_list_type *v, short ass_cf, short noted_cf) {
    mark_statement(0);
    vlx_op_var(v->num);
    vlx_op_ass(ass_cf);
    note_concluded(v, noted_cf);
}

} // namespace

// The generated parser's texts; its stack exhaustion is the stack overflow.
const char *parser_message(const char *msg) {
    return std::strcmp(msg, "memory exhausted") == 0 ? "yacc stack overflow" : msg;
}

// Joins a word to the rest of a name with one blank, keeping the 99-character limit.
const char *join_name(const char *word, const char *tail) {
    std::size_t wlen = std::strlen(word);
    if (tail == nullptr) {
        if (wlen > MAX_NAME)
            error("%s", NAME_TOO_LONG);
        return word;
    }
    std::size_t tlen = std::strlen(tail);
    if (wlen + 1 + tlen > MAX_NAME)
        error("%s", NAME_TOO_LONG);
    std::string joined = std::string(word) + " " + tail;
    return vlx_save_text(joined.c_str(), joined.size());
}

// A name made of one NAME token (file, relation, function and rule base names).
const char *single_name(const char *word) { return join_name(word, nullptr); }

// An integer constant as a 16-bit value; larger constants are refused rather
// than wrapped.
short to_int16(const char *text) {
    std::size_t digits = std::strspn(text, "0123456789");
    long value = digits > 6 ? 100000 : std::strtol(text, nullptr, 10);
    if (value > 32767)
        error("Integer constant `%s` out of range [0..32767]", text);
    return static_cast<short>(value);
}

// The value of a real constant, converted as sscanf's "%lf" converts it (a
// text with no number leaves the last value); strtod spares the format parse.
double to_double(const char *text) {
    char *end = nullptr;
    double value = std::strtod(text, &end);
    if (end != text)
        cs.temp_dou = value;
    return cs.temp_dou;
}

short check_confidence(short value) {
    if (value < 0 || value > 100)
        error("Confidence out of range [0-100]");
    return value;
}

short check_threshold(short value) {
    if (value < 0 || value > 100)
        error("Threshold out of range [0-100]");
    return value;
}

// The title block: display text (already written by the scanner), quote, name,
// quote. The string table starts behind it.
void write_title(bool has_display, const char *name) {
    if (!has_display)
        vlx_output("\"", 1);
    vlx_output(name, std::strlen(name));
    vlx_output("\"", 1);
    cs.string_table_offset = static_cast<std::int32_t>(vlx_output_position());
}

void end_string_table() {
    cs.string_table_size = static_cast<std::int32_t>(vlx_output_position()) - cs.string_table_offset;
}

// A switch is taken once; a repetition keeps the first value.
void set_switch(short &setting, short value, const char *warning_text) {
    if (setting != -1) {
        warning("%s", warning_text);
        return;
    }
    setting = value;
}

void set_threshold_switch(short value) {
    if (cs.vlx_threshold != -1) {
        warning("Redefinition of THRESHOLD, Ignored");
        return;
    }
    if (value < 0 || value > 100)
        error("Threshold value out of range [0-100]");
    cs.vlx_threshold = value;
}

goal_list_type *make_goal(const char *name, goal_list_type *sub_goals) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    auto *g = ie_new<goal_list_type>();
    g->var_num = v->num;
    g->sub_goal = sub_goals;
    return g;
}

void rule_start(const char *name) { vlx_add_rule_name(name); }

void if_start(const char *name) {
    cs.stmt_flag = IF;
    open_antecedent(1);
    vlx_add_rule_startline(name, vlx_yylineno);
}

// AND: the finished antecedent jumps to the ELSE part when false; pending OR
// jumps of its group target the next antecedent.
void and_jump() {
    jump_to_else();
    vlx_fill_next_and_list(code_pos());
    open_antecedent(1);
}

// OR: the finished antecedent jumps past the rest of its group when true.
void or_jump() {
    if (cs.skip_jump) {
        cs.skip_jump = 0;
    } else {
        vlx_add_to_next_and_list(code_pos() + 1);
        vlx_op_if_true();
    }
    open_antecedent(2);
}

void then_jump() {
    vlx_op_end_ant();
    jump_to_else();
    vlx_fill_next_and_list(code_pos());
}

void then_start() {
    cs.stmt_flag = THEN;
    cs.tcons_ptr = vlx_add_tcons();
    cs.tcons_ptr->IP_pos = code_pos();
    vlx_op_lnum(static_cast<std::uint16_t>(vlx_yylineno));
}

void next_consequent() {
    if (cs.stmt_flag == THEN) {
        cs.tcons_ptr = vlx_add_tcons();
        cs.tcons_ptr->IP_pos = code_pos();
    } else {
        cs.econs_ptr = vlx_add_econs();
        cs.econs_ptr->IP_pos = code_pos();
    }
    vlx_op_lnum(static_cast<std::uint16_t>(vlx_yylineno));
}

// The end of the THEN part; every jump to the ELSE part lands behind it.
void end_then_part() {
    vlx_op_end_rule();
    vlx_fill_else_list(code_pos());
}

void else_start() {
    cs.stmt_flag = ELSE;
    cs.econs_ptr = vlx_add_econs();
    cs.econs_ptr->IP_pos = code_pos();
    vlx_op_lnum(static_cast<std::uint16_t>(vlx_yylineno));
}

// A rule's token texts are no longer needed once it is compiled (the parser
// holds none of the statements before it); the token read ahead, if it has a
// text, was saved last and stays.
void end_rule() {
    vlx_op_end_rule();
    ++cs.vlx_numrules;
    cs.token_pool.release_older();
}

// Marks the statement record of the part being compiled with its kind.
void mark_statement(int stmt_type) {
    auto type = static_cast<std::uint8_t>(stmt_type);
    if (cs.stmt_flag == IF)
        cs.antc_ptr->stmt_type = type;
    else if (cs.stmt_flag == THEN)
        cs.tcons_ptr->stmt_type = type;
    else if (cs.stmt_flag == ELSE)
        cs.econs_ptr->stmt_type = type;
}

void finish_condition(bool negated, short threshold) {
    cs.antc_ptr->stmt_type = 0;
    if (negated)
        vlx_op_reverse();
    if (threshold >= 0)
        vlx_op_chk_conf(threshold);
}

void cond_is_defined(const char *name) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    vlx_op_is_def(v->num);
    note_tested(v);
}

void cond_boolean(const char *name) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    need_type(v, BOOLEAN, "Variable `%s` is not BOOLEAN");
    vlx_op_val(v->num);
    note_tested(v);
}

// name1 IS name2: a literal name2 also becomes a menu string of name1.
void cond_is_name(const char *name1, const char *name2) {
    var_list_type *w = push_name_or_var(name2);
    var_list_type *v = need_var(name1, UNDEFINED_SYMBOL);
    need_type(v, STRING, "Variable `%s` is not STRING");
    if (w == nullptr)
        vlx_add_to_menu_list(name1, name2);
    vlx_op_val(v->num);
    vlx_op_is();
    note_tested(v);
}

void cond_value_is_name(const char *name) {
    push_name_or_var(name);
    vlx_op_is();
}

void cond_name_is_value(const char *name) {
    var_list_type *v = need_var(name, "Undeclared var `%s`");
    need_type(v, STRING, "Variable `%s` is not STRING");
    vlx_op_val(v->num);
    vlx_op_is();
}

void cond_contains(const char *name, string_list_type *list) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    need_type(v, GROUP, "Variable `%s` is not GROUP");
    vlx_op_str_list(list);
    vlx_free_string_list(list);
    vlx_op_var(v->num);
    vlx_op_ct();
    note_tested(v);
}

void cond_relop(const char *oper) { vlx_op_relop(oper); }

void assign_true(const char *name, short cf) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    need_type(v, BOOLEAN, "Variable `%s` is not BOOLEAN");
    vlx_op_true();
    assign(v, cf, cf);
}

void assign_false(const char *name, short cf) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    need_type(v, BOOLEAN, "Variable `%s` is not BOOLEAN");
    vlx_op_false();
    assign(v, static_cast<short>(100 - cf), cf);
}

void assign_is_name(const char *name1, const char *name2, short cf) {
    push_name_or_var(name2);
    var_list_type *v = need_var(name1, UNDEFINED_SYMBOL);
    need_type(v, STRING, "Variable `%s` is not STRING");
    assign(v, cf, cf);
}

void assign_is_value(const char *name, short cf) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    need_type(v, STRING, "Variable `%s` is not STRING");
    assign(v, cf, cf);
}

void assign_contains(const char *name, string_list_type *list, short cf) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    need_type(v, GROUP, "Variable `%s` is not GROUP");
    vlx_op_str_list(list);
    vlx_free_string_list(list);
    assign(v, cf, cf);
}

void assign_expression(const char *name, short cf) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    assign(v, cf, cf);
}

void action_display(const char *name) {
    mark_statement(4);
    vlx_add_disp_name(name);
    vlx_op_display(name);
}

void action_dbms(const char *relation, string_list_type *names) {
    mark_statement(4);
    vlx_op_var_list(names);
    vlx_free_string_list(names);
    vlx_op_dbms(single_name(relation));
}

void action_read(const char *file_name, string_list_type *names) {
    mark_statement(4);
    const char *fname = single_name(file_name);
    vlx_op_var_list(names);
    if (cs.stmt_flag != IF)
        vlx_rule_has_these_cons_vars(names);
    vlx_free_string_list(names);
    vlx_op_read(fname);
}

void action_undefine(const char *name) {
    mark_statement(4);
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    vlx_op_undef(v->num);
}

void action_ask(const char *name) {
    mark_statement(4);
    var_list_type *v = need_var(name, "Undefined symbol '%s'");
    vlx_op_ask(v->num);
    note_concluded(v, 100);
}

// The end of a WRITE: the count of strings (when a STRING: list was given),
// then the instruction with the file name.
void write_end(const char *file_name, short string_count) {
    const char *fname = single_name(file_name);
    if (string_count >= 0)
        vlx_op_int(string_count);
    mark_statement(4);
    vlx_op_write(fname);
    cs.wrt_flag = 0;
}

void dbms_is(const char *attribute, const char *name) {
    const char *attr = single_name(attribute);
    push_name_or_var(name);
    vlx_op_dbms_is();
    vlx_op_str(attr);
}

void dbms_relop(const char *attribute, const char *oper) {
    const char *attr = single_name(attribute);
    vlx_op_dbms_relop(oper);
    vlx_op_str(attr);
}

void frame_begin() { cs.frm_flag = 1; }

void frame_end(void (*emit)()) {
    emit();
    cs.frm_flag = 0;
}

void frame_list_end(short count, void (*emit)()) {
    vlx_op_int(count);
    frame_end(emit);
}

void frame_statement_end(void (*emit)()) {
    mark_statement(5);
    frame_end(emit);
}

void frame_statement_list_end(short count, void (*emit)()) {
    mark_statement(5);
    frame_list_end(count, emit);
}

void frame_get_end(short count) {
    if (count != 3)
        error("Wrong number of arguments to FRAME call");
    frame_end(vlx_op_frame_get);
}

void expr_conf(const char *name) {
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    if (v->type == GROUP)
        error("CONF cannot be used with GROUP variables");
    vlx_op_var_conf(v->num);
}

// A name in an expression: a variable's value, or in frame and write contexts
// also a literal text.
void expr_name(const char *name) {
    if (cs.frm_flag) {
        var_list_type *v = vlx_get_variable(name);
        if (v == nullptr) {
            vlx_op_str(name);
            return;
        }
        if (v->type == GROUP)
            error("Variable `%s` is of type GROUP", v->name);
        vlx_op_val(v->num);
        return;
    }
    if (cs.wrt_flag) {
        var_list_type *v = vlx_get_variable(name);
        if (v == nullptr) {
            vlx_op_str(name);
            return;
        }
        need_type(v, STRING, "Variable `%s` is not of type STRING");
        vlx_op_val(v->num);
        note_tested_in_if(v);
        return;
    }
    var_list_type *v = need_var(name, UNDEFINED_SYMBOL);
    if (v->type == GROUP)
        error("Variable `%s` is of type GROUP", v->name);
    vlx_op_val(v->num);
    note_tested_in_if(v);
}

} // namespace parse
} // namespace vlx

// The parser's semantic actions: names and constants, the title, switches and
// goals, and the code of rules, conditions, statements and expressions. The
// header of parse_actions.cpp, called by the grammar (vlxytab.y).
#pragma once

#include <cstdint>

namespace vlx {

// Declares the steps the grammar runs as it recognises each construct. Most return nothing, so
// their effect has to show in shared compilation state or output, which makes call order matter.
// Lists pass only as pointers, so incomplete types suffice here.
struct string_list_type;
struct string_and_int_list_type;
struct goal_list_type;
struct var_list_type;

namespace parse {

const char *parser_message(const char *msg);

const char *join_name(const char *word, const char *tail);
const char *single_name(const char *word);
// The scanner passes numeric constants on as text, so conversion is left to the parser's side.
short to_int16(const char *text);
double to_double(const char *text);
short check_confidence(short value);
short check_threshold(short value);

void write_title(bool has_display, const char *name);
void end_string_table();
void set_switch(short &setting, short value, const char *warning_text);
void set_threshold_switch(short value);
goal_list_type *make_goal(const char *name, goal_list_type *sub_goals);

// Statement records attach to the current rule, so the symbol table must have the rule's name
// before any of them is added.
void rule_start(const char *name);
void if_start(const char *name);
void and_jump();
// A forward jump's target is unknown when it is emitted; symtab_rules.cpp keeps OR operands and
// ELSE operands in separate lists and overwrites the four-byte placeholders later.
void or_jump();
void then_jump();
void then_start();
void next_consequent();
void end_then_part();
void else_start();
void end_rule();
void mark_statement(int stmt_type);

void finish_condition(bool negated, short threshold);
void cond_is_defined(const char *name);
void cond_boolean(const char *name);
void cond_is_name(const char *name1, const char *name2);
void cond_value_is_name(const char *name);
void cond_name_is_value(const char *name);
void cond_contains(const char *name, string_list_type *list);
void cond_relop(const char *oper);

// The cross reference keeps a rule's first confidence per variable: 80 followed by 60 stays 80.
void assign_true(const char *name, short cf);
void assign_false(const char *name, short cf);
void assign_is_name(const char *name1, const char *name2, short cf);
void assign_is_value(const char *name, short cf);
void assign_contains(const char *name, string_list_type *list, short cf);
void assign_expression(const char *name, short cf);

void action_display(const char *name);
void action_dbms(const char *relation, string_list_type *names);
void action_read(const char *file_name, string_list_type *names);
void action_undefine(const char *name);
void action_ask(const char *name);
void write_end(const char *file_name, short string_count);
void dbms_is(const char *attribute, const char *name);
void dbms_relop(const char *attribute, const char *oper);

void frame_begin();
// The callback takes no argument, so anything it needs must come from shared state.
void frame_end(void (*emit)());
void frame_list_end(short count, void (*emit)());
void frame_statement_end(void (*emit)());
void frame_statement_list_end(short count, void (*emit)());
void frame_get_end(short count);

void expr_conf(const char *name);
void expr_name(const char *name);

} // namespace parse
} // namespace vlx

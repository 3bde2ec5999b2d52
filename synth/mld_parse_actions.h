// The semantic actions of the decomposition grammar: names and their
// limits, the checks of each construct, and the records they make.
#pragma once

#include <cstdint>
#include <string>

#include "mld_core.h"
#include "mld_model.h"

namespace mld::parse {

// Limits of the language.
inline constexpr std::size_t MAX_NAME = 50;
inline constexpr std::size_t MAX_TITLE = 195;
inline constexpr std::size_t MAX_PROGRAM_NAME = 8;
inline constexpr std::size_t MAX_TEXT_VALUE = 100;
// A value's text field: 110 characters, so at most 109 of a ONE_OF name.
inline constexpr std::size_t VALUE_TEXT = 110;

static constexpr parse_state &ps = st.ps;

// A pooled copy of a text for the parser's values.
const char *keep(const std::string &text);

// A stored name: at most 50 characters, with the warning when cut.
std::string stored_name(const char *name, const char *warning_form = nullptr);
// Ends the run with "\n error(%d): " and the message.
[[noreturn]] void action_error(const char *fmt, const char *a, const char *b = nullptr);

const char *join_title(const char *word, const char *rest);
void print_title(const char *title);

string_list_type *name_node(const char *name, string_list_type *next);
void declare(int kind, string_list_type *names);

void define_system(const char *name, attr_type *attrs, rule_type *rules);
attr_type *append_attr(attr_type *list, attr_type *attr);
value_type *append_value(value_type *list, value_type *value);
value_type *one_of_value(const char *name);
attr_type *one_of_attr(const char *name, value_type *values);
attr_type *expression_attr(const char *name, std::int32_t offset);
attr_type *subsystem_attr(const char *name, const char *subsystem);
attr_type *program_attr(const char *name, program_type *call);
attr_type *procedure_attr(const char *name, procedure_type *call);
program_type *program_call(const char *name, arg_type *args);
procedure_type *procedure_call(const char *name, arg_type *args);
arg_type *argument(std::int32_t offset);
arg_type *append_arg(arg_type *list, arg_type *arg);

antc_type *condition(int opcode, std::int32_t left, std::int32_t right);
antc_type *append_condition(antc_type *list, antc_type *cond);
rule_type *append_rule(rule_type *list, rule_type *rule);
const char *repeated_system(const char *name);
rule_type *repeat_rule(const char *index, std::int32_t start, std::int32_t end, const char *system);
rule_type *reschedule_rule(antc_type *conditions, string_list_type *order);

const char *path_text(const char *system, const char *attr);
void path_constraint(const char *path, int opcode, std::int32_t offset);
void function_constraint(const char *name);
void meta_constraint(antc_type *if_list, antc_type *then_list);

void number_precondition(const char *name, int type, int sign, const char *number);
void text_precondition(const char *name, const char *value);
void deactivate(const char *name);
void load_frames(const char *name);

void emit_int(const char *text);
void emit_real(const char *text);

// Functions.
void function_head(const char *name, string_list_type *params);
void function_end(stmt_list_type *body);
stmt_list_type *append_stmt(stmt_list_type *stmt, stmt_list_type *rest);
stmt_list_type *assignment(const char *target, std::int32_t offset);
stmt_list_type *return_stmt(std::int32_t offset);
stmt_list_type *break_stmt();
stmt_list_type *continue_stmt();
stmt_list_type *if_stmt(std::int32_t left, int opcode, std::int32_t right, stmt_list_type *block);
stmt_list_type *while_stmt(std::int32_t left, int opcode, std::int32_t right, stmt_list_type *block);
const char *indexed_path_text(const char *system, const char *var, const char *attr);

} // namespace mld::parse

// The compiler's symbol tables: the records of variables, displays, rules
// with their statement records and cross references, goals, and the list
// nodes the parser hands over, with the operations on them (the header of
// symtab_vars.cpp and symtab_rules.cpp). The tables
// themselves are in the compilation state (vlx_state.h). Each record keeps
// its lists as vectors in creation order; the parser's name lists and the
// goal tree are singly linked nodes from ie_malloc, as the grammar builds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "rbs_format.h"

namespace vlx {

// Allocation wrapper of the compiler: 0 bytes gives null ("0 bytes
// requested."), an exhausted heap ends the run ("\nInsufficient Memory").
void *ie_malloc(std::uint32_t size);

// A value-initialised record of type T in a block from ie_malloc.
template <class T> T *ie_new() { return new (ie_malloc(sizeof(T))) T{}; }

// Destroys a record made by ie_new and returns its block.
void ie_release(void *block);
template <class T> void ie_delete(T *record) {
    if (record == nullptr)
        return;
    record->~T();
    ie_release(record);
}

// Flags of a variable and the statement kinds and antecedent connections of
// the rule records, as the compiled rule base holds them.
inline constexpr std::uint8_t VAR_EXTERN = rbs::F_EXTERN;
inline constexpr std::uint8_t VAR_HAS_VALUE = rbs::F_VALUE;
inline constexpr std::uint8_t VAR_CLEAR = rbs::F_CLEAR;
inline constexpr std::uint8_t VAR_HIDE = rbs::F_HIDE;
inline constexpr std::uint8_t VAR_GLOBAL = rbs::F_GLOBAL;
inline constexpr std::uint8_t VAR_VOLUNTEERABLE = rbs::F_VOLUNTEERABLE;
inline constexpr std::uint8_t VAR_OVERRIDABLE = rbs::F_OVERRIDABLE;
inline constexpr std::uint8_t STMT_CONDITION = rbs::STMT_CONDITION;
inline constexpr std::uint8_t STMT_ACTION = rbs::STMT_ACTION;
inline constexpr std::uint8_t STMT_FRAME = rbs::STMT_FRAME;
inline constexpr std::uint8_t CONNECT_AND = rbs::CONNECT_AND;
inline constexpr std::uint8_t CONNECT_OR = rbs::CONNECT_OR;

// Parser lists: a name list, and texts with a confidence (GROUP values).
struct string_list_type {
    std::string str;
    string_list_type *next_string = nullptr;
};

struct string_and_int_list_type {
    std::string str;
    std::int16_t int_num = 0;
    string_and_int_list_type *next_str_int = nullptr;
};

// One node of the goal tree.
struct goal_list_type {
    std::uint16_t var_num = 0;
    goal_list_type *next_goal = nullptr; // next goal on the same level
    goal_list_type *sub_goal = nullptr;  // first sub-goal
};

// A list whose entries stand in a table shared by the lists of every
// variable, each entry naming the next of its list (the member `next`): its
// first and its last entry. Eight bytes where a vector takes 24 and a block.
struct chain {
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    std::uint32_t first = NONE;
    std::uint32_t last = NONE;
};

// Appends `entry` to the list `c` of the table.
template <class E> void chain_append(std::deque<E> &table, chain &c, const E &entry) {
    auto at = static_cast<std::uint32_t>(table.size());
    table.push_back(entry);
    table.back().next = chain::NONE;
    if (c.last == chain::NONE)
        c.first = at;
    else
        table[c.last].next = at;
    c.last = at;
}

// Calls `visit` with every entry of the list `c`, in order.
template <class E, class F> void chain_visit(const std::deque<E> &table, const chain &c, F visit) {
    for (std::uint32_t i = c.first; i != chain::NONE; i = table[i].next)
        visit(table[i]);
}

// One initial member of a GROUP variable.
struct grval_list_type {
    const char *str = nullptr; // the text in the string table
    std::int32_t str_offset = 0;
    std::uint8_t confidence = 0;
};

// Initial value of a variable; which member counts follows from its type.
struct value_type {
    std::int16_t Boolean = 0;
    std::int16_t Integer = 0;
    double Double = 0.0;
    const char *Single = nullptr; // the text in the string table
    chain Group;                  // the members, in the table of every variable's
};

// A rule that concludes a variable, with its confidence.
struct cons_list_type {
    std::uint16_t rule_no = 0;
    std::int8_t confidence = 0;
};

// A rule that tests a variable in its IF part.
struct antc_list_type {
    std::uint16_t rule_no = 0;
};

// A position: a menu string's string offset or a jump operand's code offset.
struct offset_list_type {
    std::int32_t offset = 0;
};

// The entries of the variables' lists (see chain): a concluding or testing
// rule, a GROUP member, a menu string.
struct rule_ref_type {
    std::uint16_t rule_no = 0;
    std::int8_t confidence = 0; // of a concluding rule
    std::uint32_t next = chain::NONE;
};
struct group_entry_type {
    grval_list_type member;
    std::uint32_t next = chain::NONE;
};
struct menu_entry_type {
    std::int32_t offset = 0;
    std::uint32_t next = chain::NONE;
};

// One declared variable (the fields ordered so that none leaves a gap).
struct var_list_type {
    const char *name = nullptr; // the text in the string table
    std::int32_t name_offset = 0;
    std::int32_t ask = -1;
    std::int32_t explain = -1;
    std::int32_t value_single_offset = 0;
    double low = -1.0;
    double high = -1.0;
    value_type value;
    chain menu_ptr;   // menu strings, in order of first use
    chain first_cons; // rules that conclude it
    chain first_antc; // rules that test it
    std::uint16_t num = 0;
    std::int16_t type = 0; // token code of the type keyword
    std::uint8_t flag = 0;
    std::uint8_t value_confidence = 0;
};

// The lists of a variable, in order: the rules that conclude it (as noted),
// those that test it, its GROUP members and its menu strings.
std::vector<cons_list_type> concluding_rules(const var_list_type &var);
std::vector<antc_list_type> testing_rules(const var_list_type &var);
std::vector<grval_list_type> group_members(const var_list_type &var);
std::vector<offset_list_type> menu_strings(const var_list_type &var);

// A variable number of a display's variable list.
struct int_list_type {
    std::uint16_t num = 0;
};

// One display.
struct display_list_type {
    std::string name;
    std::int32_t name_offset = 0;
    std::uint16_t num = 0;
    std::int32_t offset = -1; // absolute offset of the template, -1 until defined
    std::vector<int_list_type> first_varnum;
};

// One antecedent of a rule.
struct antc_type {
    std::uint8_t connection = 0;
    std::uint8_t stmt_type = 0;
    std::int32_t IP_pos = 0; // code offset of its OP_LNUM
};

// One statement of a THEN or ELSE part.
struct cons_type {
    std::uint8_t stmt_type = 0;
    std::int32_t IP_pos = 0;
};
using then_cons_type = cons_type;
using else_cons_type = cons_type;

// One rule. The rule being compiled is the state's `rule`; a finished one is
// kept as the bytes of its record in the compiled rule base (its name is in
// the string table), and read back as this record for the rule section.
struct rule_list_type {
    std::int32_t name_offset = 0;
    std::int32_t code_offset = 0;
    std::int16_t startline = 0;
    std::uint16_t no_antc = 0;
    std::uint16_t no_tcons = 0;
    std::uint16_t no_econs = 0;
    // The statement records; a pointer to one stays valid until the next
    // record is added to the same part.
    std::vector<antc_type> first_antc;
    std::vector<then_cons_type> first_tcons;
    std::vector<else_cons_type> first_econs;
};

// Calls `visit` with every rule, in order: the finished ones, then the one
// being compiled. The record handed over is reused for the next rule.
void vlx_visit_rules(const std::function<void(const rule_list_type &)> &visit);
// The same rules as records of their own.
std::vector<rule_list_type> vlx_compiled_rules();

// Parser list builders; each returns the new node holding a copy of the text.
string_list_type *vlx_create_string_list(const char *str);
string_list_type *vlx_add_string_list(const char *str, string_list_type *list);
string_and_int_list_type *vlx_create_string_and_int_list(const char *str, int number);
string_and_int_list_type *vlx_add_string_and_int_list(const char *str, int number,
                                                      string_and_int_list_type *list);
// Frees lists that no table operation consumed.
void vlx_free_string_list(string_list_type *list);
void vlx_free_string_and_int_list(string_and_int_list_type *list);
void vlx_free_goal_list(goal_list_type *list);

// Variables. The operations marked "consumes" free the list they are given.
var_list_type *vlx_get_variable(const char *name);
void vlx_add_variables(int region, int var_type, string_list_type *string_list); // consumes
void vlx_init_boolean_var(string_list_type *string_list, int value, int confidence); // consumes
void vlx_init_single_var(const char *variable, const char *value, int confidence);
void vlx_init_int_var(const char *variable, int value, int sign, int confidence);
void vlx_init_dou_var(const char *variable, double value, int sign, int confidence);
void vlx_init_multi_var(const char *variable, string_and_int_list_type *value_list); // consumes
void vlx_set_flag(string_list_type *string_list, int flag); // consumes
void vlx_add_var_query(const char *variable, std::int32_t offset);
void vlx_add_var_query_with_range(const char *variable, std::int32_t offset, double low,
                                  double high);
void vlx_add_var_exp(const char *variable, std::int32_t offset);
void vlx_add_to_menu_list(const char *var, const char *item);

// Displays.
display_list_type *vlx_get_display(const char *name);
void vlx_add_disp_name(const char *name);
void vlx_add_disp_offset(const char *name, std::int32_t offset, string_list_type *strptr); // consumes
void vlx_check_undef_disp();

// Rules and their statement records.
// True when a rule of that name has been started.
bool vlx_rule_named(const char *name);
void vlx_add_rule_name(const char *name);
void vlx_add_rule_startline(const char *name, int line);
antc_type *vlx_add_antc();
then_cons_type *vlx_add_tcons();
else_cons_type *vlx_add_econs();
void vlx_add_rule_antclist(var_list_type *list_var);
void vlx_rule_has_this_antc_var(const char *var);
void vlx_add_rule_conslist(var_list_type *list_var, int confidence);
void vlx_rule_has_these_cons_vars(string_list_type *string_list); // leaves the list to the caller

// Back-patch lists of the conditional jumps.
void vlx_add_to_next_and_list(std::int32_t offset);
void vlx_add_to_else_list(std::int32_t offset);
void vlx_fill_next_and_list(std::int32_t offset);
void vlx_fill_else_list(std::int32_t offset);

// LOAD list.
void vlx_load_rb(const char *rule_base);

} // namespace vlx

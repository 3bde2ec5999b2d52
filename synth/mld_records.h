// The records of the synthesiser: what the parser builds from a
// decomposition (systems, attributes, values, rules, constraints, the
// tables of names, the functions) and the records of the synthesis. Plain
// structs; the model (mld_model.h) owns the parsed ones, a copy
// (mld_copy.h) its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mld_codes.h"

namespace mld {

struct system_type;
struct attr_type;

// A system's or attribute's name as numbered in the synthesis's name table
// (mld_frames.h), found at its first use: whoever changes the name forgets
// the number, whoever copies the name copies the number with it.
struct name_key {
    std::int32_t id = -1;
    std::uint32_t epoch = 0; // the table's
};
struct value_type;
struct rule_type;
struct program_type;
struct procedure_type;
struct stmt_list_type;

// A node of a name list (declarations, RESCHEDULE orders, parameters).
struct string_list_type {
    std::string name;
    string_list_type *next_string = nullptr;
};

struct arg_type {
    std::int32_t expr_offset = 0; // code offset of the argument expression
    arg_type *next_arg = nullptr;
};

struct program_type {
    std::string name; // at most 8 characters, run as a command
    arg_type *first_arg = nullptr;
};

struct procedure_type {
    std::string name; // a function of the decomposition
    arg_type *first_arg = nullptr;
};

// What a value holds; which member counts follows from the value's type.
struct value_data {
    system_type *System = nullptr;       // 295
    program_type *Program = nullptr;     // 287
    procedure_type *Procedure = nullptr; // 286
    std::int32_t expr_offset = 0;        // 279
    std::string String;                  // 270
    std::int16_t Int = 0;                // 268
    double Double = 0.0;                 // 269
};

struct value_type {
    std::string name;
    std::int16_t preset_flag = 1;
    std::int16_t max_counter = 0, counter = 0, cycles = 0;
    std::int16_t type = 0;
    value_data value;
    value_type *next_value = nullptr;
};

// A condition of a planning rule or of a meta constraint.
struct antc_type {
    std::int16_t opcode = 0; // relational operator code
    std::int32_t expr1 = 0, expr2 = 0;
    antc_type *next_antc = nullptr;
};

struct constr_type {
    std::int16_t opcode = 0;
    std::int32_t expr_offset = 0; // the right-hand side
    constr_type *next_constr = nullptr;
};

struct attr_type {
    std::string name;
    name_key key;
    // The start "system.attribute=" of this attribute's "static.fil" line
    // as last written, with the numbers of the two names it was made of
    // (mld_synthesis.cpp); never copied.
    std::string line_start;
    name_key line_system, line_attr;
    std::int16_t preset_flag = 1;
    std::int16_t type = 0;
    constr_type *first_constraint = nullptr;
    value_type *first_value = nullptr;
    attr_type *next_attr = nullptr;
    attr_type *next_system_attr = nullptr;
    attr_type *next_synthesis_attr = nullptr;
};

// The REPEAT part of a planning rule.
struct action_type {
    std::string indexname; // empty in a RESCHEDULE rule
    std::string sysname;
    bool has_index = false; // false in a RESCHEDULE rule
    std::int32_t start = 0, end = 0;
};

struct rule_type {
    std::int16_t result = R_TRUE;
    antc_type *first_antc = nullptr;
    string_list_type *order_list = nullptr; // set in a RESCHEDULE rule only
    action_type action;
    rule_type *next_rule = nullptr;
};

// One ONE_OF attribute of a copy's odometer (mld_synthesis.h): its values
// are odometer_values[first] to [first + count - 1]; `later` is the product
// of the value counts (each at least 1) of the ONE_OF attributes after it,
// or -1 when that is more than a system may have; `chosen` is the value the
// last combination chose (null without values).
struct odometer_digit {
    attr_type *attr = nullptr;
    std::uint32_t first = 0, count = 0;
    std::int64_t later = 1;
    value_type *chosen = nullptr;
};

struct system_type {
    std::string name;
    name_key key;
    std::string index_name;
    bool has_index = false; // a copy made by a REPEAT rule
    std::int16_t preset_flag = 1;
    std::int16_t multi_flag = 0;
    std::int16_t stack_flag = 0;
    std::int16_t counter = 1, cycles = 1;
    std::int32_t file_offset = 0;
    rule_type *first_rule = nullptr;
    attr_type *first_attr = nullptr;
    system_type *next_system = nullptr;
    // A released copy of this system kept to be refreshed in place for its
    // next combination; never copied, released with the system.
    system_type *spare_copy = nullptr;
    // A copy's stamp, new whenever its records are made or rewritten (0 for
    // the parsed model), and the stamp of the source it was last made from.
    std::uint64_t stamp = 0, copied_stamp = 0;
    // The odometer of a copy, laid out at its first combination after its
    // records were made or rewritten, and kept while the copy is refreshed
    // in place; never copied.
    bool odometer_ready = false;
    std::vector<value_type *> odometer_values;
    std::vector<odometer_digit> odometer;
    // A spare copy of a leaf system: each of its values with the source's
    // value it is refreshed from, paired at its first refresh after its
    // records were made or rewritten; never copied.
    bool refresh_ready = false;
    std::vector<std::pair<value_type *, const value_type *>> refresh_pairs;
};

struct meta_constraint_type {
    std::int16_t no = 0;
    std::int16_t antc_result = R_FALSE;
    antc_type *first_antc = nullptr; // IF conditions
    antc_type *first_cond = nullptr; // THEN conditions
    meta_constraint_type *next_meta_constraint = nullptr;
};

// A declared name: 295 system, 287 program, 286 function.
struct var_list_type {
    std::string name;
    std::int16_t type = 0;
    var_list_type *next_var = nullptr;
};

// A precondition variable.
struct globvar_list_type {
    std::string name;
    std::int16_t type = 0; // 268, 269 or 270
    value_data value;      // String, Int or Double
    globvar_list_type *next_globvar = nullptr;
};

// A function that an attribute or a constraint refers to.
struct proc_list_type {
    std::string name;
    std::int16_t type = 0;     // 27 of an attribute, 28 constraining
    std::int16_t chk_flag = 0; // 1 once its definition has been parsed
    proc_list_type *next_proc = nullptr;
};

struct indx {
    std::int16_t no = 0;
    indx *next_indx = nullptr;
};

// The index of one REPEAT rule.
struct index_list_type {
    std::string name;
    std::string sysname;
    std::int16_t min_index = -1, max_index = -1, curr_index = -1;
    indx *first_indx = nullptr; // top first
    index_list_type *next_index = nullptr;
};

// Functions of the decomposition and their statements.
struct ei_var_list_type {
    std::string name;
    std::int16_t arg_flag = 0;
    std::int16_t type = 0;
    std::int16_t flag = -1; // -1 no value, 1 value set
    value_data value;
    ei_var_list_type *next_var = nullptr;
};

struct assg_type {
    std::string name;
    std::int32_t expr = 0;
};
struct if_type {
    std::int32_t expr1 = 0, expr2 = 0;
    std::int16_t opcode = 0;
    stmt_list_type *if_stmt = nullptr;
};
struct whl_type {
    std::int32_t expr1 = 0, expr2 = 0;
    std::int16_t opcode = 0;
    stmt_list_type *do_stmt = nullptr;
};
struct ret_type {
    std::int32_t expr = 0;
};
struct brk_type {
    stmt_list_type *brk_stmt = nullptr;
};
struct cont_type {
    stmt_list_type *cont_stmt = nullptr;
};

struct stmt_action {
    assg_type *assg_ptr = nullptr;
    if_type *if_ptr = nullptr;
    whl_type *whl_ptr = nullptr;
    ret_type *ret_ptr = nullptr;
    brk_type *brk_ptr = nullptr;
    cont_type *cont_ptr = nullptr;
};

struct stmt_list_type {
    std::int16_t type = 0; // stmt_kind
    stmt_action action;
    stmt_list_type *next_stmt = nullptr;
    stmt_list_type *next_action_stmt = nullptr;
};

struct func_list_type {
    std::string name;
    string_list_type *args_ptr = nullptr; // last parameter first
    ei_var_list_type *first_var = nullptr;
    stmt_list_type *first_stmt = nullptr;
    func_list_type *next_fn = nullptr;
};

// Records of the synthesis.
struct opstack_data_type {
    std::int16_t Int = 0;
    double Double = 0.0;
    std::string String;
};
struct opstack_struct {
    std::int16_t type = 0;
    opstack_data_type data;
};
struct expression {
    std::int16_t type = 0;
    opstack_data_type value;
};
struct fnv {
    std::int16_t type = 0;
    opstack_data_type value;
};
struct whlst {
    stmt_list_type *stmt = nullptr;
};
struct goal_struct {
    attr_type *attr = nullptr;
    system_type *sys = nullptr;
};
struct prog_arg_type {
    std::int16_t type = 0;
    value_data value;
    prog_arg_type *next_arg = nullptr;
};
// What a name of the code stands for in model mode, found once.
struct name_ref {
    enum kind_value : std::int8_t { UNKNOWN, GLOBVAR, INDEX, PATH, TEXT };
    std::int8_t kind = UNKNOWN;
    const globvar_list_type *globvar = nullptr;
    const index_list_type *index = nullptr;
    std::string system, attr; // the two parts of a path
    std::int32_t system_id = -1, attr_id = -1; // their numbers, while the model is fixed
    std::string text;         // the name as the code holds it
    opstack_data_type text_value; // a TEXT that is an expression of its own, as its value
    std::uint32_t next = 0;   // the code offset after the name
};
// One entry of the program-call cache.
struct program_list_type {
    std::string name;
    std::int16_t retval_type = 0;
    value_data value;
    prog_arg_type *first_arg = nullptr;
    program_list_type *next_program = nullptr;
};

} // namespace mld

// The interpreter core: the instruction loop over the code of the loaded
// rule base with its dispatch, the code fetch, the bookkeeping of a rule's
// antecedents and statements with its confidence arithmetic, the fatal end
// of rule code, the user-function lookup and the checked allocation of the
// engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "opstack.h"
#include "engine_state.h"
#include "results.h"

namespace orv {

// Runs the current rule from IP until it ends, suspends or a control
// statement or the user ends the run; an exec_result. `expected` must
// equal opstack_pos.
int ri_execute_code(long expected);

// Code fetch at IP, little-endian; IP moves past what was read. A read
// outside the code ends the program.
std::uint8_t char_code();
std::int16_t int_code();
std::uint16_t uint_code();
std::int32_t long_code();
double double_code();

// Bookkeeping on the current rule.
void note_antc_result(int conf);
void note_action_result();
int net_OR_result();
std::uint8_t evaluate_input_conf(int cf);

// The current rule; a rule number outside the table ends the program.
rule_type &current_rule();

// Variables: `v` is a variable number, `mapped` a map-table entry as on
// the stack. Numbers that designate no variable end the program with
// "variable number out of range".
void check_variable_number(unsigned v);
var_type &variable_by_number(unsigned v);
var_type &variable_by_mapped(int mapped);
int var_is_defined(int mapped);
// The confidence of a BOOLEAN, INTEGER, DOUBLE or STRING variable's value.
std::uint8_t var_conf(const var_type &v);
std::uint16_t reverse_map(int mapped);

// The text at string offset `offset` of the string buffer; an offset
// outside the table ends the program with "string offset out of range".
const char *checked_string(std::int32_t offset);

// A double as a 16-bit INTEGER value: truncated toward zero through a
// 64-bit integer (saturating beyond its range) and wrapped to 16 bits;
// NaN gives 0.
std::int16_t ri_double_to_int(double d);

// Closes the run file and the inference trace ("close all files").
void close_all_files();

// Fatal errors of rule code: clear the screen, close all files, print the
// message and end with status 1. report_opstack_error fills one "%s".
[[noreturn]] void report_internal_error(const char *msg);
[[noreturn]] void report_opstack_error(const char *msg, const char *arg = "");
[[noreturn]] void fatal_error(const char *msg);

// The user-function table: rows of a name and a function, ended by the
// name "END_MARKER". The user functions install their table here.
using orv_funcptr_type = int (*)();
struct ORV_userfn {
    const char *name;
    orv_funcptr_type func;
};
extern std::span<const ORV_userfn> ORV_userfn_Rec;

// The result of a user function, written by the function before it
// returns its type: 3 Int, 4 Double, 5 String.
union orv_proc_value_type {
    std::int16_t Int;
    double Double;
    char String[500];
};
extern orv_proc_value_type orv_proc_value;

// The function registered under `name`, or null.
orv_funcptr_type orv_get_proc(const char *name);

// A new block of `size` bytes (null for 0); out of memory ends the program
// after "Out of Memory! Press a key!" and a key.
void *ie_malloc(std::size_t size);

} // namespace orv

// Helpers of the interpreter tests: rule bases compiled by vlx and linked by
// vlxlink, or code assembled from the instruction table into a hand-made
// rule base; rules run in-process with the fatal end caught.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "opcodes.h"
#include "opstack.h"
#include "records.h"
#include "runprog.h"

namespace interp {

// What one run did.
struct outcome {
    int result = -1;      // ri_execute_code's result; -1 after a fatal end
    int status = 0;       // exit status of a fatal end, else 0
    std::string printed;  // the screen's text, trailing blank rows dropped
};

// Compiles `source` as "rb.rl" (and each of `more` under its name), links
// "rb" and loads it; false with a note.
bool load_source(const testsupport::scratch_dir &dir, const std::string &source,
                 std::string &note, const std::map<std::string, std::string> &more = {});

// Runs rule `rule` from its start in run mode (no stops) in `dir`.
outcome run_rule(const testsupport::scratch_dir &dir, unsigned rule);

// Runs `calls` in `dir` on a blank screen, catching the fatal end.
outcome run_in(const testsupport::scratch_dir &dir, const std::function<int()> &calls);

// The loaded rule base's variable of that name, and its number.
orv::var_type &var(const std::string &name);
unsigned var_number(const std::string &name);

// One instruction to assemble.
struct ins {
    ops::opcode code;
    std::int32_t i = 0;
    double d = 0.0;
};

// A hand-made rule base: local variables, a string table, one rule whose
// antecedents and THEN statements start at the given code offsets, and
// the assembled code, in which a string operand is the index of a string
// (other values stay as they are).
struct hand_base {
    std::vector<orv::var_type> vars;
    std::vector<std::string> strings; // string i is at string_offset(i)
    std::vector<ins> code;
    std::vector<std::int32_t> antc_pos;  // IP_pos of each antecedent
    std::vector<std::uint8_t> antc_conn; // connection of each (1 when absent)
    std::vector<std::int32_t> tcons_pos;
};

// Installs `b` as the loaded rule base; rule 0 starts at offset 0.
void install(const hand_base &b);

// The string offset of string i of the last installed base.
std::int32_t string_offset(const hand_base &b, std::size_t i);

// Code offset of instruction k of `code`.
std::int32_t offset_of(const std::vector<ins> &code, std::size_t k);

// Installs `b` and runs rule 0 from offset 0 with an empty stack.
outcome run_code(const testsupport::scratch_dir &dir, const hand_base &b);

// Variables for hand-made bases.
orv::var_type int_var(const char *name, int value, int conf, bool defined = true);
orv::var_type double_var(const char *name, double value, int conf, bool defined = true);
orv::var_type bool_var(const char *name, int value, int conf, bool defined = true);
orv::var_type string_var(const char *name, const char *value, int conf, bool defined = true);
orv::var_type group_var(const char *name, std::vector<orv::group_val_list> members,
                        bool defined = true);

// The entry `depth` below the top of the operand stack.
const orv::opstack_struct &stack_at(long depth);

// Back to a clean engine: no rule base, empty stack, settings off, run mode.
void reset_engine();

} // namespace interp

// Every fatal end of rule code: the message on a cleared screen and exit
// status 1, reached by running assembled code.
#include <gtest/gtest.h>

#include <functional>

#include "interp.h"
#include "interp_support.h"
#include "runfile_load.h"

using namespace ops;
using interp::hand_base;
using interp::ins;
using testsupport::scratch_dir;

namespace {

// Variables 0 to 6 and strings 0 to 5 of every case.
hand_base base_with(std::vector<ins> code) {
    // No OP_END_RULE is appended here. Every case has to fail by its own code, and running off the
    // end is a fatal error in itself, which the plain OP_TRUE case uses.
    hand_base b;
    // The cases address these entries by position, so a new variable belongs at the end, and even
    // then the case that takes 7 as the first number out of range has to move. U and UG are the
    // undefined ones, for the cases that need a variable without a value.
    b.vars = {interp::int_var("I", 5, 100),
              interp::int_var("U", 0, 0, false),
              interp::group_var("G", {{"a", 50}}),
              interp::string_var("S", "x", 100),
              interp::double_var("D", 2.0, 100),
              interp::bool_var("B", 1, 100),
              interp::group_var("UG", {}, false)};
    // Each file name stands for one kind of failure: a directory that does not exist cannot be
    // opened for writing, missing.txt is never created, empty.txt opens but has nothing to read,
    // and /dev/full opens on Linux but refuses the data written to it.
    b.strings = {"x", "nosuchdir/f.txt", "missing.txt", "empty.txt", "/dev/full", "pic.ppm"};
    b.code = std::move(code);
    return b;
}

orv::opstack_data_type one() {
    orv::opstack_data_type d{};
    d.Int = 1;
    return d;
}

struct fatal_case {
    // The text may or may not end in a newline; the loop below evens this out before comparing.
    const char *message;
    std::vector<ins> code;
    // An empty function means that nothing needs preparing. It is called inside the guarded run
    // because some of these functions reach the fatal end themselves, such as the one calling
    // report_opstack_error directly.
    std::function<void()> prepare; // after the base is installed
};

TEST(Fatal, EveryMessageEndsTheRunWithStatusOne) {
    // Operands are pushed left to right, so the last one listed is on top. WRITE finds the string
    // count on top, the strings under it, then the numeric count and the numbers: 7, 1, 0 is one
    // number, 7, and no strings. READ takes its count from the top with the variables below. Some
    // rows also fix the order of the checks: text divided by 0 reports the denominator, not the
    // text, and a divisor of 1e-10 already counts as zero.
    const fatal_case cases[] = {
        // The interpreter core.
        {"Wrong stack position received from chain\n", {{OP_TRUE}},
         [] { orv::push_opstack(orv::OPS_INT, one(), 100); orv::ri_state.opstack_pos = 0;
              // The call claims a stack position of 1 while the stack stands at 0. The run ends
              // here, inside the preparation, and the regular call further down is not reached.
              orv::ri_state.IP = 0; orv::ri_execute_code(1); }},
        {"unknown opcode", {{OP_TRUE}}, [] { orv::ri_state.code_ptr[0] = 15; }},
        {"OpStack Underflow.", {{OP_ADD}}, nullptr},
        {"OpStack Reallocation error", {{OP_TRUE}},
         [] { while (orv::ri_state.opstack_pos < orv::OPSTACK_MAX) orv::push_opstack(orv::OPS_INT, one(), 100); }},
        {"instruction pointer out of range", {{OP_TRUE}}, nullptr},
        {"instruction pointer out of range", {{OP_FALSE}, {OP_IF_FALSE, -1}}, nullptr},
        {"instruction pointer out of range", {{OP_INT, 7}}, [] { orv::ri_state.size_code -= 1; }},
        // Values, comparisons and assignments.
        {"variable number out of range", {{OP_VAR, 99}}, nullptr},
        {"variable number out of range", {{OP_VAL, 7}}, nullptr},
        {"variable number out of range", {{OP_VAR, 0}, {OP_ASS, 100}},
         [] { orv::ri_state.maptable[0] = 40; }},
        {"string offset out of range", {{OP_STR, 999}}, nullptr},
        {"string offset out of range", {{OP_LOAD, -1}}, nullptr},
        {"value of group variable is undefined", {{OP_VAL, 2}}, nullptr},
        {"you can only compare two numeric values", {{OP_STR, 0}, {OP_INT, 1}, {OP_LT}}, nullptr},
        {"you can only compare two numeric values", {{OP_INT, 1}, {OP_STR, 0}, {OP_EQ}}, nullptr},
        {"unknown error in op_ct", {{OP_INT, 1}, {OP_CT}}, nullptr},
        {"unknown error in op_ct", {{OP_STR, 0}, {OP_VAR, 2}, {OP_CT}}, nullptr},
        {"unknown error in op_ct", {{OP_INT, 3}, {OP_INT, 1}, {OP_VAR, 2}, {OP_CT}}, nullptr},
        {"unknown error in op_ass", {{OP_INT, 1}, {OP_ASS, 100}}, nullptr},
        {"unknown error in op-ass", {{OP_INT, 1}, {OP_VAR, 5}, {OP_ASS, 100}}, nullptr},
        {"unknown error in op-ass", {{OP_INT, 1}, {OP_VAR, 3}, {OP_ASS, 100}}, nullptr},
        {"unknown error in op-ass", {{OP_STR, 0}, {OP_VAR, 2}, {OP_ASS, 100}}, nullptr},
        {"unknown error in op-ass", {{OP_INT, 1}, {OP_INT, 1}, {OP_VAR, 2}, {OP_ASS, 100}}, nullptr},
        {"you can assign only numeric value to an int variable", {{OP_STR, 0}, {OP_VAR, 0}, {OP_ASS, 100}}, nullptr},
        {"you can assign only numeric value to a double variable", {{OP_STR, 0}, {OP_VAR, 4}, {OP_ASS, 100}}, nullptr},
        {"Error while trying to locate stmt in OP_LNUM\n", {{OP_LNUM, 1}}, nullptr},
        {"unknown error", {{OP_STR, 0}, {OP_STR, 0}, {OP_INT, 1}, {OP_IS}}, nullptr},
        // Arithmetic, confidence, truth values and jumps.
        {"non-numeric quantity in expression", {{OP_STR, 0}, {OP_INT, 1}, {OP_MUL}}, nullptr},
        {"non-numeric quantity in expression", {{OP_INT, 1}, {OP_STR, 0}, {OP_POW}}, nullptr},
        {"non-numeric quantity in expression", {{OP_STR, 0}, {OP_INT, 2}, {OP_DIV}}, nullptr},
        {"non-numeric quantity in expression", {{OP_STR, 0}, {OP_INT, 2}, {OP_SUB}}, nullptr},
        {"denominator is zero in expression", {{OP_INT, 1}, {OP_DOU, 0, 1e-10}, {OP_DIV}}, nullptr},
        {"denominator is zero in expression", {{OP_STR, 0}, {OP_INT, 0}, {OP_DIV}}, nullptr},
        {"non-numeric quantity as argument to SIN/COS", {{OP_STR, 0}, {OP_COS}}, nullptr},
        {"non-numeric quantity as argument to TAN", {{OP_STR, 0}, {OP_TAN}}, nullptr},
        {"TAN value tending to infinity", {{OP_DOU, 0, 1.5708}, {OP_TAN}}, nullptr},
        {"TAN value tending to infinity", {{OP_DOU, 0, 199 * 1.5708}, {OP_TAN}}, nullptr},
        {"non-numeric quantity as argument to ABS", {{OP_STR, 0}, {OP_ABS}}, nullptr},
        {"negation of a non-numeric quantity", {{OP_STR, 0}, {OP_NEG}}, nullptr},
        {"unknown error", {{OP_INT, 1}, {OP_REVERSE}}, nullptr},
        {"unknown error", {{OP_INT, 1}, {OP_IF_FALSE, 0}}, nullptr},
        {"unknown error", {{OP_INT, 1}, {OP_IF_TRUE, 0}}, nullptr},
        {"unknown error", {{OP_CONF, 1}, {OP_INT, 1}, {OP_CHK_CONF, 50}}, nullptr},
        {"unknown error", {{OP_VAR_CONF, 2}}, nullptr},
        {"confidence of variable is undefined", {{OP_VAR_CONF, 1}}, nullptr},
        // Statements.
        {"display number out of range", {{OP_DISPLAY, 0}}, nullptr},
        {"unable to open file for writing", {{OP_INT, 0}, {OP_INT, 0}, {OP_WRITE, 1}}, nullptr},
        {"unknown error", {{OP_INT, 0}, {OP_STR, 0}, {OP_WRITE, 3}}, nullptr},
        {"unknown error", {{OP_STR, 0}, {OP_INT, 0}, {OP_WRITE, 3}}, nullptr},
        {"unknown error", {{OP_STR, 0}, {OP_INT, 1}, {OP_INT, 0}, {OP_WRITE, 3}}, nullptr},
        {"unknown error", {{OP_INT, 0}, {OP_INT, 7}, {OP_INT, 1}, {OP_WRITE, 3}}, nullptr},
        {"OpStack Underflow.", {{OP_INT, 0}, {OP_INT, 3}, {OP_WRITE, 3}}, nullptr},
        {"error while writing data to file", {{OP_INT, 7}, {OP_INT, 1}, {OP_INT, 0}, {OP_WRITE, 4}}, nullptr},
        {"reading from file: not found", {{OP_INT, 0}, {OP_READ, 2}}, nullptr},
        {"unknown error", {{OP_VAR, 0}, {OP_READ, 3}}, nullptr},
        {"OpStack Underflow.", {{OP_INT, 2}, {OP_READ, 3}}, nullptr},
        {"only variables can be listed in a read stmt", {{OP_INT, 5}, {OP_INT, 1}, {OP_READ, 3}}, nullptr},
        {"unknown error", {{OP_VAR, 5}, {OP_INT, 1}, {OP_READ, 3}}, nullptr},
        {"error while reading data from file", {{OP_VAR, 0}, {OP_INT, 1}, {OP_READ, 3}}, nullptr},
        {"error while reading data from file", {{OP_VAR, 4}, {OP_INT, 1}, {OP_READ, 3}}, nullptr},
        {"error while reading data from file", {{OP_VAR, 3}, {OP_INT, 1}, {OP_READ, 3}}, nullptr},
        {"user function [area] not found", {{OP_TRUE}},
         [] { orv::report_opstack_error("user function [%s] not found", "area"); }},
        // Instructions of parts of the program still to come.
        {"CALL statement: user functions are not part of this program yet", {{OP_INT, 0}, {OP_CALL, 0}}, nullptr},
        {"DBMS statement: the database is not part of this program yet", {{OP_DBMS, 0}}, nullptr},
        {"frame instruction: the frame system is not part of this program yet", {{OP_FDEL_FBASE}}, nullptr},
        {"frame instruction: the frame system is not part of this program yet", {{OP_FCREATE_FBASE}}, nullptr},
    };
    for (const fatal_case &c : cases) {
        scratch_dir dir;
        // The directory is new for each case, so this file has to be written again each time. It
        // separates the read errors from the not-found case, for which missing.txt stays absent.
        dir.write("empty.txt", "");
        hand_base b = base_with(c.code);
        interp::install(b);
        // A fatal end would otherwise take the test program with it; run_in turns it into a status
        // and the printed text, which the checks below compare.
        interp::outcome o = interp::run_in(dir, [&] {
            if (c.prepare)
                c.prepare();
            // Rule and instruction pointer are set after the preparation, since that may have
            // moved them; the altered code, map and stack are left as prepared.
            orv::ri_state.curr_rule_num = 0;
            orv::ri_state.IP = 0;
            // The current position is passed instead of 0 because one case fills the stack to
            // OPSTACK_MAX beforehand. With 0 that case would end with the message about a wrong
            // stack position and never reach the full stack.
            return orv::ri_execute_code(orv::ri_state.opstack_pos);
        });
        std::string msg = c.message;
        // Exactly one newline is expected after the message, whether or not the table's text
        // brings its own, so one is taken off here and one is added in the comparison.
        if (!msg.empty() && msg.back() == '\n')
            msg.pop_back();
        SCOPED_TRACE(c.message);
        EXPECT_EQ(o.status, 1);
        // The interpreter does not return from a fatal error, so no value of its own can appear
        // here.
        EXPECT_EQ(o.result, -1);
        EXPECT_EQ(o.printed, msg + "\n");
        EXPECT_EQ(orv::ri_state.intfptr, nullptr); // the files are closed
        // Cases leave a full stack, a changed map entry or a shortened code size behind, so the
        // engine is reset inside the loop and not once after it.
        interp::reset_engine();
    }
}

} // namespace

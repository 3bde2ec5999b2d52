// Handlers of the value, comparison and assignment instructions, the
// statement marker and the stop test. Each fetches its own operand.
#pragma once

#include <cstdint>

namespace orv {

// Stops for the debugger when the shell's step or breakpoint state asks for
// it; 1001 or 1003 when the user asks for another rule base or a reset.
int pause_inferencing();

int exec_op_lnum();      // 1001 or 1003 from the stop test, else 0
void exec_op_var();
void exec_op_int();
void exec_op_dou();
void exec_op_str();
int exec_op_val();       // 1 when the variable is undefined (rule suspended)
void exec_op_relop(std::uint8_t opcode);
void exec_op_eq();
void exec_op_is();
int exec_op_ct();        // 1 when the GROUP is undefined (rule suspended)
void exec_op_ass();

} // namespace orv

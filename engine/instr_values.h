// Handlers of the value, comparison and assignment instructions, the
// statement marker and the stop test. The dispatch decodes an operand and
// passes it in.
#pragma once

#include <cstdint>

namespace orv {

// Stops for the debugger when the shell's step or breakpoint state asks for
// it; the command code that ended the stop (CMD_LOAD or CMD_RESET when the
// user asks for another rule base or a reset), 0 when there was none.
int pause_inferencing();

// The interpreter's result for the stop test's command code: the user's
// Load or Reset, else EXEC_CONTINUE.
int stop_result(int command);

int exec_op_lnum(std::uint16_t line); // stop_result of the stop test
void exec_op_var(std::uint16_t v);
void exec_op_int(std::int16_t n);
void exec_op_dou(double d);
void exec_op_str(std::int32_t offset);
int exec_op_val(std::uint16_t v);       // EXEC_NEEDS_VAR when the variable is undefined (rule suspended)
void exec_op_relop(std::uint8_t opcode);
void exec_op_eq();
void exec_op_is();
int exec_op_ct();        // EXEC_NEEDS_VAR when the GROUP is undefined (rule suspended)
void exec_op_ass(std::uint8_t cf);

} // namespace orv

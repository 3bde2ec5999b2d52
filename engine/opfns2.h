// Handlers of the arithmetic, confidence, truth-value, jump, end-of-part
// and statement instructions. Each fetches its own operand; the statement
// handlers end with note_action_result.
#pragma once

#include <cstdint>

namespace orv {

void exec_op_undef();
void exec_op_ask();
void exec_op_mul_pow(std::uint8_t opcode);
void exec_op_div();
void exec_op_add_sub(std::uint8_t opcode);
void exec_op_sin_cos(std::uint8_t opcode);
void exec_op_tan();
void exec_op_abs();
void exec_op_neg();
void exec_op_chk_conf();
void exec_op_var_conf();
void exec_op_is_def();
void exec_op_false();
void exec_op_true();
void exec_op_reverse();
void exec_op_if_true();
void exec_op_if_false();
void exec_op_end_ant();
void exec_op_end_rule();
void exec_op_run();
void exec_op_display();
void exec_op_read();
void exec_op_write();
void exec_op_show();

// CALL needs the argument frame and the user functions, which are not
// part of the program yet: it ends the run with a message that says so.
[[noreturn]] void exec_op_call();

} // namespace orv

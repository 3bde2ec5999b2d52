// Handlers of the arithmetic, confidence, truth-value, jump, end-of-part
// and statement instructions. The dispatch decodes an operand and passes it
// in; the statement handlers end with note_action_result.
#pragma once

#include <cstdint>

namespace orv {

void exec_op_undef(std::uint16_t v);
void exec_op_ask(std::uint16_t v);
void exec_op_mul_pow(std::uint8_t opcode);
void exec_op_div();
void exec_op_add_sub(std::uint8_t opcode);
void exec_op_sin_cos(std::uint8_t opcode);
void exec_op_tan();
void exec_op_abs();
void exec_op_neg();
void exec_op_chk_conf(std::uint8_t t);
void exec_op_var_conf(std::uint16_t v);
void exec_op_is_def(std::uint16_t v);
void exec_op_false();
void exec_op_true();
void exec_op_reverse();
void exec_op_if_true(std::int32_t target);
void exec_op_if_false(std::int32_t target);
void exec_op_end_ant();
void exec_op_end_rule();
void exec_op_run(std::int32_t command);
void exec_op_display(std::uint16_t d);
void exec_op_read(std::int32_t file);
void exec_op_write(std::int32_t file);
void exec_op_show(std::int32_t file);

// CALL: the argument frame is built by the installed services; without
// them the run ends with a message that says so.
void exec_op_call(std::int32_t name);

} // namespace orv

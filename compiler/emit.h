// The code emitters of the compiler: one per instruction, each appending its
// instruction to the code in memory and its line to the listing. The
// header of emit.cpp and emit_frame.cpp.
#pragma once

#include <cstdint>

#include "opcodes.h"

namespace vlx {

struct string_list_type;

// The current end of the code: the offset the next instruction gets.
std::int32_t vlx_code_position();

// Values and references.
void vlx_op_var(unsigned var_num);
void vlx_op_int(int num);
void vlx_op_dou(double num);
std::int32_t vlx_op_str(const char *string);
void vlx_op_val(unsigned var_num);

// Comparisons and tests.
void vlx_op_relop(const char *oper);
void vlx_op_is();
void vlx_op_ct();
void vlx_op_var_conf(unsigned var_num);
void vlx_op_is_def(unsigned var_num);
void vlx_op_false();
void vlx_op_true();
void vlx_op_reverse();
void vlx_op_chk_conf(int conf);

// Assignment and arithmetic.
void vlx_op_ass(int conf);
void vlx_op_undef(unsigned var_num);
void vlx_op_pow();
void vlx_op_mul();
void vlx_op_div();
void vlx_op_add();
void vlx_op_sub();
void vlx_op_sin();
void vlx_op_cos();
void vlx_op_tan();
void vlx_op_abs();
void vlx_op_neg();

// Settings and actions.
void vlx_op_conf(int sw);
void vlx_op_thresh(int threshold);
void vlx_op_ask(unsigned var_num);
void vlx_op_stop();
void vlx_op_restart();
void vlx_op_load(const char *rule_base);
void vlx_op_run(const char *file_name);
void vlx_op_display(const char *disp_name);
void vlx_op_read(const char *file_name);
void vlx_op_write(const char *file_name);
void vlx_op_call(const char *proc_name);
void vlx_op_dbms(const char *rel_name);
void vlx_op_show(const char *file_name);
void vlx_op_dbms_relop(const char *oper);
void vlx_op_dbms_is();

// Rule structure.
void vlx_op_if_true();
void vlx_op_if_false();
void vlx_op_end_ant();
void vlx_op_end_rule();
void vlx_op_lnum(unsigned lnum);

// Lists; both leave the list to the caller.
void vlx_op_str_list(string_list_type *string_list);
void vlx_op_var_list(string_list_type *string_list);

// Frame instructions.
void vlx_fattr_type(const char *att_type);
void vlx_op_fdel_fbase();
void vlx_op_fcreate_frame();
void vlx_op_fadd_attr();
void vlx_op_finsert_val();
void vlx_op_fdel_frame();
void vlx_op_fdel_attr();
void vlx_op_fdel_pos();
void vlx_op_fdel_val();
void vlx_op_fmod_pos();
void vlx_op_fduplicate();
void vlx_op_frame_get();
void vlx_op_fexist_frame();
void vlx_op_fexist_attr();
void vlx_op_fexist_pos();
void vlx_op_fexist_fbase();
void vlx_op_fselect_fbase();
void vlx_op_fload_fbase();
void vlx_op_fsave_fbase();
void vlx_op_fcreate_fbase();

// Emits one instruction with its table listing line (shared by all emitters).
void vlx_emit(std::uint8_t code, const ops::operand &value = {}, const char *text = nullptr);
// Emits the OP_INT of a DBMS condition operator, listed by the operator's name.
void vlx_emit_dbms_operator(ops::dbms_op op);

} // namespace vlx

// The emitters of the expression code: each writes one instruction at the
// end of the code file and its line into the listing.
#pragma once

#include <cstdint>
#include <string>

namespace mld {

// The code file holds at most this many bytes.
inline constexpr long MAX_CODE_SIZE = 65535;

// The code file's current position: the offset the next instruction gets.
std::int32_t mld_code_position();

void mld_op_int(std::int16_t value);
void mld_op_dou(double value);
void mld_op_str(const std::string &text);
void mld_op_val(const std::string &text);
void mld_op_path(const std::string &text);
void mld_op_cur(const std::string &text);
void mld_op_max(const std::string &text);
void mld_op_min(const std::string &text);
void mld_op_pow();
void mld_op_mul();
void mld_op_div();
void mld_op_mod();
void mld_op_add();
void mld_op_sub();
void mld_op_sin();
void mld_op_cos();
void mld_op_tan();
void mld_op_abs();
void mld_op_neg();
void mld_op_end();
void mld_op_true();
void mld_op_false();

} // namespace mld

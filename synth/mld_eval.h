// The expression evaluator: a stack machine that runs one expression of the
// code from its offset and leaves a typed result in expr_value. In model
// mode names are precondition variables, indexes and frame values of the
// design; in function mode the running function's variables come first.
#pragma once

#include <cstdint>
#include <string>

#include "mld_core.h"
#include "mld_model.h"

namespace mld {

// The type of an OP_PATH text, resolved by the function interpreter.
inline constexpr std::int16_t T_PATH_TEXT = 5;

// Texts on the operand stack and in results hold at most 199 characters;
// a text fetched from a frame at most 99 (the 100-byte fr_val).
inline constexpr std::size_t OPSTACK_TEXT = 200;
inline constexpr std::size_t FR_VAL_SIZE = 100;

// The result of the last successful evaluation.
static constexpr expression &expr_value = st.ev.expr_value;

// Runs the expression at `offset` (its low 16 bits) in `mode`: 16 with the
// result in expr_value, or 17 with expr_value unchanged.
std::int16_t mld_evaluate_expression(std::int32_t offset, std::int16_t mode);

// The same for a comparison, without copying the value of an expression
// that is one name while the model is fixed: `where` points at the value
// (in the frames, valid until they change, or in the code's names, or in
// `scratch`), of the type in `type`, and expr_value stays as it was. Any
// other expression is evaluated into expr_value, which `where` then points
// into.
std::int16_t mld_evaluate_view(std::int32_t offset, std::int16_t mode, opstack_data_type &scratch,
                               std::int16_t &type, const opstack_data_type *&where);

// Code readers; each advances the read position past what it reads.
int mld_char_code();
std::int16_t mld_int_code();
double mld_double_code();
const std::string &mld_string_code();

// The operand stack. Reading or popping an empty stack ends the program.
void mld_push_opstack(const opstack_struct &entry);
void mld_push_opstack(opstack_struct &&entry);
void mld_pop_opstack();
std::int16_t mld_type_top_opstack();
opstack_data_type mld_data_top_opstack();

// The first value of frame.attribute as an operand (268, 269 or 270), a text
// cut to what fr_val holds; false when there is none.
bool mld_fetch_frame_value(const std::string &frame, const std::string &attr, opstack_struct &out);
// The same by the names' numbers (mld_frames.h).
bool mld_fetch_frame_value(std::int32_t frame, std::int32_t attr, opstack_struct &out);
// The same without copying a value the frames hold: `where` points at it
// (valid until the frames change) or at `scratch`, which takes a value from
// the frame system or a text that has to be cut; only the member of the
// type counts.
bool mld_frame_value_view(std::int32_t frame, std::int32_t attr, opstack_data_type &scratch, std::int16_t &type,
                          const opstack_data_type *&where);

// The name followed by "[", n in decimal and "]".
std::string mld_join_and_rename(const std::string &name, int n);

// A double truncated toward zero to 32 bits, whose low 16 bits are the
// integer (values beyond 32 bits wrap as well).
std::int16_t mld_to_int16(double d);

} // namespace mld

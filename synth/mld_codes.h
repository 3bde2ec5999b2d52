// The small codes of the synthesiser, written once. Type codes are the
// scanner's token codes of the words that name them.
#pragma once

#include <cstdint>

namespace mld {

// Types of attributes, values, variables and results.
enum type_code : std::int16_t {
    T_INTEGER = 268,
    T_DOUBLE = 269,
    T_STRING = 270,
    T_EXPRESSION = 279,
    T_ONE_OF = 284,
    T_PROCEDURE = 286,
    T_PROGRAM = 287,
    T_SYSTEM = 295,
};

// Results of conditions and rules.
enum result_code : std::int16_t { R_TRUE = 305, R_FALSE = 306 };

// Outcome of an evaluation.
enum eval_code : std::int16_t { EVAL_SUCCESS = 16, EVAL_ERROR = 17 };

// Whether an expression is evaluated for the model or inside a function.
enum mode_code : std::int16_t { MODEL_MODE = 26, FUNCTION_MODE = 27 };

// Kinds of referred functions.
enum proc_kind : std::int16_t { PROC_OF_ATTRIBUTE = 27, PROC_CONSTRAINING = 28 };

// Statement kinds of a function.
enum stmt_kind : std::int16_t {
    S_ASSIGNMENT = 20,
    S_BREAK = 21,
    S_RETURN = 22,
    S_CONTINUE = 23,
    S_IF = 24,
    S_WHILE = 25,
};

// Relational operators, the value of a RELOP token.
enum relop_code : std::int16_t {
    REL_NE = 7,
    REL_GT = 8,
    REL_GE = 9,
    REL_LT = 10,
    REL_LE = 11,
    REL_EQ = 12,
};

// The operator's code for its text ("!=" ... "=="), 0 for no operator.
int relop_code_of(const char *text);

} // namespace mld

// moldar, the design synthesiser: the driver's state, its phases and the
// hooks the generated scanner and parser call.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mld_core.h"
#include "mld_model.h"

// The parser's hooks (generated parser and scanner; global namespace).
int mld_yyparse();
[[noreturn]] void mld_yyerror(const char *text);
extern "C" int mld_yywrap(void);

namespace mld {


// The option of an option word, matched exactly; 0 for no option word.
int mld_option_of(const std::string &word);

inline constexpr const char *USAGE = "USAGE: moldar <decomposition file> [precondition file] [option]";

static constexpr driver_state &ds = st.ds;

// The whole run: the command line, compiling, checking, loading the code and
// synthesising. Returns the exit status.
int mld_main(int argc, char **argv);

// The parser's message for bison's own texts ("memory exhausted" is the
// stack overflow).
const char *mld_parser_message(const char *msg);

// Forgets every subsystem's state (driver, scanner, model, files).
void mld_reset_all();

} // namespace mld

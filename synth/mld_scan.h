// The decomposition language scanner: one token stream over the
// decomposition file and, after it, the precondition file.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "mld_core.h"

// Scanner globals (generated scanner; global namespace).
extern char *mld_yytext;
extern int mld_yyleng;

namespace mld {

static constexpr scan_state &ss = st.ss;

// The next token's code (0 at the end of all input); sets the parser's value.
int mld_yylex();
// The generated automaton.
int _yylex();
// The next character for the automaton's buffer: a text-mode read of the
// current file, the file switch and the carriage return between the two
// files; EOF at the end of all input.
int mld_read_char();
// The next character for the comment skipper, pushed-back ones first; 0 at
// the end of all input.
int mld_input();
// Skips the rest of a comment after its "/*".
void mld_skip_till_com_close();
// Writes a character that no rule takes to the standard output.
void mld_echo(char c);
// Keeps a token's text for the rest of the run and returns it.
const char *mld_save_text(const char *text, std::size_t len);
// Forgets the automaton's buffers; the next token is read from io.fp_dec.
void mld_scanner_reset();

} // namespace mld

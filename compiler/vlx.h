// The rule base compiler: the driver, the diagnostics and the scanner
// interface shared by every module of vlx. The header of command_line.cpp,
// driver.cpp, diagnostics.cpp and scan_actions.cpp; their state is in
// vlx_state.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Scanner globals (generated scanner; global namespace).
extern std::FILE *vlx_yyin;
extern char *vlx_yytext;
extern int vlx_yyleng;
extern int vlx_yylineno;

// The parser's error hook.
void vlx_yyerror(const char *text);

namespace vlx {

// Fixed file names of a compilation.
inline constexpr const char *EXPANDED_SOURCE = "xxqmtxx.tmp";
inline constexpr const char *CODE_TEMP_FILE = "orvvlx.cod";
inline constexpr const char *BANNER = "VLX Rule Base Compiler  Version 1.0";

// Ending the program: every "end with status N" throws this; main catches it,
// closes what is still open and returns the status.
struct exit_request {
    int status;
};
[[noreturn]] void vlx_exit(int status);

// Driver.
int vlx_main(int argc, char **argv);
void vlx_initialise_compiler();
void create_input_file(const std::string &name, std::FILE *out, int nesting_depth);
const char *chk_for_includes(const std::string &line);
void vlx_wind_up();
void vlx_finish();
void vlx_close_files();
// Cuts the output after the position writing stands at (its end).
void vlx_cut_output();

// Diagnostics. error, fatal and bug do not return.
void message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void warning(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatal(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void bug(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void debug(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Scanner.
int vlx_yylex();
int _yylex();
void vlx_skip_till_eol();
void vlx_skip_till_comclose();
void adjust_line_numbers();
void vlx_copy_quoted_text();
// The scanner's input: what vlx_yyin reads, up to `max` bytes into `buf`, 0
// at the end.
std::size_t vlx_read_input(char *buf, std::size_t max);
// Forgets the generated scanner's buffers and sets its line counter to 1.
void vlx_scanner_reset();
// Keeps a token's text until the end of its rule and returns it.
const char *vlx_save_text(const char *text, std::size_t len);

} // namespace vlx

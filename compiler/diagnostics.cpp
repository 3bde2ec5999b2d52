// Diagnostics of the compiler: every error, warning, fatal error, internal
// error and listing line goes through here. All of it goes to yyerrfp.
#include <cstdarg>
#include <cstdio>

#include "vlx.h"
#include "vlx_state.h"

namespace vlx {

namespace {

void vmessage(const char *fmt, std::va_list ap) {
    std::vfprintf(cs.yyerrfp, fmt, ap);
    std::fputc('\n', cs.yyerrfp);
}

} // namespace

[[noreturn]] void vlx_exit(int status) {
    std::fflush(cs.yyerrfp);
    throw exit_request{status};
}

// Prints the formatted text and a line end.
void message(const char *fmt, ...) {
    std::va_list ap;
    va_start(ap, fmt);
    vmessage(fmt, ap);
    va_end(ap);
}

// The first error of a compilation: prints it with the line and the current
// token, removes the expanded source and ends the run.
void error(const char *fmt, ...) {
    std::fprintf(cs.yyerrfp, "Line %d: [error #%d] near \"%s\"  ", vlx_yylineno, ++cs.yynerrs,
                 cs.vlx_token_text.c_str());
    ++cs.errors;
    std::va_list ap;
    va_start(ap, fmt);
    vmessage(fmt, ap);
    va_end(ap);
    std::remove(EXPANDED_SOURCE);
    vlx_exit(1);
}

// A warning: the compilation goes on.
void warning(const char *fmt, ...) {
    std::fprintf(cs.yyerrfp, "Line %d: [warning] ", vlx_yylineno);
    std::va_list ap;
    va_start(ap, fmt);
    vmessage(fmt, ap);
    va_end(ap);
}

// A fatal error: the wind-up deletes the output and the code file.
void fatal(const char *fmt, ...) {
    std::fprintf(cs.yyerrfp, "\rLine %d: [fatal error] ", vlx_yylineno);
    std::va_list ap;
    va_start(ap, fmt);
    vmessage(fmt, ap);
    va_end(ap);
    ++cs.errors;
    vlx_wind_up();
    vlx_exit(1); // the wind-up after an error never returns
}

// An internal inconsistency of the compiler itself.
void bug(const char *fmt, ...) {
    std::fputs("[bug]  ", cs.yyerrfp);
    std::va_list ap;
    va_start(ap, fmt);
    vmessage(fmt, ap);
    va_end(ap);
    std::remove(EXPANDED_SOURCE);
    vlx_exit(1);
}

// A listing line, written only when the listing was asked for.
void debug(const char *fmt, ...) {
    if (cs.dbg_flag != 1 || cs.asmf == nullptr)
        return;
    std::va_list ap;
    va_start(ap, fmt);
    std::vfprintf(cs.asmf, fmt, ap);
    va_end(ap);
}

} // namespace vlx

// The parser reports "syntax error" and "yacc stack overflow" through here.
void vlx_yyerror(const char *text) { vlx::error("%s", text); }

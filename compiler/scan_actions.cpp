// The scanner's actions: token values, comments, quoted texts and the
// end-of-include markers.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "vlx.h"
#include "vlx_state.h"
#include "writer.h"
#include "vlxytab.hpp"

namespace vlx {

int vlx_input();
void vlx_scanner_buffers_reset();

namespace {

bool is_end_of_input(int c) { return c == EOF || c == 0; }

} // namespace

// Token texts handed to the parser live in the state's pool until the rule
// they belong to is compiled.
const char *vlx_save_text(const char *text, std::size_t len) {
    return cs.token_pool.save(text, len);
}

// Returns the next token's code and fills vlx_yylval as the parser expects.
int vlx_yylex() {
    int code = _yylex();
    if (code == QUOTED_TEXT)
        cs.vlx_token_text = "\"";
    else
        cs.vlx_token_text.assign(vlx_yytext, static_cast<std::size_t>(vlx_yyleng));
    switch (code) {
    case REAL_CONST:
    case INT_CONST:
    case NAME:
    case RELOP:
        vlx_yylval.Char = vlx_save_text(vlx_yytext, static_cast<std::size_t>(vlx_yyleng));
        break;
    case BOOLEAN:
    case DOUBLE:
    case EXTERN:
    case GLOBAL:
    case GROUP:
    case INTEGER:
    case LOCAL:
    case STRING:
        vlx_yylval.Int = static_cast<short>(code);
        break;
    default:
        break;
    }
    return code;
}

// After "#": drops the rest of the line, its line end included.
void vlx_skip_till_eol() {
    int c;
    do {
        c = vlx_input();
    } while (!is_end_of_input(c) && c != '\n');
}

// After "/*": skips to the closing "*/"; a nested "/*" or the end of the input
// ends the run.
void vlx_skip_till_comclose() {
    int start_line = vlx_yylineno;
    int first = vlx_input();
    for (;;) {
        if (is_end_of_input(first)) {
            std::fprintf(cs.yyerrfp, "\n error(%d): Comment starting on line %d not closed\n", vlx_yylineno,
                         start_line);
            vlx_exit(1);
        }
        int line_of_first = vlx_yylineno;
        int second = vlx_input();
        if (first == '/' && second == '*') {
            std::fprintf(cs.yyerrfp, "\n error(%d -> %d): Nesting of comments not allowed\n", start_line,
                         line_of_first);
            vlx_exit(1);
        }
        if (first == '*' && second == '/')
            return;
        first = second;
    }
}

// After an opening quote: copies the text and its closing quote into the
// output and hands the parser the offset of its first character.
void vlx_copy_quoted_text() {
    vlx_yylval.Long = static_cast<std::int32_t>(vlx_output_position());
    // The text goes to the output in one piece, also when it is not closed.
    std::string &text = cs.quoted_text;
    text.clear();
    for (;;) {
        int c = vlx_input();
        if (is_end_of_input(c)) {
            vlx_output(text.data(), text.size());
            std::fprintf(cs.yyerrfp, "Quote not closed\n");
            vlx_exit(1);
        }
        text.push_back(static_cast<char>(c));
        if (c == '"') {
            vlx_output(text.data(), text.size());
            return;
        }
    }
}

// An end-of-include marker: the included file's lines are taken back off the
// line counter so the main file's numbering resumes.
void adjust_line_numbers() {
    std::fprintf(cs.yyerrfp, "processing include file...\n");
    const char *digits = vlx_yytext + std::strspn(vlx_yytext, "XQMT");
    long long count = std::strtoll(digits, nullptr, 10);
    if (count > INT_MAX)
        count = INT_MAX;
    long long line = static_cast<long long>(vlx_yylineno) - count;
    vlx_yylineno = static_cast<int>(line < INT_MIN ? INT_MIN : (line > INT_MAX ? INT_MAX : line));
    std::fprintf(cs.yyerrfp, "include file successfully processed\n");
}

// Returns the generated scanner to its start: line 1, no buffered input.
void vlx_scanner_reset() {
    vlx_scanner_buffers_reset();
    vlx_yylineno = 1;
}

} // namespace vlx

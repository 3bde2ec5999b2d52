// The scanner's actions: token values, the input routine that joins the
// two files, comments and the echo of characters no rule takes.
#include "mld_scan.h"

#include <cstring>

#include "mld_codes.h"
#include "mld_core.h"
#include "mldytab.hpp"
#include "textfile.h"

namespace mld {

// The type codes of the model are the token codes of the words naming them.
constexpr bool same_code(int token, int type) { return token == type; }
static_assert(same_code(INTEGER, T_INTEGER) && same_code(DOUBLE, T_DOUBLE) && same_code(STRING, T_STRING));
static_assert(same_code(EXPRESSION, T_EXPRESSION) && same_code(ONE_OF, T_ONE_OF));
static_assert(same_code(PROCEDURE, T_PROCEDURE) && same_code(PROGRAM, T_PROGRAM) && same_code(SYSTEM, T_SYSTEM));
static_assert(same_code(TRUE, R_TRUE) && same_code(FALSE, R_FALSE));

void scan_state::reset() { *this = scan_state{}; }

int relop_code_of(const char *text) {
    static const char *const ops[] = {"!=", ">", ">=", "<", "<=", "=="};
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(text, ops[i]) == 0)
            return REL_NE + i;
    return 0;
}

const char *mld_save_text(const char *text, std::size_t len) {
    ss.token_pool.emplace_back(text, len);
    return ss.token_pool.back().c_str();
}

int mld_yylex() {
    int code = _yylex();
    switch (code) {
    case INTNUM:
    case REALNUM:
    case NAME:
        mld_yylval.String = mld_save_text(mld_yytext, static_cast<std::size_t>(mld_yyleng));
        break;
    case INTEGER:
    case DOUBLE:
    case STRING:
    case EXPRESSION:
    case ONE_OF:
    case PROCEDURE:
    case PROGRAM:
    case SUBSYSTEM:
    case SYSTEM:
        mld_yylval.Int = static_cast<short>(code);
        break;
    case RELOP:
        mld_yylval.Int = static_cast<short>(relop_code_of(mld_yytext));
        break;
    default:
        break;
    }
    return code;
}

namespace {

// The stream being read: the decomposition file, then the precondition file.
std::FILE *&current_stream() { return ss.mld_filestatus == 2 ? io.fp_pre : io.fp_dec; }

void close_stream(std::FILE *&f) {
    if (f != nullptr)
        std::fclose(f);
    f = nullptr;
}

} // namespace

// Each file is read as text (CR LF as LF). At the first end of the
// decomposition file a carriage return stands between it and what follows;
// at the next end the file is closed, the line count starts again, and the
// precondition file, if there is one, is opened and read on.
int mld_read_char() {
    for (;;) {
        if (ss.at_end)
            return EOF;
        std::FILE *&in = current_stream();
        if (in != nullptr) {
            int c = pc::text_getc(in);
            if (c != EOF)
                return c;
        }
        if (ss.mld_filestatus == 0) {
            ss.mld_filestatus = 1;
            return '\r';
        }
        close_stream(in);
        line_num = 1;
        if (ss.mld_filestatus == 2 || ss.precond_file_name == NO_PRECONDITIONS) {
            ss.at_end = true;
            return EOF;
        }
        io.fp_pre = std::fopen(ss.precond_file_name.c_str(), "r");
        if (io.fp_pre == nullptr) {
            mld_print("\n FATAL ERROR: unable to open preconditions file %s", ss.precond_file_name.c_str());
            mld_exit(1);
        }
        mld_print("\n => Compiling the preconditions file\n");
        ss.mld_filestatus = 2;
    }
}

// Reads up to the first "*" directly followed by "/". Another "/*" inside, or
// the end of all input, ends the run with both line numbers.
void mld_skip_till_com_close() {
    int start_line = line_num;
    int prev = 0;
    for (;;) {
        int c = mld_input();
        if (c == 0 && ss.at_end) {
            mld_print("\n error(%d): Comment starting on line %d not closed", line_num, start_line);
            mld_exit(1);
        }
        if (c == '\n')
            ++line_num;
        if (prev == '/' && c == '*') {
            mld_print("\n error(%d -> %d): Nesting of comments not allowed", start_line, line_num);
            mld_exit(1);
        }
        if (prev == '*' && c == '/')
            return;
        prev = c;
    }
}

void mld_echo(char c) {
    std::fputc(static_cast<unsigned char>(c), io.out);
}

} // namespace mld

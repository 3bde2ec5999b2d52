// The decomposition scanner in-process: token codes, texts and values, the
// characters it echoes, comments, line numbers and the precondition file.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "mld_core.h"
#include "mld_scan.h"
#include "mldytab.hpp"
#include "synth_support.h"

namespace {

struct tok {
    int code;
    std::string text; // the token's text; for the typed keywords and RELOP its value
    int line;

    bool operator==(const tok &o) const { return code == o.code && text == o.text; }
};

std::ostream &operator<<(std::ostream &os, const tok &t) { return os << t.code << " '" << t.text << "'"; }

struct scanned {
    std::vector<tok> tokens;
    std::string out; // what was echoed and printed
    int status = -1;
    int final_line = 0;
};

// Scans a decomposition text and, if given, a precondition text to the end.
scanned scan(const std::string &dec, const std::string *pre = nullptr) {
    synthtest::mld_session s;
    testsupport::scratch_dir dir;
    dir.write("dec", dec);
    mld::io.fp_dec = std::fopen((dir.path() / "dec").string().c_str(), "r");
    if (pre != nullptr) {
        dir.write("pre", *pre);
        mld::ss.precond_file_name = (dir.path() / "pre").string();
    }
    scanned r;
    r.status = synthtest::status_of([&] {
        for (;;) {
            mld_yylval.Int = -1;
            int code = mld::mld_yylex();
            if (code == 0)
                break;
            std::string text;
            if (code == INTNUM || code == REALNUM || code == NAME)
                text = mld_yylval.String;
            else if (mld_yylval.Int != -1)
                text = std::to_string(mld_yylval.Int);
            r.tokens.push_back({code, text, mld::line_num});
        }
    });
    r.final_line = mld::line_num;
    r.out = s.messages();
    return r;
}

struct token_case {
    const char *source;
    std::vector<tok> tokens;
    const char *echo; // before the carriage return of the file's end
};

TEST(MldScanner, TokensOfEachForm) {
    const token_case cases[] = {
        {"a==b", {{NAME, "a", 0}, {RELOP, "12", 0}, {NAME, "b", 0}}, ""},
        {"a=-1", {{NAME, "a", 0}, {ASSIGN, "", 0}, {MINUS, "", 0}, {INTNUM, "1", 0}}, ""},
        {"5.5.5", {{REALNUM, "5.5", 0}, {POINT, "", 0}, {INTNUM, "5", 0}}, ""},
        {"1e", {{INTNUM, "1", 0}, {NAME, "e", 0}}, ""},
        {"1.e5 1.5E-3 1e+5", {{REALNUM, "1.e5", 0}, {REALNUM, "1.5E-3", 0}, {REALNUM, "1e+5", 0}}, ""},
        {"1. 0.0 007", {{REALNUM, "1.", 0}, {REALNUM, "0.0", 0}, {INTNUM, "007", 0}}, ""},
        {".5", {{POINT, "", 0}, {INTNUM, "5", 0}}, ""},
        {"12abc", {{INTNUM, "12", 0}, {NAME, "abc", 0}}, ""},
        {"ABS1 Abs abs ABS", {{NAME, "ABS1", 0}, {NAME, "Abs", 0}, {NAME, "abs", 0}, {ABS, "", 0}}, ""},
        {"IS", {{IS, "", 0}}, ""},
        {"END END_SYSTEM ENDX END_", {{END, "", 0}, {END_SYSTEM, "", 0}, {NAME, "ENDX", 0}, {NAME, "END_", 0}}, ""},
        {"a_1 b2_", {{NAME, "a_1", 0}, {NAME, "b2_", 0}}, ""},
        {"!= > >= < <= ==",
         {{RELOP, "7", 0}, {RELOP, "8", 0}, {RELOP, "9", 0}, {RELOP, "10", 0}, {RELOP, "11", 0}, {RELOP, "12", 0}},
         ""},
        {"a ! b", {{NAME, "a", 0}, {NAME, "b", 0}}, "!"},
        {"_x \"q\" 'r' #@\f", {{NAME, "x", 0}, {NAME, "q", 0}, {NAME, "r", 0}}, "_\"\"''#@\f"},
        {"\t x\t\ty ", {{NAME, "x", 0}, {NAME, "y", 0}}, ""},
        {"\xE9t\x7F", {{NAME, "t", 0}}, "\xE9\x7F"},
    };
    for (const token_case &c : cases) {
        SCOPED_TRACE(c.source);
        scanned r = scan(c.source);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.tokens, c.tokens);
        EXPECT_EQ(r.out, std::string(c.echo) + "\r");
    }
}

TEST(MldScanner, EveryKeywordAndPunctuationHasItsCode) {
    struct word {
        const char *text;
        int code;
        bool typed; // the value given to the parser is the code itself
    };
    const word words[] = {
        {"ABS", 260, false},          {"AND", 261, false},        {"BREAK", 262, false},
        {",", 263, false},            {"CONSTRAINTS", 264, false}, {"CONTINUE", 265, false},
        {"COS", 266, false},          {"(", 267, false},          {"INTEGER", 268, true},
        {"DOUBLE", 269, true},        {"STRING", 270, true},      {")", 271, false},
        {"DEACTIVATE", 272, false},   {"DECOMPOSITION", 273, false}, {";", 274, false},
        {".", 275, false},            {"END", 276, false},        {"END_SYSTEM", 277, false},
        {"=", 278, false},            {"EXPRESSION", 279, true},  {"FOR", 280, false},
        {"IF", 281, false},           {"IS", 282, false},         {"{", 283, false},
        {"ONE_OF", 284, true},        {"PRECONDITIONS", 285, false}, {"PROCEDURE", 286, true},
        {"PROGRAM", 287, true},       {"REPEAT", 289, false},     {"RESCHEDULE", 290, false},
        {"RETURN", 291, false},       {"}", 292, false},          {"SIN", 293, false},
        {"SUBSYSTEM", 294, true},     {"SYSTEM", 295, true},      {"TAN", 296, false},
        {"THEN", 297, false},         {"TITLE", 298, false},      {"WHILE", 299, false},
        {"[", 300, false},            {"]", 301, false},          {"CUR_INDEX", 302, false},
        {"MAX_INDEX", 303, false},    {"MIN_INDEX", 304, false},  {"TRUE", 305, false},
        {"FALSE", 306, false},        {"LOAD", 307, false},       {"-", 308, false},
        {"+", 309, false},            {"*", 310, false},          {"/", 311, false},
        {"%", 312, false},            {"^", 313, false},
    };
    for (const word &w : words) {
        SCOPED_TRACE(w.text);
        scanned r = scan(w.text);
        ASSERT_EQ(r.tokens.size(), 1u);
        EXPECT_EQ(r.tokens[0].code, w.code);
        EXPECT_EQ(r.tokens[0].text, w.typed ? std::to_string(w.code) : "");
        if (w.text[0] >= 'A' && w.text[0] <= 'Z') {
            // Only the upper-case spelling is a keyword.
            std::string lower = w.text;
            for (char &ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            scanned l = scan(std::string(w.text).substr(0, 1) + lower.substr(1));
            ASSERT_EQ(l.tokens.size(), 1u);
            EXPECT_EQ(l.tokens[0].code, NAME);
        }
    }
}

TEST(MldScanner, LinesCountAndRestartInThePreconditionFile) {
    std::string pre = "x\n\ny\n";
    scanned r = scan("a\nb\n\nc", &pre);
    ASSERT_EQ(r.tokens.size(), 5u);
    const int lines[] = {1, 2, 4, 1, 3};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(r.tokens[i].line, lines[i]) << i;
    EXPECT_EQ(r.out, "\r\n => Compiling the preconditions file\n");
    EXPECT_EQ(r.final_line, 1);
}

TEST(MldScanner, TheLastTokenDoesNotMergeWithThePreconditionFile) {
    std::string pre = "def";
    scanned r = scan("abc", &pre);
    EXPECT_EQ(r.tokens, (std::vector<tok>{{NAME, "abc", 0}, {NAME, "def", 0}}));
}

TEST(MldScanner, CrLfLinesReadAsLineEnds) {
    scanned r = scan("a\r\nb\r\n\r\nc\rd");
    EXPECT_EQ(r.tokens, (std::vector<tok>{{NAME, "a", 0}, {NAME, "b", 0}, {NAME, "c", 0}, {NAME, "d", 0}}));
    EXPECT_EQ(r.tokens[2].line, 4);
    EXPECT_EQ(r.out, "\r\r"); // the lone CR and the one at the file's end
}

TEST(MldScanner, Comments) {
    struct comment_case {
        const char *source;
        std::vector<tok> tokens;
        int status;
        const char *out;
    };
    const comment_case cases[] = {
        {"a /**/ b", {{NAME, "a", 0}, {NAME, "b", 0}}, -1, "\r"},
        {"a /* x **/ b", {{NAME, "a", 0}, {NAME, "b", 0}}, -1, "\r"},
        {"a /*/ x */ b", {{NAME, "a", 0}, {NAME, "b", 0}}, -1, "\r"},
        {"a /* * / */ b", {{NAME, "a", 0}, {NAME, "b", 0}}, -1, "\r"},
        {"a\n/* x\n\n /* y */ b", {{NAME, "a", 0}}, 1, "\n error(2 -> 4): Nesting of comments not allowed"},
        {"a\n\n/* x\n", {{NAME, "a", 0}}, 1, "\n error(1): Comment starting on line 3 not closed"},
        {"/*", {}, 1, "\n error(1): Comment starting on line 1 not closed"},
    };
    for (const comment_case &c : cases) {
        SCOPED_TRACE(c.source);
        scanned r = scan(c.source);
        EXPECT_EQ(r.tokens, c.tokens);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(MldScanner, CommentLinesCount) {
    scanned r = scan("/* one\ntwo\n*/ a");
    ASSERT_EQ(r.tokens.size(), 1u);
    EXPECT_EQ(r.tokens[0].line, 3);
}

TEST(MldScanner, ACommentOpenAtTheEndContinuesIntoThePreconditionFile) {
    std::string pre = "y\n*/ b\n";
    scanned r = scan("a /* x", &pre);
    EXPECT_EQ(r.tokens, (std::vector<tok>{{NAME, "a", 0}, {NAME, "b", 0}}));
    EXPECT_EQ(r.tokens[1].line, 2);
    EXPECT_EQ(r.status, -1);
}

TEST(MldScanner, AMissingPreconditionFileEndsTheRun) {
    synthtest::mld_session s;
    testsupport::scratch_dir dir;
    dir.write("dec", "a");
    mld::io.fp_dec = std::fopen((dir.path() / "dec").string().c_str(), "r");
    mld::ss.precond_file_name = (dir.path() / "none").string();
    std::vector<int> codes;
    int status = synthtest::status_of([&] {
        for (int c; (c = mld::mld_yylex()) != 0;)
            codes.push_back(c);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(codes, std::vector<int>{NAME});
    EXPECT_EQ(s.messages(), "\r\n FATAL ERROR: unable to open preconditions file " + mld::ss.precond_file_name);
    EXPECT_EQ(mld::io.fp_dec, nullptr); // closed at its end
}

TEST(MldScanner, LongTokensAreWhole) {
    std::string name(5000, 'n');
    std::string digits(3000, '7');
    scanned r = scan(name + " " + digits + ".5");
    EXPECT_EQ(r.tokens, (std::vector<tok>{{NAME, name, 0}, {REALNUM, digits + ".5", 0}}));
}

TEST(MldScanner, RandomBytesNeverCrashIt) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 gen(seed);
        std::string bytes(20000, '\0');
        for (char &c : bytes)
            c = static_cast<char>(gen() & 0xFF);
        scanned r = scan(bytes, &bytes);
        EXPECT_TRUE(r.status == -1 || r.status == 1) << seed;
    }
}

} // namespace

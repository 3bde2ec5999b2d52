// The rule language scanner: token codes and texts, skipped text, comments,
// quoted texts and line counting.
#include <gtest/gtest.h>

#include "runprog.h"
#include "scan_helper.h"
#include "vlx.h"
#include "vlx_state.h"
#include "vlxytab.hpp"

using scantest::scan;

namespace {

class ScannerTest : public ::testing::Test {
protected:
    testsupport::scratch_dir dir;
    testsupport::cwd_guard cwd{dir.path()};
};

struct token_case {
    const char *source;
    std::vector<std::pair<int, std::string>> tokens;
};

std::vector<std::pair<int, std::string>> codes_and_texts(const scantest::scan_result &r) {
    std::vector<std::pair<int, std::string>> v;
    for (const auto &t : r.tokens)
        v.emplace_back(t.code, t.text);
    return v;
}

TEST_F(ScannerTest, TokenCodesAndTexts) {
    const token_case cases[] = {
        {"IF A>1THEN", {{IF, "IF"}, {NAME, "A"}, {RELOP, ">"}, {NAME, "1THEN"}}},
        {"IF A>1 THEN", {{IF, "IF"}, {NAME, "A"}, {RELOP, ">"}, {INT_CONST, "1"}, {THEN, "THEN"}}},
        // Keywords only as whole, upper-case words.
        {"IFX CF100 TH50 ISX NOTX if Then",
         {{NAME, "IFX"}, {NAME, "CF100"}, {NAME, "TH50"}, {NAME, "ISX"}, {NAME, "NOTX"},
          {NAME, "if"}, {NAME, "Then"}}},
        {"IS_DEFINED IS_DEFINEDX IS", {{IS_DEFINED, "IS_DEFINED"}, {NAME, "IS_DEFINEDX"}, {IS, "IS"}}},
        {"NUMERIC: STRING: STRING", {{NUMERIC_TYPE, "NUMERIC:"}, {STRING_TYPE, "STRING:"}, {STRING, "STRING"}}},
        // Numbers and names.
        {"12 007", {{INT_CONST, "12"}, {INT_CONST, "007"}}},
        {"1. 1.5 1.E5 1e5 1.5e-3",
         {{REAL_CONST, "1."}, {REAL_CONST, "1.5"}, {REAL_CONST, "1.E5"}, {REAL_CONST, "1e5"},
          {REAL_CONST, "1.5e-3"}}},
        {".5 1e 12abc 1.5.2 0x12 1_5 A.B",
         {{NAME, ".5"}, {NAME, "1e"}, {NAME, "12abc"}, {NAME, "1.5.2"}, {NAME, "0x12"}, {NAME, "1_5"},
          {NAME, "A.B"}}},
        {"1e+", {{NAME, "1e"}, {PLUS, "+"}}},
        {"1,5", {{INT_CONST, "1"}, {COMMA, ","}, {INT_CONST, "5"}}},
        {"-5", {{MINUS, "-"}, {INT_CONST, "5"}}},
        {"XXQMTXX12A", {{NAME, "XXQMTXX12A"}}},
        {"R&D_2.x", {{NAME, "R&D_2.x"}}},
        // Operators and punctuation.
        {"< > <= >= != ==",
         {{RELOP, "<"}, {RELOP, ">"}, {RELOP, "<="}, {RELOP, ">="}, {RELOP, "!="}, {RELOP, "=="}}},
        {"=== =< => <>",
         {{RELOP, "=="}, {EQUAL, "="}, {EQUAL, "="}, {RELOP, "<"}, {EQUAL, "="}, {RELOP, ">"},
          {RELOP, "<"}, {RELOP, ">"}}},
        {"^*/+-()[],;",
         {{POWER, "^"}, {MULTIPLY, "*"}, {DIVIDE, "/"}, {PLUS, "+"}, {MINUS, "-"}, {CUR_LEFT, "("},
          {CUR_RIGHT, ")"}, {SQ_LEFT, "["}, {SQ_RIGHT, "]"}, {COMMA, ","}, {SEMICOLON, ";"}}},
        // Skipped text.
        {"A \\  \t\nB # comment\nC /* x\n y */ D /**/ E /*/ F */ G",
         {{NAME, "A"}, {NAME, "B"}, {NAME, "C"}, {NAME, "D"}, {NAME, "E"}, {NAME, "G"}}},
        {"END  \n\n X", {{END, "END  \n\n "}, {NAME, "X"}}},
        {"ENDX END", {{NAME, "ENDX"}, {END, "END"}}},
        {"A#", {{NAME, "A"}}},
    };
    for (const auto &c : cases) {
        auto r = scan(c.source);
        EXPECT_EQ(r.status, -1) << c.source << "\n" << r.messages;
        EXPECT_EQ(codes_and_texts(r), c.tokens) << c.source;
    }
}

TEST_F(ScannerTest, EveryKeywordHasItsCode) {
    const std::pair<const char *, int> keywords[] = {
        {"ABS", 262}, {"AND", 263}, {"ASK", 264}, {"BACKWARD", 265}, {"BOOLEAN", 266},
        {"CALL", 267}, {"CF", 268}, {"CHAINMODE", 269}, {"CLEAR", 270}, {"CONF", 272},
        {"CONFIDENCE", 273}, {"CONTAINS", 274}, {"COS", 275}, {"DBMS", 278}, {"DISPLAY", 279},
        {"DOUBLE", 280}, {"END", 281}, {"ELSE", 282}, {"EXPLAIN", 284}, {"EXTERN", 285},
        {"FCREATE_FBASE", 286}, {"FEXIST_FBASE", 287}, {"FDEL_FBASE", 288}, {"FSELECT_FBASE", 289},
        {"FLOAD_FBASE", 290}, {"FSAVE_FBASE", 291}, {"FADD_ATTR", 292}, {"FEXIST_ATTR", 293},
        {"FEXIST_POS", 294}, {"FEXIST_FRAME", 295}, {"FCREATE_FRAME", 296}, {"FDEL_ATTR", 297},
        {"FDEL_FRAME", 298}, {"FDEL_POS", 299}, {"FDEL_VAL", 300}, {"FDUPLICATE", 301},
        {"FINSERT_VAL", 302}, {"FMOD_POS", 303}, {"FORWARD", 304}, {"FRAME", 305}, {"GLOBAL", 306},
        {"GOAL", 307}, {"GOALSELECT", 308}, {"GROUP", 309}, {"HIDE", 310}, {"HYBRID", 311},
        {"IF", 312}, {"INTEGER", 313}, {"IS", 314}, {"IS_DEFINED", 315}, {"LOAD", 316},
        {"LOCAL", 317}, {"NOT", 318}, {"NUMERIC:", 319}, {"OFF", 320}, {"ON", 321}, {"OR", 322},
        {"OVERRIDABLE", 323}, {"QUERY", 324}, {"READ", 325}, {"RESTART", 326}, {"RULE", 327},
        {"RUN", 328}, {"SET", 330}, {"SIN", 331}, {"SHOW", 332}, {"STOP", 335}, {"STRING", 336},
        {"STRING:", 337}, {"TAN", 338}, {"TH", 339}, {"THEN", 340}, {"THRESHOLD", 341},
        {"TITLE", 342}, {"UNDEFINE", 343}, {"VOLUNTEERABLE", 344}, {"WRITE", 345},
    };
    EXPECT_EQ(std::size(keywords), 77u);
    for (const auto &[word, code] : keywords) {
        auto r = scan(word);
        ASSERT_EQ(r.tokens.size(), 1u) << word;
        EXPECT_EQ(r.tokens[0].code, code) << word;
    }
}

TEST_F(ScannerTest, NulEndsTheInput) {
    auto r = scan(std::string("A\0B C", 5));
    EXPECT_EQ(codes_and_texts(r), (std::vector<std::pair<int, std::string>>{{NAME, "A"}}));
}

TEST_F(ScannerTest, TokenValues) {
    auto r = scan("BOOLEAN GLOBAL X");
    ASSERT_EQ(r.tokens.size(), 3u);
    // The type and scope keywords carry their own code; names their text.
    EXPECT_EQ(vlx_yylval.Char, std::string("X"));
    r = scan("GROUP");
    EXPECT_EQ(vlx_yylval.Int, GROUP);
    std::string long_name(300, 'N');
    r = scan(long_name);
    ASSERT_EQ(r.tokens.size(), 1u);
    EXPECT_EQ(vlx_yylval.Char, long_name); // held whole, never cut into a fixed field
}

TEST_F(ScannerTest, QuotedTextGoesToTheOutput) {
    vlx::cs.reset();
    std::FILE *out = std::tmpfile();
    std::fputs("0123456789", out);
    vlx::cs.file = out;
    std::FILE *in = std::tmpfile();
    std::fputs("QUERY X \"line one\nline # two /* not a comment\nthree\" END", in);
    std::rewind(in);
    vlx_yyin = in;
    auto r = scantest::scan_open_input();
    ASSERT_EQ(r.tokens.size(), 4u);
    EXPECT_EQ(r.tokens[2].code, QUOTED_TEXT);
    EXPECT_EQ(r.tokens[2].text, "\"");
    EXPECT_EQ(r.tokens[2].line, 3); // two line ends inside the text
    EXPECT_EQ(r.output, "0123456789line one\nline # two /* not a comment\nthree\"");
}

TEST_F(ScannerTest, QuotedTextOffsetIsTheOutputPosition) {
    vlx::cs.reset();
    std::FILE *out = std::tmpfile();
    std::fputs("abc", out);
    vlx::cs.file = out;
    std::FILE *in = std::tmpfile();
    std::fputs("\"hi\"", in);
    std::rewind(in);
    vlx_yyin = in;
    int code = vlx::vlx_yylex();
    EXPECT_EQ(code, QUOTED_TEXT);
    EXPECT_EQ(vlx_yylval.Long, 3);
    vlx::cs.reset(); // closes the output and the input
}

struct failure_case {
    const char *source;
    const char *messages;
};

TEST_F(ScannerTest, FailuresEndTheRunWithTheirMessages) {
    const failure_case cases[] = {
        {"TITLE \"no end\n", "Quote not closed\n"},
        {"A\nB\nC\n/* open\n\nlast\n", "\n error(7): Comment starting on line 4 not closed\n"},
        {"A\n/* outer\n /* inner */", "\n error(2 -> 3): Nesting of comments not allowed\n"},
        {"/*/", "\n error(1): Comment starting on line 1 not closed\n"},
        {"A\n!", "\rLine 2: [fatal error] Invalid Character: !\n\r1 error(s). Output file deleted.\n"},
        {"STRING :", "\rLine 1: [fatal error] Invalid Character: :\n\r1 error(s). Output file deleted.\n"},
        {"A \\ B", "\rLine 1: [fatal error] Invalid Character: \\\n\r1 error(s). Output file deleted.\n"},
        {"A\rB", "\rLine 1: [fatal error] Invalid Character: \r\n\r1 error(s). Output file deleted.\n"},
        {"A\x1a", "\rLine 1: [fatal error] Invalid Character: \x1a\n\r1 error(s). Output file deleted.\n"},
        {"\xe9", "\rLine 1: [fatal error] Invalid Character: \xe9\n\r1 error(s). Output file deleted.\n"},
    };
    for (const auto &c : cases) {
        auto r = scan(c.source);
        EXPECT_EQ(r.status, 1) << c.source;
        EXPECT_EQ(r.messages, c.messages) << c.source;
    }
    for (const char *bad : {"$", "%", "'", "?", "@", "`", "{", "}", "|", "~", ":"}) {
        auto r = scan(bad);
        EXPECT_EQ(r.status, 1) << bad;
    }
}

TEST_F(ScannerTest, LineCounting) {
    auto r = scan("A\nB\n\n\n  C \\\nD");
    ASSERT_EQ(r.tokens.size(), 4u);
    EXPECT_EQ(r.tokens[0].line, 1);
    EXPECT_EQ(r.tokens[1].line, 2);
    EXPECT_EQ(r.tokens[2].line, 5);
    EXPECT_EQ(r.tokens[3].line, 6);
    // The line end read beyond a token is not counted before the next token.
    r = scan("A\n");
    EXPECT_EQ(r.tokens[0].line, 1);
    EXPECT_EQ(r.final_line, 2);
}

TEST_F(ScannerTest, IncludeMarkerTakesItsCountOffTheLineCounter) {
    auto r = scan("A\nB\nC\nD\nE\nF\nG\nXXQMTXX5\nH");
    EXPECT_EQ(r.messages, "processing include file...\ninclude file successfully processed\n");
    ASSERT_EQ(r.tokens.size(), 8u);
    EXPECT_EQ(r.tokens[7].line, 4); // line 9, less 5
}

} // namespace

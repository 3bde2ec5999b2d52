// The parser's 150-entry stack at its boundaries, in the contexts where the
// language's lists grow it, and the 99-character limit of names.
#include <gtest/gtest.h>

#include <functional>

#include "grammar_support.h"

namespace {

using grammar::series;

// The head every stack case shares: A INTEGER, P BOOLEAN, G GROUP, V1 to V80
// INTEGER, on lines 1 to 8.
std::string head() {
    std::string s = "TITLE T\nINTEGER A\nBOOLEAN P\nGROUP G\n";
    for (int from = 1; from <= 80; from += 20) {
        s += "INTEGER ";
        for (int i = from; i < from + 20; ++i)
            s += (i > from ? ", V" : "V") + std::to_string(i);
        s += "\n";
    }
    return s;
}

// A rule base with the goal A on line 9 and `rules` from line 10.
std::string with_rules(const std::string &rules) { return head() + "GOAL A\n" + rules + "END\n"; }

// What stands before the rule under test: nothing, or one rule.
const std::string FIRST = "";
const std::string LATER = "RULE R0 IF P THEN P\n";

std::string then_statement(const std::string &before, const std::string &statement) {
    return with_rules(before + "RULE R IF P THEN " + statement + "\n");
}

struct limit_case {
    const char *context;
    std::function<std::string(int)> source; // the source with n elements
    int most;                               // the largest n that compiles
    std::string overflow;                   // the console output with one more
};

// Each list keeps its elements on the stack until it ends, so the limit is
// where the 151st entry would be pushed. A later rule has one entry more
// beneath it than the first (the rules before it): its THEN and ELSE parts
// hold one consequent less, and its expressions nest one parenthesis less.
// The action that opens a WRITE's STRING: list takes one entry, and the one
// that counts the numbers before STRING: one more.
const limit_case CASES[] = {
    {"names in one declaration",
     [](int n) { return "TITLE T\nINTEGER " + series(n, "N", ", ", true) + "\nGOAL N1\nRULE R IF N1 > 1 THEN N1 = 1\nEND\n"; },
     72, "Line 2: [error #1] near \"N73\"  yacc stack overflow\n"},
    {"goals in one goal list",
     [](int n) { return head() + "GOAL " + series(n, "V", ", ", true) + "\nRULE R IF P THEN P\nEND\n"; },
     71, "Line 10: [error #1] near \"RULE\"  yacc stack overflow\n"},
    {"members in one SET ... CONTAINS",
     [](int n) { return head() + "SET G CONTAINS " + series(n, "M", ", ", true) + "\nGOAL A\nRULE R IF P THEN P\nEND\n"; },
     47, "Line 9: [error #1] near \"M48\"  yacc stack overflow\n"},
    {"flag statements",
     [](int n) { return head() + series(n, "HIDE A\n", "") + "GOAL A\nRULE R IF P THEN P\nEND\n"; },
     144, "Line 154: [error #1] near \"GOAL\"  yacc stack overflow\n"},
    {"antecedents of a first rule",
     [](int n) { return with_rules(FIRST + "RULE R IF " + series(n, "P", " AND ") + " THEN P\n"); },
     46, "Line 10: [error #1] near \"P\"  yacc stack overflow\n"},
    {"antecedents of a later rule",
     [](int n) { return with_rules(LATER + "RULE R IF " + series(n, "P", " AND ") + " THEN P\n"); },
     46, "Line 11: [error #1] near \"AND\"  yacc stack overflow\n"},
    {"THEN consequents of a first rule",
     [](int n) { return then_statement(FIRST, series(n, "P", " AND ")); },
     45, "Line 10: [error #1] near \"AND\"  yacc stack overflow\n"},
    {"THEN consequents of a later rule",
     [](int n) { return then_statement(LATER, series(n, "P", " AND ")); },
     44, "Line 13: [error #1] near \"END\n\"  yacc stack overflow\n"},
    {"ELSE consequents of a first rule",
     [](int n) { return with_rules(FIRST + "RULE R IF P THEN P ELSE " + series(n, "P", " AND ") + "\n"); },
     47, "Line 10: [error #1] near \"AND\"  yacc stack overflow\n"},
    {"ELSE consequents of a later rule",
     [](int n) { return with_rules(LATER + "RULE R IF P THEN P ELSE " + series(n, "P", " AND ") + "\n"); },
     46, "Line 13: [error #1] near \"END\n\"  yacc stack overflow\n"},
    {"arguments of a call",
     [](int n) { return then_statement(LATER, "A = F(" + series(n, "1", ", ") + ")"); },
     65, "Line 11: [error #1] near \",\"  yacc stack overflow\n"},
    {"DBMS conditions",
     [](int n) { return then_statement(LATER, "DBMS(REL; " + series(n, "K > 1", ", ") + "; A)"); },
     64, "Line 11: [error #1] near \">\"  yacc stack overflow\n"},
    {"expressions of a frame statement",
     [](int n) { return then_statement(LATER, "FCREATE_FRAME " + series(n, "1", ", ")); },
     66, "Line 11: [error #1] near \",\"  yacc stack overflow\n"},
    {"numbers of a WRITE in a first rule",
     [](int n) { return then_statement(FIRST, "WRITE OUT NUMERIC: " + series(n, "1", ", ")); },
     66, "Line 10: [error #1] near \",\"  yacc stack overflow\n"},
    {"strings of a WRITE in a first rule, one entry deeper",
     [](int n) { return then_statement(FIRST, "WRITE OUT STRING: " + series(n, "1", ", ")); },
     65, "Line 10: [error #1] near \"1\"  yacc stack overflow\n"},
    {"strings after the numbers of a WRITE in a later rule",
     [](int n) { return then_statement(LATER, "WRITE OUT NUMERIC: 1 STRING: " + series(n, "1", ", ")); },
     63, "Line 11: [error #1] near \"1\"  yacc stack overflow\n"},
    {"parentheses in a first rule",
     [](int n) { return then_statement(FIRST, "A = " + std::string(n, '(') + "1" + std::string(n, ')')); },
     130, "Line 10: [error #1] near \")\"  yacc stack overflow\n"},
    {"parentheses in a later rule",
     [](int n) { return then_statement(LATER, "A = " + std::string(n, '(') + "1" + std::string(n, ')')); },
     129, "Line 11: [error #1] near \")\"  yacc stack overflow\n"},
};

TEST(GrammarLimits, StackHoldsTheStatedNumberOfElements) {
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.context);
        auto fits = grammar::compile(c.source(c.most));
        EXPECT_EQ(fits.status, 0) << fits.console;
        auto over = grammar::compile(c.source(c.most + 1));
        EXPECT_EQ(over.console, c.overflow);
        EXPECT_EQ(over.status, 1);
    }
}

// Names: words are joined with one blank, and the whole may not pass 99
// characters. A name that fits is declared as written and found again as the
// goal in its joined form.
TEST(GrammarLimits, NameLength) {
    const std::string too_long =
        "Line 4: [error #1] near \"GOAL\"  Name too long: should be less than 100 in length\n";
    const std::string a49(49, 'A'), b49(49, 'B');
    struct name_case {
        const char *what;
        std::string written;
        std::string joined; // empty: refused
    } cases[] = {
        {"two words of 49 (99 with the blank)", a49 + " " + b49, a49 + " " + b49},
        {"the same words on two lines, blanks apart", a49 + "   \n  " + b49, a49 + " " + b49},
        {"words of 50 and 49", "A" + a49 + " " + b49, ""},
        {"words of 49 and 50", a49 + " B" + b49, ""},
        {"one NAME token of 99", std::string(99, 'N'), std::string(99, 'N')},
        {"one NAME token of 100", std::string(100, 'N'), ""},
        {"one NAME token of 150", std::string(150, 'N'), ""},
        {"99 one-character words", series(99, "W", " "), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string goal = c.joined.empty() ? "P" : c.joined;
        auto r = grammar::compile("TITLE T\nBOOLEAN P\nINTEGER " + c.written + "\nGOAL " + goal +
                                  "\nRULE R IF P THEN P\nEND\n");
        if (c.joined.empty()) {
            EXPECT_EQ(r.console, too_long);
            EXPECT_EQ(r.status, 1);
        } else {
            EXPECT_EQ(r.status, 0) << r.console;
        }
    }
}

} // namespace

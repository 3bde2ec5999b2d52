// Every error and warning of the grammar, each reached from a small source,
// with vlx's exact console output and exit status.
#include <gtest/gtest.h>

#include <vector>

#include "grammar_support.h"

namespace {

using grammar::series;

// A rule base with ten variables whose rules start on line 8.
std::string rule_base(const std::string &rules) {
    return "TITLE T\n"
           "INTEGER A, B, D, Z\n"
           "DOUBLE X\n"
           "BOOLEAN OK, P\n"
           "STRING COLOUR, S\n"
           "GROUP G\n"
           "GOAL Z\n" +
           rules + "END\n";
}

// One THEN statement in a rule that stands on line 8; END is on line 9.
std::string then_part(const std::string &statement) {
    return rule_base("RULE R IF P THEN " + statement + "\n");
}

// A rule base with the given head (title, switches, declarations, SET) and
// one BOOLEAN variable OK declared ahead of it.
std::string with_head(const std::string &head) {
    return "TITLE T\nBOOLEAN OK\n" + head + "GOAL OK\nRULE R IF OK THEN OK\nEND\n";
}

struct message_case {
    const char *what;
    std::string source;
    std::string console; // after the banner and the file name
    int status;
};

// END takes the line ends behind it, so an error seen at END names the line
// after it and shows END with its line end.
const std::vector<message_case> CASES = {
    // The shape of a rule base.
    {"no GOAL statement", "TITLE T\nINTEGER A\nRULE R IF A > 1 THEN A = 1\nEND\n",
     "Line 3: [error #1] near \"RULE\"  syntax error\n", 1},
    {"no rule", rule_base(""), "Line 9: [error #1] near \"END\n\"  syntax error\n", 1},
    {"a second GOAL statement", rule_base("GOAL A\nRULE R IF P THEN Z = 1\n"),
     "Line 8: [error #1] near \"GOAL\"  syntax error\n", 1},
    {"a declaration after SET",
     "TITLE T\nBOOLEAN OK\nSET OK\nINTEGER A\nGOAL OK\nRULE R IF OK THEN OK\nEND\n",
     "Line 4: [error #1] near \"INTEGER\"  syntax error\n", 1},
    {"a switch after a declaration", with_head("CONFIDENCE ON\n"),
     "Line 3: [error #1] near \"CONFIDENCE\"  syntax error\n", 1},
    {"text after END", rule_base("RULE R IF P THEN Z = 1\n") + "X\n",
     "Line 10: [error #1] near \"X\"  syntax error\n", 1},
    {"comments and blank lines after END", rule_base("RULE R IF P THEN Z = 1\n") + "\n# note\n/* c */\n",
     "\r13 lines, 1 rules, 10 variables.\n", 0},
    {"a rule name cannot begin with a number", rule_base("RULE 12 IF P THEN Z = 1\n"),
     "Line 8: [error #1] near \"12\"  syntax error\n", 1},
    {"IS takes a name, not a number", rule_base("RULE R IF COLOUR IS 5 THEN Z = 1\n"),
     "Line 8: [error #1] near \"5\"  syntax error\n", 1},
    // 1THEN is a name, so THEN is missing. The name 1THEN Z is reduced to an
    // expression by default, before "=" is found to fit nowhere: its check
    // speaks first, and its message is the right one.
    {"digits before THEN", rule_base("RULE R IF A>1THEN Z = 1\n"),
     "Line 8: [error #1] near \"=\"  Undefined symbol `1THEN Z`\n", 1},
    {"the parser stack", "TITLE T\nINTEGER " + series(73, "V", ", ", true) + "\nGOAL V1\n",
     "Line 2: [error #1] near \"V73\"  yacc stack overflow\n", 1},
    {"a name of 100 characters", with_head("INTEGER " + std::string(100, 'N') + "\n"),
     "Line 4: [error #1] near \"GOAL\"  Name too long: should be less than 100 in length\n", 1},

    // Declarations, switches, initial values and goals.
    {"SET with a confidence above 100", with_head("SET OK CF 101\n"),
     "Line 3: [error #1] near \"101\"  Confidence out of range [0-100]\n", 1},
    {"the THRESHOLD switch above 100", "TITLE T\nTHRESHOLD 150\nBOOLEAN OK\nGOAL OK\nRULE R IF OK THEN OK\nEND\n",
     "Line 2: [error #1] near \"150\"  Threshold value out of range [0-100]\n", 1},
    {"a 16-bit value out of range is refused, not wrapped",
     "TITLE T\nTHRESHOLD 65636\nBOOLEAN OK\nGOAL OK\nRULE R IF OK THEN OK\nEND\n",
     "Line 2: [error #1] near \"65636\"  Integer constant `65636` out of range [0..32767]\n", 1},
    {"an undeclared goal", "TITLE T\nBOOLEAN OK\nGOAL OK, Q\nRULE R IF OK THEN OK\nEND\n",
     "Line 4: [error #1] near \"RULE\"  Undefined symbol `Q`\n", 1},
    {"repeated switches keep their first values",
     "TITLE T\nCONFIDENCE ON\nTHRESHOLD 50\nGOALSELECT ON\nCHAINMODE FORWARD\n"
     "CONFIDENCE OFF\nTHRESHOLD 150\nGOALSELECT OFF\nCHAINMODE HYBRID\n"
     "BOOLEAN OK\nGOAL OK\nRULE R IF OK THEN OK\nEND\n",
     "Line 6: [warning] Redefinition of CONFIDENCE switch, Ignored\n"
     "Line 7: [warning] Redefinition of THRESHOLD, Ignored\n"
     "Line 8: [warning] Redefinition of GOLASELECT switch, Ignored\n"
     "Line 9: [warning] Redeclaration of CHAINMODE, Ignored\n"
     "\r14 lines, 1 rules, 1 variables.\n",
     0},

    // Conditions and expressions.
    {"an undeclared name in an expression", rule_base("RULE R IF Q > 1 THEN Z = 1\n"),
     "Line 8: [error #1] near \">\"  Undefined symbol `Q`\n", 1},
    {"a frame name outside the frame context", then_part("FCREATE_FRAME BEAM AND Z = BEAM"),
     "Line 10: [error #1] near \"END\n\"  Undefined symbol `BEAM`\n", 1},
    {"the frame context ends with a nested FRAME", then_part("FINSERT_VAL FRAME(BEAM, LEN, 1), LEN, A, 1"),
     "Line 8: [error #1] near \",\"  Undefined symbol `LEN`\n", 1},
    {"CONF of an undeclared name", then_part("X = CONF(Q)"),
     "Line 8: [error #1] near \")\"  Undefined symbol `Q`\n", 1},
    {"CONF of a GROUP", then_part("X = CONF(G)"),
     "Line 8: [error #1] near \")\"  CONF cannot be used with GROUP variables\n", 1},
    {"a GROUP in an expression", rule_base("RULE R IF G > 1 THEN Z = 1\n"),
     "Line 8: [error #1] near \">\"  Variable `G` is of type GROUP\n", 1},
    {"a bare name that is not BOOLEAN", rule_base("RULE R IF A THEN Z = 1\n"),
     "Line 8: [error #1] near \"THEN\"  Variable `A` is not BOOLEAN\n", 1},
    {"IS on a variable that is not STRING", rule_base("RULE R IF A IS RED THEN Z = 1\n"),
     "Line 8: [error #1] near \"THEN\"  Variable `A` is not STRING\n", 1},
    {"IS with a value variable that is not STRING", rule_base("RULE R IF COLOUR IS OK THEN Z = 1\n"),
     "Line 8: [error #1] near \"THEN\"  Variable `OK` is not STRING\n", 1},
    {"IS a frame value on an undeclared name", rule_base("RULE R IF Q IS FRAME(BEAM, C, 1) THEN Z = 1\n"),
     "Line 8: [error #1] near \")\"  Undeclared var `Q`\n", 1},
    {"CONTAINS on a variable that is not GROUP", rule_base("RULE R IF A CONTAINS RED THEN Z = 1\n"),
     "Line 8: [error #1] near \"THEN\"  Variable `A` is not GROUP\n", 1},
    {"FRAME with two arguments", rule_base("RULE R IF FRAME(BEAM, LEN) IS S THEN Z = 1\n"),
     "Line 8: [error #1] near \")\"  Wrong number of arguments to FRAME call\n", 1},
    {"TH above 100", rule_base("RULE R IF A > 1 TH 101 THEN Z = 1\n"),
     "Line 8: [error #1] near \"101\"  Threshold out of range [0-100]\n", 1},

    // Assignments and statements.
    {"NOT on a variable that is not BOOLEAN", then_part("NOT A"),
     "Line 10: [error #1] near \"END\n\"  Variable `A` is not BOOLEAN\n", 1},
    {"a consequent with a confidence above 100", then_part("OK CF 101"),
     "Line 8: [error #1] near \"101\"  Confidence out of range [0-100]\n", 1},
    {"the THRESHOLD statement above 100", then_part("THRESHOLD 101"),
     "Line 8: [error #1] near \"101\"  Threshold out of range [0-100]\n", 1},
    {"ASK of an undeclared name", then_part("ASK Q"),
     "Line 10: [error #1] near \"END\n\"  Undefined symbol 'Q'\n", 1},
    {"a WRITE string that is a variable but not STRING", then_part("WRITE OUT STRING: S, A"),
     "Line 10: [error #1] near \"END\n\"  Variable `A` is not of type STRING\n", 1},
    {"DBMS into an undeclared name", then_part("DBMS(REL;; A, Q)"),
     "Line 8: [error #1] near \")\"  Variable `Q` has not been declared\n", 1},
    {"READ into an undeclared name", then_part("READ DATA, Q"),
     "Line 10: [error #1] near \"END\n\"  Variable `Q` has not been declared\n", 1},
    {"an unknown attribute type", then_part("FADD_ATTR BEAM, FLOAT, LEN"),
     "Line 10: [error #1] near \"END\n\"  Invalid attribute type `FLOAT`\n", 1},

    // Rule names and displays.
    {"two rules of one name", rule_base("RULE R IF P THEN Z = 1\nRULE R IF P THEN Z = 2\n"),
     "\nERROR! Duplicate rule name [R]\n", 1},
    // A template's action runs once the token behind it has been read.
    {"display templates repeated or never used",
     rule_base("RULE R IF P THEN DISPLAY NOTE\nDISPLAY NOTE \"a\"\nDISPLAY NOTE \"b\"\nDISPLAY OTHER \"c\"\n"),
     "Line 11: [warning] Redefinition of display `NOTE`. Previous definition being used\n"
     "Line 13: [warning] Display `OTHER` not used in rule base. Ignored\n"
     "\r13 lines, 1 rules, 10 variables.\n",
     0},
    {"an undeclared variable in a display", rule_base("RULE R IF P THEN DISPLAY NOTE\nDISPLAY NOTE \"a\", [A, Q]\n"),
     "Line 9: [error #1] near \"]\"  Undefined variable 'Q' in display\n", 1},
    {"a display without a template", then_part("DISPLAY NOTE"),
     "Line 10: [error #1] near \"\"  Display `NOTE` has not been defined in the rule base\n", 1},
};

TEST(GrammarMessages, EachCheckWithItsOutput) {
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        auto r = grammar::compile(c.source);
        EXPECT_EQ(r.console, c.console);
        EXPECT_EQ(r.status, c.status);
    }
}

} // namespace

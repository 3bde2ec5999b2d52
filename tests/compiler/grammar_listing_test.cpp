// The code that each construct of the rule language compiles to, compared
// line for line with the instruction part of the "-v" listing.
#include <gtest/gtest.h>

#include "grammar_support.h"

namespace {

// Declarations shared by every case; the rules start on line 8. Variables:
// A 0, B 1, D 2, Z 3, X 4, OK 5, P 6, COLOUR 7, S 8, G 9.
const std::string DECLARATIONS = "TITLE T\n"
                                 "INTEGER A, B, D, Z\n"
                                 "DOUBLE X\n"
                                 "BOOLEAN OK, P\n"
                                 "STRING COLOUR, S\n"
                                 "GROUP G\n"
                                 "GOAL Z\n";

// One compile run with its expected result. Every case is compiled as a rule base of its own, so
// code offsets, string offsets and back patches start afresh and a case can be moved or removed
// without touching its neighbours. A construct that depends on something before it, such as a
// second rule that starts behind the first, has to carry that in its own rules text, as the case
// with R and R2 does.
struct listing_case {
    // The point that the case pins down, shown when it fails and otherwise without effect. It is
    // worth wording with care, because the numbers do not explain themselves. For "unary minus
    // below the power", - 2 ^ 2 gives OP_POW at 21 and OP_NEG at 22, which is -(2 ^ 2) = -4 and
    // not (-2) ^ 2 = 4. In "precedence and grouping", - A * B negates A at 72, before OP_MUL at
    // 76.
    const char *what;
    const char *rules; // rules and templates, between the declarations and END
    // The number before each colon is a byte offset and grows by the size of the instruction: 3
    // for OP_LNUM, OP_VAL and OP_INT, 5 for OP_STR and the jumps, 9 for OP_DOU, 2 for OP_ASS and 1
    // for a plain operator. One extra instruction therefore shifts every offset and patch behind
    // it. Numbers beside a quoted text are string offsets: BEAM at 28 takes its four letters and a
    // closing byte, so LEN follows at 33, and a repeated text keeps its first offset.
    const char *listing;
};

// A jump is listed with -1 and gets its target from a later Back Patch line. "Back Patch 43 to 27"
// puts 43 into the jump at 26, whose operand starts one byte behind its opcode. Jumps with the
// same target are patched latest first, so 27 comes before 11. A last antecedent that is a
// statement, such as RESTART, leaves OP_END_ANT without a jump behind it. The raw strings start
// right behind the bracket and end with a line end, so indenting them would change the expected
// text.
const listing_case CASES[] = {
    {"AND: each antecedent jumps to the ELSE part, an empty one here",
     "RULE R1 IF A > 1 AND B > 2 THEN Z = 1\n",
     R"(Rule `R1`
0: OP_LNUM 8
3: OP_VAL 0
6: OP_INT 1
9: OP_GT
10: OP_IF_FALSE -1 (to be back patched later)
15: OP_LNUM 8
18: OP_VAL 1
21: OP_INT 2
24: OP_GT
25: OP_END_ANT
26: OP_IF_FALSE -1 (to be back patched later)
31: OP_LNUM 8
34: OP_INT 1
37: OP_VAR 3
40: OP_ASS 100
42: OP_END_RULE
Back Patch 43 to 27
Back Patch 43 to 11
43: OP_END_RULE
)"},
    {"OR then AND: the OR jump reaches the next group, the AND jump the ELSE part",
     "RULE R IF A > 1 OR B > 2 AND D > 3 THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 0
6: OP_INT 1
9: OP_GT
10: OP_IF_TRUE -1 (to be back patched later)
15: OP_LNUM 8
18: OP_VAL 1
21: OP_INT 2
24: OP_GT
25: OP_IF_FALSE -1 (to be back patched later)
Back Patch 30 to 11
30: OP_LNUM 8
33: OP_VAL 2
36: OP_INT 3
39: OP_GT
40: OP_END_ANT
41: OP_IF_FALSE -1 (to be back patched later)
46: OP_LNUM 8
49: OP_INT 1
52: OP_VAR 3
55: OP_ASS 100
57: OP_END_RULE
Back Patch 58 to 42
Back Patch 58 to 26
58: OP_END_RULE
)"},
    {"OR in the last group: the OR jump reaches the first THEN instruction",
     "RULE R IF A > 1 OR B > 2 THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 0
6: OP_INT 1
9: OP_GT
10: OP_IF_TRUE -1 (to be back patched later)
15: OP_LNUM 8
18: OP_VAL 1
21: OP_INT 2
24: OP_GT
25: OP_END_ANT
26: OP_IF_FALSE -1 (to be back patched later)
Back Patch 31 to 11
31: OP_LNUM 8
34: OP_INT 1
37: OP_VAR 3
40: OP_ASS 100
42: OP_END_RULE
Back Patch 43 to 27
43: OP_END_RULE
)"},
    {"a statement antecedent before AND is followed by no jump",
     "RULE R IF DISPLAY NOTE AND OK THEN Z = 1\nDISPLAY NOTE \"n\"\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_DISPLAY 0 (`NOTE`)
6: OP_LNUM 8
9: OP_VAL 5
12: OP_END_ANT
13: OP_IF_FALSE -1 (to be back patched later)
18: OP_LNUM 8
21: OP_INT 1
24: OP_VAR 3
27: OP_ASS 100
29: OP_END_RULE
Back Patch 30 to 14
30: OP_END_RULE
)"},
    {"a statement antecedent before OR is followed by no jump",
     "RULE R IF STOP OR OK THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_STOP
4: OP_LNUM 8
7: OP_VAL 5
10: OP_END_ANT
11: OP_IF_FALSE -1 (to be back patched later)
16: OP_LNUM 8
19: OP_INT 1
22: OP_VAR 3
25: OP_ASS 100
27: OP_END_RULE
Back Patch 28 to 12
28: OP_END_RULE
)"},
    {"jumps around statements in OR groups; ELSE part",
     "RULE R IF A > 1 OR B > 2 OR STOP OR D > 3 AND OK AND RESTART THEN Z = 1 ELSE Z = 2\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 0
6: OP_INT 1
9: OP_GT
10: OP_IF_TRUE -1 (to be back patched later)
15: OP_LNUM 8
18: OP_VAL 1
21: OP_INT 2
24: OP_GT
25: OP_IF_TRUE -1 (to be back patched later)
30: OP_LNUM 8
33: OP_STOP
34: OP_LNUM 8
37: OP_VAL 2
40: OP_INT 3
43: OP_GT
44: OP_IF_FALSE -1 (to be back patched later)
Back Patch 49 to 26
Back Patch 49 to 11
49: OP_LNUM 8
52: OP_VAL 5
55: OP_IF_FALSE -1 (to be back patched later)
60: OP_LNUM 8
63: OP_RESTART
64: OP_END_ANT
65: OP_LNUM 8
68: OP_INT 1
71: OP_VAR 3
74: OP_ASS 100
76: OP_END_RULE
Back Patch 77 to 56
Back Patch 77 to 45
77: OP_LNUM 8
80: OP_INT 2
83: OP_VAR 3
86: OP_ASS 100
88: OP_END_RULE
)"},
    {"line numbers: the keyword that opens each statement; the next rule starts behind",
     "RULE R\nIF A > 1 AND\nB > 2 OR\nOK\nTHEN Z = 1\nAND X = 2 ELSE\nZ = 0 AND\nX = 0\nRULE R2 IF P THEN Z = 4\n",
     R"(Rule `R`
0: OP_LNUM 9
3: OP_VAL 0
6: OP_INT 1
9: OP_GT
10: OP_IF_FALSE -1 (to be back patched later)
15: OP_LNUM 9
18: OP_VAL 1
21: OP_INT 2
24: OP_GT
25: OP_IF_TRUE -1 (to be back patched later)
30: OP_LNUM 10
33: OP_VAL 5
36: OP_END_ANT
37: OP_IF_FALSE -1 (to be back patched later)
Back Patch 42 to 26
42: OP_LNUM 12
45: OP_INT 1
48: OP_VAR 3
51: OP_ASS 100
53: OP_LNUM 13
56: OP_INT 2
59: OP_VAR 4
62: OP_ASS 100
64: OP_END_RULE
Back Patch 65 to 38
Back Patch 65 to 11
65: OP_LNUM 13
68: OP_INT 0
71: OP_VAR 3
74: OP_ASS 100
76: OP_LNUM 14
79: OP_INT 0
82: OP_VAR 4
85: OP_ASS 100
87: OP_END_RULE
Rule `R2`
88: OP_LNUM 16
91: OP_VAL 6
94: OP_END_ANT
95: OP_IF_FALSE -1 (to be back patched later)
100: OP_LNUM 16
103: OP_INT 4
106: OP_VAR 3
109: OP_ASS 100
111: OP_END_RULE
Back Patch 112 to 96
112: OP_END_RULE
)"},
    {"NOT with TH",
     "RULE R IF NOT A > 1 TH 60 THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 0
6: OP_INT 1
9: OP_GT
10: OP_REVERSE
11: OP_CHK_CONF 60
13: OP_END_ANT
14: OP_IF_FALSE -1 (to be back patched later)
19: OP_LNUM 8
22: OP_INT 1
25: OP_VAR 3
28: OP_ASS 100
30: OP_END_RULE
Back Patch 31 to 15
31: OP_END_RULE
)"},
    {"conditions",
     "RULE R IF A IS_DEFINED AND OK AND COLOUR IS S AND G CONTAINS RED, DARK BLUE AND A == 2 AND X != 1.5 THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_IS_DEF 0
6: OP_IF_FALSE -1 (to be back patched later)
11: OP_LNUM 8
14: OP_VAL 5
17: OP_IF_FALSE -1 (to be back patched later)
22: OP_LNUM 8
25: OP_VAL 8
28: OP_VAL 7
31: OP_IS
32: OP_IF_FALSE -1 (to be back patched later)
37: OP_LNUM 8
40: OP_STR 28 (`RED`)
45: OP_STR 32 (`DARK BLUE`)
50: OP_INT 2
53: OP_VAR 9
56: OP_CT
57: OP_IF_FALSE -1 (to be back patched later)
62: OP_LNUM 8
65: OP_VAL 0
68: OP_INT 2
71: OP_EQ
72: OP_IF_FALSE -1 (to be back patched later)
77: OP_LNUM 8
80: OP_VAL 4
83: OP_DOU 1.500000
92: OP_NE
93: OP_END_ANT
94: OP_IF_FALSE -1 (to be back patched later)
99: OP_LNUM 8
102: OP_INT 1
105: OP_VAR 3
108: OP_ASS 100
110: OP_END_RULE
Back Patch 111 to 95
Back Patch 111 to 73
Back Patch 111 to 58
Back Patch 111 to 33
Back Patch 111 to 18
Back Patch 111 to 7
111: OP_END_RULE
)"},
    {"IS with a literal: a menu string of several words",
     "RULE R IF COLOUR IS DARK RED THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_STR 28 (`DARK RED`)
8: OP_VAL 7
11: OP_IS
12: OP_END_ANT
13: OP_IF_FALSE -1 (to be back patched later)
18: OP_LNUM 8
21: OP_INT 1
24: OP_VAR 3
27: OP_ASS 100
29: OP_END_RULE
Back Patch 30 to 14
30: OP_END_RULE
)"},
    {"IS with frame values and function calls on either side",
     "RULE R IF FRAME(BEAM, LEN, 1) IS S AND COLOUR IS FRAME(BEAM, COLOUR, 1) AND F() IS RED AND COLOUR IS G2(A) THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_STR 28 (`BEAM`)
8: OP_STR 33 (`LEN`)
13: OP_INT 1
16: OP_FRAME_GET
17: OP_VAL 8
20: OP_IS
21: OP_IF_FALSE -1 (to be back patched later)
26: OP_LNUM 8
29: OP_STR 28 (`BEAM`)
34: OP_VAL 7
37: OP_INT 1
40: OP_FRAME_GET
41: OP_VAL 7
44: OP_IS
45: OP_IF_FALSE -1 (to be back patched later)
50: OP_LNUM 8
53: OP_INT 0
56: OP_CALL `F`(37)
61: OP_STR 39 (`RED`)
66: OP_IS
67: OP_IF_FALSE -1 (to be back patched later)
72: OP_LNUM 8
75: OP_VAL 0
78: OP_INT 1
81: OP_CALL `G2`(43)
86: OP_VAL 7
89: OP_IS
90: OP_END_ANT
91: OP_IF_FALSE -1 (to be back patched later)
96: OP_LNUM 8
99: OP_INT 1
102: OP_VAR 3
105: OP_ASS 100
107: OP_END_RULE
Back Patch 108 to 92
Back Patch 108 to 68
Back Patch 108 to 46
Back Patch 108 to 22
108: OP_END_RULE
)"},
    {"frame tests",
     "RULE R IF FEXIST_FRAME BEAM AND FEXIST_FBASE BASE, 2 AND FEXIST_ATTR BEAM, LEN AND FEXIST_POS BEAM, LEN, A THEN Z = 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_STR 28 (`BEAM`)
8: OP_INT 1
11: OP_FEXIST_FRAME
12: OP_IF_FALSE -1 (to be back patched later)
17: OP_LNUM 8
20: OP_STR 33 (`BASE`)
25: OP_INT 2
28: OP_INT 2
31: OP_FEXIST_FBASE
32: OP_IF_FALSE -1 (to be back patched later)
37: OP_LNUM 8
40: OP_STR 28 (`BEAM`)
45: OP_STR 38 (`LEN`)
50: OP_INT 1
53: OP_FEXIST_ATTR
54: OP_IF_FALSE -1 (to be back patched later)
59: OP_LNUM 8
62: OP_STR 28 (`BEAM`)
67: OP_STR 38 (`LEN`)
72: OP_VAL 0
75: OP_FEXIST_POS
76: OP_END_ANT
77: OP_IF_FALSE -1 (to be back patched later)
82: OP_LNUM 8
85: OP_INT 1
88: OP_VAR 3
91: OP_ASS 100
93: OP_END_RULE
Back Patch 94 to 78
Back Patch 94 to 55
Back Patch 94 to 33
Back Patch 94 to 13
94: OP_END_RULE
)"},
    {"assignments",
     "RULE R IF P THEN OK CF 80 AND NOT OK AND COLOUR IS S AND COLOUR IS DARK RED CF 40 AND COLOUR IS FRAME(BEAM, C, 1) AND COLOUR IS F(1) CF 90 AND G CONTAINS RED, BLUE CF 50 AND Z = 3\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_TRUE
16: OP_VAR 5
19: OP_ASS 80
21: OP_LNUM 8
24: OP_FALSE
25: OP_VAR 5
28: OP_ASS 0
30: OP_LNUM 8
33: OP_VAL 8
36: OP_VAR 7
39: OP_ASS 100
41: OP_LNUM 8
44: OP_STR 28 (`DARK RED`)
49: OP_VAR 7
52: OP_ASS 40
54: OP_LNUM 8
57: OP_STR 37 (`BEAM`)
62: OP_STR 42 (`C`)
67: OP_INT 1
70: OP_FRAME_GET
71: OP_VAR 7
74: OP_ASS 100
76: OP_LNUM 8
79: OP_INT 1
82: OP_INT 1
85: OP_CALL `F`(44)
90: OP_VAR 7
93: OP_ASS 90
95: OP_LNUM 8
98: OP_STR 46 (`RED`)
103: OP_STR 50 (`BLUE`)
108: OP_INT 2
111: OP_VAR 9
114: OP_ASS 50
116: OP_LNUM 8
119: OP_INT 3
122: OP_VAR 3
125: OP_ASS 100
127: OP_END_RULE
Back Patch 128 to 8
128: OP_END_RULE
)"},
    {"NOT with CF assigns the complement",
     "RULE R IF P THEN NOT OK CF 30\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_FALSE
16: OP_VAR 5
19: OP_ASS 70
21: OP_END_RULE
Back Patch 22 to 8
22: OP_END_RULE
)"},
    {"actions",
     "RULE R IF P THEN DISPLAY NOTE AND SHOW PLAN 2 AND STOP AND RESTART AND LOAD seal AND CONFIDENCE OFF AND THRESHOLD 75 AND RUN truss 3 AND UNDEFINE A AND ASK B AND READ DATA, A, X\nDISPLAY NOTE \"n\"\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_DISPLAY 0 (`NOTE`)
18: OP_LNUM 8
21: OP_SHOW `PLAN 2`(33)
26: OP_LNUM 8
29: OP_STOP
30: OP_LNUM 8
33: OP_RESTART
34: OP_LNUM 8
37: OP_LOAD 40 (`seal`)
42: OP_LNUM 8
45: OP_CONF 0
47: OP_LNUM 8
50: OP_THRESH 75
52: OP_LNUM 8
55: OP_RUN `truss 3`(45)
60: OP_LNUM 8
63: OP_UNDEF 0
66: OP_LNUM 8
69: OP_ASK 1
72: OP_LNUM 8
75: OP_VAR 0
78: OP_VAR 4
81: OP_INT 2
84: OP_READ `DATA`(53)
89: OP_END_RULE
Back Patch 90 to 8
90: OP_END_RULE
)"},
    {"the three forms of WRITE",
     "RULE R IF P THEN WRITE OUT NUMERIC: A, B STRING: TITLE1 AND WRITE OUT NUMERIC: A + 1 AND WRITE OUT STRING: S, LABEL\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_VAL 0
18: OP_VAL 1
21: OP_INT 2
24: OP_STR 28 (`TITLE1`)
29: OP_INT 1
32: OP_WRITE `OUT`(35)
37: OP_LNUM 8
40: OP_VAL 0
43: OP_INT 1
46: OP_ADD
47: OP_INT 1
50: OP_INT 0
53: OP_WRITE `OUT`(35)
58: OP_LNUM 8
61: OP_INT 0
64: OP_VAL 8
67: OP_STR 39 (`LABEL`)
72: OP_INT 2
75: OP_WRITE `OUT`(35)
80: OP_END_RULE
Back Patch 81 to 8
81: OP_END_RULE
)"},
    {"DBMS with conditions and without",
     "RULE R IF P THEN DBMS(SECTION; DEPTH >= A * 2, KIND IS S, SHAPE IS ANGLE; A, X) AND DBMS(SECTION;; B)\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_VAL 0
18: OP_INT 2
21: OP_MUL
22: MORE_OR_EQUAL
25: OP_STR 28 (`DEPTH`)
30: OP_VAL 8
33: IS
36: OP_STR 34 (`KIND`)
41: OP_STR 39 (`ANGLE`)
46: IS
49: OP_STR 45 (`SHAPE`)
54: OP_INT 3
57: OP_VAR 0
60: OP_VAR 4
63: OP_INT 2
66: OP_DBMS `SECTION`(51)
71: OP_LNUM 8
74: OP_INT 0
77: OP_VAR 1
80: OP_INT 1
83: OP_DBMS `SECTION`(51)
88: OP_END_RULE
Back Patch 89 to 8
89: OP_END_RULE
)"},
    {"unary minus below the power",
     "RULE R IF P THEN X = - 2 ^ 2\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_INT 2
18: OP_INT 2
21: OP_POW
22: OP_NEG
23: OP_VAR 4
26: OP_ASS 100
28: OP_END_RULE
Back Patch 29 to 8
29: OP_END_RULE
)"},
    {"precedence and grouping",
     "RULE R IF P THEN X = A - B - D AND X = A ^ B ^ D AND X = - A ^ B AND X = - A * B AND X = A * - B AND X = (A + B) * D / 2 AND X = A + B * D\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_VAL 0
18: OP_VAL 1
21: OP_SUB
22: OP_VAL 2
25: OP_SUB
26: OP_VAR 4
29: OP_ASS 100
31: OP_LNUM 8
34: OP_VAL 0
37: OP_VAL 1
40: OP_POW
41: OP_VAL 2
44: OP_POW
45: OP_VAR 4
48: OP_ASS 100
50: OP_LNUM 8
53: OP_VAL 0
56: OP_VAL 1
59: OP_POW
60: OP_NEG
61: OP_VAR 4
64: OP_ASS 100
66: OP_LNUM 8
69: OP_VAL 0
72: OP_NEG
73: OP_VAL 1
76: OP_MUL
77: OP_VAR 4
80: OP_ASS 100
82: OP_LNUM 8
85: OP_VAL 0
88: OP_VAL 1
91: OP_NEG
92: OP_MUL
93: OP_VAR 4
96: OP_ASS 100
98: OP_LNUM 8
101: OP_VAL 0
104: OP_VAL 1
107: OP_ADD
108: OP_VAL 2
111: OP_MUL
112: OP_INT 2
115: OP_DIV
116: OP_VAR 4
119: OP_ASS 100
121: OP_LNUM 8
124: OP_VAL 0
127: OP_VAL 1
130: OP_VAL 2
133: OP_MUL
134: OP_ADD
135: OP_VAR 4
138: OP_ASS 100
140: OP_END_RULE
Back Patch 141 to 8
141: OP_END_RULE
)"},
    {"a call with arguments",
     "RULE R IF P THEN X = F(A, 2)\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_VAL 0
18: OP_INT 2
21: OP_INT 2
24: OP_CALL `F`(28)
29: OP_VAR 4
32: OP_ASS 100
34: OP_END_RULE
Back Patch 35 to 8
35: OP_END_RULE
)"},
    {"built-in functions, CONF and calls",
     "RULE R IF P THEN X = SIN(X) + COS(1.5) - TAN(A) * ABS(- B) AND X = CONF(A) + CONF(OK) AND X = F() + H(A, B, 2.5)\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_VAL 4
18: OP_SIN
19: OP_DOU 1.500000
28: OP_COS
29: OP_ADD
30: OP_VAL 0
33: OP_TAN
34: OP_VAL 1
37: OP_NEG
38: OP_ABS
39: OP_MUL
40: OP_SUB
41: OP_VAR 4
44: OP_ASS 100
46: OP_LNUM 8
49: OP_VAR_CONF 0
52: OP_VAR_CONF 5
55: OP_ADD
56: OP_VAR 4
59: OP_ASS 100
61: OP_LNUM 8
64: OP_INT 0
67: OP_CALL `F`(28)
72: OP_VAL 0
75: OP_VAL 1
78: OP_DOU 2.500000
87: OP_INT 3
90: OP_CALL `H`(30)
95: OP_ADD
96: OP_VAR 4
99: OP_ASS 100
101: OP_END_RULE
Back Patch 102 to 8
102: OP_END_RULE
)"},
    {"frame statements with lists",
     "RULE R IF P THEN FCREATE_FRAME BEAM, 3 AND FDEL_FRAME BEAM AND FCREATE_FBASE BASE AND FSAVE_FBASE BASE AND FLOAD_FBASE BASE AND FDEL_FBASE BASE AND FSELECT_FBASE BASE\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_STR 28 (`BEAM`)
20: OP_INT 3
23: OP_INT 2
26: OP_FCREATE_FRAME
27: OP_LNUM 8
30: OP_STR 28 (`BEAM`)
35: OP_INT 1
38: OP_FDEL_FRAME
39: OP_LNUM 8
42: OP_STR 33 (`BASE`)
47: OP_INT 1
50: OP_FCREATE_FBASE
51: OP_LNUM 8
54: OP_STR 33 (`BASE`)
59: OP_INT 1
62: OP_FSAVE_FBASE
63: OP_LNUM 8
66: OP_STR 33 (`BASE`)
71: OP_INT 1
74: OP_FLOAD_FBASE
75: OP_LNUM 8
78: OP_STR 33 (`BASE`)
83: OP_INT 1
86: OP_FDEL_FBASE
87: OP_LNUM 8
90: OP_STR 33 (`BASE`)
95: OP_FSELECT_FBASE
96: OP_END_RULE
Back Patch 97 to 8
97: OP_END_RULE
)"},
    {"attribute statements",
     "RULE R IF P THEN FADD_ATTR BEAM, FINTEGER, LEN, A AND FADD_ATTR BEAM, FDOUBLE, W AND FADD_ATTR BEAM, FSTRING, N AND FDEL_ATTR BEAM, LEN, W\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_STR 28 (`BEAM`)
20: OP_STR 33 (`LEN`)
25: OP_VAL 0
28: OP_INT 2
31: OP_INT 3
34: OP_FADD_ATTR
35: OP_LNUM 8
38: OP_STR 28 (`BEAM`)
43: OP_STR 37 (`W`)
48: OP_INT 1
51: OP_INT 4
54: OP_FADD_ATTR
55: OP_LNUM 8
58: OP_STR 28 (`BEAM`)
63: OP_STR 39 (`N`)
68: OP_INT 1
71: OP_INT 5
74: OP_FADD_ATTR
75: OP_LNUM 8
78: OP_STR 28 (`BEAM`)
83: OP_STR 33 (`LEN`)
88: OP_STR 37 (`W`)
93: OP_INT 2
96: OP_FDEL_ATTR
97: OP_END_RULE
Back Patch 98 to 8
98: OP_END_RULE
)"},
    {"value statements",
     "RULE R IF P THEN FINSERT_VAL BEAM, LEN, 1, A AND FMOD_POS BEAM, LEN, 2, X AND FDEL_VAL BEAM, LEN, 3 AND FDEL_POS BEAM, LEN, 1 AND FDUPLICATE BEAM, COPY, 1\n",
     R"(Rule `R`
0: OP_LNUM 8
3: OP_VAL 6
6: OP_END_ANT
7: OP_IF_FALSE -1 (to be back patched later)
12: OP_LNUM 8
15: OP_STR 28 (`BEAM`)
20: OP_STR 33 (`LEN`)
25: OP_INT 1
28: OP_VAL 0
31: OP_FINSERT_VAL
32: OP_LNUM 8
35: OP_STR 28 (`BEAM`)
40: OP_STR 33 (`LEN`)
45: OP_INT 2
48: OP_VAL 4
51: OP_FMOD_POS
52: OP_LNUM 8
55: OP_STR 28 (`BEAM`)
60: OP_STR 33 (`LEN`)
65: OP_INT 3
68: OP_FDEL_VAL
69: OP_LNUM 8
72: OP_STR 28 (`BEAM`)
77: OP_STR 33 (`LEN`)
82: OP_INT 1
85: OP_FDEL_POS
86: OP_LNUM 8
89: OP_STR 28 (`BEAM`)
94: OP_STR 37 (`COPY`)
99: OP_INT 1
102: OP_FDUPLICATE
103: OP_END_RULE
Back Patch 104 to 8
104: OP_END_RULE
)"},
};

// Compares text and runs no compiled rule, so a different instruction order fails here even where
// the rule would act the same. That also makes the operand values part of the check. For
// confidence, a plain assignment ends in OP_ASS 100 and OK CF 80 in OP_ASS 80, while NOT OK ends
// in OP_ASS 0, which is 100 - 100, and NOT OK CF 30 in OP_ASS 70, which is 100 - 30.
TEST(GrammarListing, CodeOfEachConstruct) {
    // The table's length is taken from the array, so a new entry is picked up without a count to
    // adjust. The two checks in the body end differently: a listing that differs is reported and
    // the loop goes on, while a case that does not compile returns from the test and leaves the
    // cases behind it unrun. After such a failure, silence about later entries does not mean that
    // they passed.
    for (const auto &c : CASES) {
        // All cases fail at the same source lines, so without this trace a report would not tell
        // which construct is meant. The trace lasts until the end of the loop body, which means
        // that it has to stand before the compile and the checks and cannot leak into the next
        // case.
        SCOPED_TRACE(c.what);
        auto r = grammar::compile(DECLARATIONS + c.rules + "END\n", true);
        // Checked before the listing, because a rule text with a mistake would otherwise show up
        // as a long and misleading difference between listings. The console output goes into the
        // failure message, as it holds the line and the token at which vlx stopped. It is not
        // compared, so a warning, which leaves the status at 0, would pass unnoticed here.
        ASSERT_EQ(r.status, 0) << r.console;
        // The comparison is by content, since one side is a std::string, and it covers the whole
        // text: rule headings, instructions, back patches and line ends. The listing has already
        // been cut before the "No of glob var" line, so the sections from there on have no
        // influence. In a case with two rules the offsets run on, as with R2, whose first
        // instruction stands at 88 directly behind the OP_END_RULE at 87.
        EXPECT_EQ(r.listing, c.listing);
    }
}

} // namespace

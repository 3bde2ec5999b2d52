// The expression instructions on assembled code: what each leaves on the
// operand stack, with confidence handling on and off; the jumps; the
// suspension on an undefined value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "interp.h"
#include "interp_support.h"
#include "runfile_load.h"

using namespace ops;
using interp::hand_base;
using interp::ins;
using testsupport::scratch_dir;

namespace {

// Variables 0 to 10 and strings 0 to 3 of every case.
hand_base base_with(std::vector<ins> code) {
    hand_base b;
    // The position in this list is the variable's number in the cases: {OP_VAL, 7} reads I70,
    // {OP_VAR, 2} refers to G. Add new variables at the end, or the operands of existing cases
    // shift to other variables.
    b.vars = {interp::int_var("I", 5, 80),        // 0
              interp::int_var("U", 0, 0, false),  // 1
              interp::group_var("G", {{"a", 50}, {"b", 80}}), // 2
              interp::string_var("S", "abc", 60), // 3
              interp::double_var("D", 2.5, 90),   // 4
              interp::bool_var("B0", 0, 30),      // 5
              interp::bool_var("B1", 1, 30),      // 6
              interp::int_var("I70", 2, 70),      // 7
              interp::int_var("I40", 2, 40),      // 8
              interp::int_var("N", -5, 60),       // 9
              interp::bool_var("B69", 1, 69)};    // 10
    b.strings = {"abc", "a", "b", "c"};
    b.code = std::move(code);
    // The cases leave out the end of the rule. Adding it last keeps the offsets of the
    // instructions before it, which the suspension tests compare with IP.
    b.code.push_back({OP_END_RULE});
    return b;
}

// One row of a case table: the code to run and the entry it must leave. Rows that expect a truth
// entry always give `value` as 1 and carry the degree of truth in `conf`, so false is 1 with
// confidence 0.
struct top_case {
    const char *what;
    std::vector<ins> code;
    int conf_on;
    std::uint8_t type;
    double value; // Int or Double; for a string 0 and `text`
    int conf;
    const char *text = nullptr;
};

// Runs each case and compares the one entry left on the stack.
void check_tops(const std::vector<top_case> &cases) {
    for (const top_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        hand_base b = base_with(c.code);
        interp::install(b);
        // Both settings have to follow install, which goes through reset_engine and would put the
        // threshold back to 0.
        orv::ri_state.conf_on = static_cast<std::uint8_t>(c.conf_on);
        orv::ri_state.threshold = 50;
        interp::outcome o = interp::run_rule(dir, 0);
        // Checked first because a fatal end leaves `result` at -1; the screen text then tells what
        // went wrong.
        ASSERT_EQ(o.status, 0) << o.printed;
        ASSERT_EQ(o.result, 0);
        // Exactly one entry also shows that the instruction took its operands off the stack.
        ASSERT_EQ(orv::ri_state.opstack_pos, 1);
        const orv::opstack_struct &e = interp::stack_at(0);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.conf, c.conf);
        // The expected type picks the member of `data` that is compared. The tolerance is relative
        // for large values and absolute near zero: 5e8 may differ by 0.5, 0.0 by 1e-9.
        if (c.type == orv::OPS_DOUBLE)
            EXPECT_NEAR(e.data.Double, c.value, 1e-9 * std::max(1.0, std::fabs(c.value)));
        else if (c.type == orv::OPS_STRING)
            EXPECT_STREQ(e.data.Char, c.text);
        else
            EXPECT_EQ(e.data.Int, static_cast<int>(c.value));
        // A failed ASSERT above returns before this line and skips the remaining rows. The next
        // test is not disturbed by that, since install resets the engine as well.
        interp::reset_engine();
    }
}

constexpr std::uint8_t VAR = orv::OPS_VAR, TRUTH = orv::OPS_TRUTH, INT = orv::OPS_INT,
                       DBL = orv::OPS_DOUBLE, STR = orv::OPS_STRING;

// Constants come with confidence 100, values with that of their variable, even while confidence
// handling is off. A reference holds the maptable entry instead of the variable number: number 1
// is the second local, hence 2. A false BOOLEAN is turned into its complement, so CF 30 gives
// truth 100 - 30 = 70.
TEST(Stack, PushesAndValues) {
    check_tops({
        {"a reference carries the mapped number", {{OP_VAR, 1}}, 0, VAR, 2, 100},
        {"integer", {{OP_INT, -7}}, 0, INT, -7, 100},
        {"double", {{OP_DOU, 0, 2.25}}, 0, DBL, 2.25, 100},
        {"string", {{OP_STR, 0}}, 0, STR, 0, 100, "abc"},
        {"integer value", {{OP_VAL, 0}}, 0, INT, 5, 80},
        {"double value", {{OP_VAL, 4}}, 0, DBL, 2.5, 90},
        {"string value", {{OP_VAL, 3}}, 0, STR, 0, 60, "abc"},
        {"BOOLEAN false with CF 30 is truth 70", {{OP_VAL, 5}}, 0, TRUTH, 1, 70},
        {"BOOLEAN true with CF 30 is truth 30", {{OP_VAL, 6}}, 0, TRUTH, 1, 30},
    });
}

// Numbers are compared by value across Int and Double, so 2 equals 2.0. With confidence on, == of
// 70 and 40 gives the lower, 40, while <= gives 100 for the same pair. CONTAINS expects the texts,
// their count and the group reference on the stack; members a (50) and b (80) give 50, and one
// missing member gives 0.
TEST(Stack, Comparisons) {
    check_tops({
        {"3 < 3.5", {{OP_INT, 3}, {OP_DOU, 0, 3.5}, {OP_LT}}, 0, TRUTH, 1, 100},
        {"3 > 3.5", {{OP_INT, 3}, {OP_DOU, 0, 3.5}, {OP_GT}}, 0, TRUTH, 1, 0},
        {"2 <= 2", {{OP_INT, 2}, {OP_INT, 2}, {OP_LE}}, 0, TRUTH, 1, 100},
        {"1 >= 2", {{OP_INT, 1}, {OP_INT, 2}, {OP_GE}}, 0, TRUTH, 1, 0},
        {"2 != 2.0", {{OP_INT, 2}, {OP_DOU, 0, 2.0}, {OP_NE}}, 0, TRUTH, 1, 0},
        {"operand confidences play no part", {{OP_VAL, 7}, {OP_VAL, 8}, {OP_LE}}, 1, TRUTH, 1, 100},
        {"== takes the lower confidence", {{OP_VAL, 7}, {OP_VAL, 8}, {OP_EQ}}, 1, TRUTH, 1, 40},
        {"== with confidence off", {{OP_VAL, 7}, {OP_VAL, 8}, {OP_EQ}}, 0, TRUTH, 1, 100},
        {"== of 2 and 2.5", {{OP_INT, 2}, {OP_DOU, 0, 2.5}, {OP_EQ}}, 1, TRUTH, 1, 0},
        {"IS takes the top's confidence", {{OP_STR, 0}, {OP_VAL, 3}, {OP_IS}}, 1, TRUTH, 1, 60},
        {"IS with confidence off", {{OP_STR, 0}, {OP_VAL, 3}, {OP_IS}}, 0, TRUTH, 1, 100},
        {"IS of different texts", {{OP_STR, 1}, {OP_VAL, 3}, {OP_IS}}, 1, TRUTH, 1, 0},
        {"CONTAINS a, b", {{OP_STR, 1}, {OP_STR, 2}, {OP_INT, 2}, {OP_VAR, 2}, {OP_CT}}, 1, TRUTH, 1, 50},
        {"CONTAINS with confidence off", {{OP_STR, 1}, {OP_STR, 2}, {OP_INT, 2}, {OP_VAR, 2}, {OP_CT}}, 0, TRUTH, 1, 100},
        {"CONTAINS a, c", {{OP_STR, 1}, {OP_STR, 3}, {OP_INT, 2}, {OP_VAR, 2}, {OP_CT}}, 1, TRUTH, 1, 0},
        {"CONTAINS of nothing", {{OP_INT, 0}, {OP_VAR, 2}, {OP_CT}}, 1, TRUTH, 1, 100},
    });
}

// Addition and subtraction of two Ints stay Int and wrap at 16 bits; division, power and
// multiplication give a Double even when the result is whole. A binary operation sets the
// confidence to 100: 5 (CF 80) times 2.5 (CF 90) is 12.5 with 100. ABS and NEG change the entry's
// number alone, so type and confidence stay.
TEST(Stack, Arithmetic) {
    check_tops({
        {"7 / 2", {{OP_INT, 7}, {OP_INT, 2}, {OP_DIV}}, 0, DBL, 3.5, 100},
        {"7 - 2", {{OP_INT, 7}, {OP_INT, 2}, {OP_SUB}}, 0, INT, 5, 100},
        {"2 ^ 3", {{OP_INT, 2}, {OP_INT, 3}, {OP_POW}}, 0, DBL, 8.0, 100},
        {"2 * 3", {{OP_INT, 2}, {OP_INT, 3}, {OP_MUL}}, 0, DBL, 6.0, 100},
        {"32767 + 1 wraps", {{OP_INT, 32767}, {OP_INT, 1}, {OP_ADD}}, 0, INT, -32768, 100},
        {"1.5 + 1", {{OP_DOU, 0, 1.5}, {OP_INT, 1}, {OP_ADD}}, 0, DBL, 2.5, 100},
        {"1 / 2e-09", {{OP_INT, 1}, {OP_DOU, 0, 2e-09}, {OP_DIV}}, 0, DBL, 5e8, 100},
        {"values lose their confidence", {{OP_VAL, 0}, {OP_VAL, 4}, {OP_MUL}}, 1, DBL, 12.5, 100},
        {"SIN 0", {{OP_INT, 0}, {OP_SIN}}, 0, DBL, 0.0, 100},
        {"COS 0", {{OP_INT, 0}, {OP_COS}}, 0, DBL, 1.0, 100},
        {"TAN -1.5708", {{OP_DOU, 0, -1.5708}, {OP_TAN}}, 0, DBL, std::tan(-1.5708), 100},
        {"TAN 1", {{OP_INT, 1}, {OP_TAN}}, 0, DBL, std::tan(1.0), 100},
        {"ABS keeps type and confidence", {{OP_VAL, 9}, {OP_ABS}}, 0, INT, 5, 60},
        {"ABS of a double", {{OP_DOU, 0, -0.5}, {OP_ABS}}, 0, DBL, 0.5, 100},
        {"NEG keeps type and confidence", {{OP_VAL, 4}, {OP_NEG}}, 0, DBL, -2.5, 90},
        {"NEG of -32768 wraps", {{OP_INT, -32768}, {OP_NEG}}, 0, INT, -32768, 100},
    });
}

// With confidence on, OP_CHK_CONF turns the degree into a plain yes or no: 69 against 70 gives 0,
// 69 against 69 gives 100. With it off the 69 passes through unchanged. OP_REVERSE takes the
// complement, 100 - 69 = 31.
TEST(Stack, ConfidenceAndTruth) {
    check_tops({
        {"TH 70 on 69, confidence on", {{OP_VAL, 10}, {OP_CHK_CONF, 70}}, 1, TRUTH, 1, 0},
        {"TH 70 on 69, confidence off", {{OP_VAL, 10}, {OP_CHK_CONF, 70}}, 0, TRUTH, 1, 69},
        {"TH 69 on 69", {{OP_VAL, 10}, {OP_CHK_CONF, 69}}, 1, TRUTH, 1, 100},
        {"CONF of a variable", {{OP_VAR_CONF, 0}}, 0, INT, 80, 100},
        {"CONF of a BOOLEAN", {{OP_VAR_CONF, 5}}, 0, INT, 30, 100},
        {"IS_DEFINED of an undefined one", {{OP_IS_DEF, 1}}, 0, TRUTH, 1, 0},
        {"IS_DEFINED of a defined one", {{OP_IS_DEF, 0}}, 0, TRUTH, 1, 100},
        {"FALSE", {{OP_FALSE}}, 0, TRUTH, 1, 0},
        {"NOT TRUE", {{OP_TRUE}, {OP_REVERSE}}, 0, TRUTH, 1, 0},
        {"NOT 69", {{OP_VAL, 10}, {OP_REVERSE}}, 0, TRUTH, 1, 31},
    });
}

TEST(Stack, SettingsStatements) {
    scratch_dir dir;
    // The reset inside install leaves the threshold at 0, so the 40 found afterwards can come only
    // from the code that ran.
    interp::install(base_with({{OP_CONF, 1}, {OP_THRESH, 40}}));
    ASSERT_EQ(interp::run_rule(dir, 0).result, 0);
    EXPECT_EQ(orv::ri_state.conf_on, 1);
    EXPECT_EQ(orv::ri_state.threshold, 40);
    interp::reset_engine();
}

// One antecedent (noted k) then a jump: 1 is left when it went on, 2 when
// it jumped.
struct jump_case {
    const char *what;
    ops::opcode jump;
    // `k` is the confidence given to the variable and also the one expected to be noted on the
    // antecedent.
    int k, conf_on, thresh;
    int left;
};

// With confidence off only 100 counts as true, so 99 jumps at the AND and goes on at the OR. With
// confidence on the threshold of 50 does not decide the AND jump: 30 goes on, and 0 jumps.
TEST(Stack, Jumps) {
    const jump_case cases[] = {
        {"AND, confidence off, 99 jumps", OP_IF_FALSE, 99, 0, 50, 2},
        {"AND, confidence off, 100 goes on", OP_IF_FALSE, 100, 0, 50, 1},
        {"AND, threshold 50, 0 heading its group jumps", OP_IF_FALSE, 0, 1, 50, 2},
        {"AND, threshold 50, 30 is a positive confidence", OP_IF_FALSE, 30, 1, 50, 1},
        {"AND, threshold 50, 60 goes on", OP_IF_FALSE, 60, 1, 50, 1},
        {"OR, confidence off, 100 jumps", OP_IF_TRUE, 100, 0, 50, 2},
        {"OR, confidence off, 99 goes on", OP_IF_TRUE, 99, 0, 50, 1},
        {"OR, confidence on never jumps", OP_IF_TRUE, 100, 1, 50, 1},
    };
    for (const jump_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        hand_base b;
        b.vars = {interp::bool_var("P", 1, c.k)};
        // Instructions 2 and 3 are the way straight on and leave 1; instructions 4 and 5 are the
        // jump's target and leave 2.
        b.code = {{OP_VAL, 0}, {c.jump, 0}, {OP_INT, 1}, {OP_END_RULE}, {OP_INT, 2}, {OP_END_RULE}};
        // The operand is filled in afterwards because offset_of needs the finished list. The 0 put
        // there first does no harm, as an instruction's size depends on its opcode and not on its
        // operand.
        b.code[1].i = interp::offset_of(b.code, 4);
        b.antc_pos = {0};
        interp::install(b);
        orv::ri_state.conf_on = static_cast<std::uint8_t>(c.conf_on);
        orv::ri_state.threshold = static_cast<std::uint8_t>(c.thresh);
        ASSERT_EQ(interp::run_rule(dir, 0).result, 0);
        ASSERT_EQ(orv::ri_state.opstack_pos, 1);
        EXPECT_EQ(interp::stack_at(0).data.Int, c.left);
        // The confidence is noted on the antecedent whether or not the jump was taken.
        EXPECT_EQ(orv::ri_state.rulelist[0].antc[0].conf, c.k);
        interp::reset_engine();
    }
}

// P OR Q with P noted 80: Q of 0 does not fail the rule under a threshold.
TEST(Stack, OrGroupKeepsTheRuleGoing) {
    scratch_dir dir;
    hand_base b;
    b.vars = {interp::bool_var("P", 1, 80), interp::bool_var("Q", 1, 0)};
    // The OR jump leads to instruction 4, which leaves 1, and the AND jump to instruction 6, which
    // leaves 2. With confidence on the OR does not jump, so Q is evaluated too and its 0 reaches
    // the OP_IF_FALSE.
    b.code = {{OP_VAL, 0}, {OP_IF_TRUE, 0}, {OP_VAL, 1}, {OP_IF_FALSE, 0},
              {OP_INT, 1}, {OP_END_RULE}, {OP_INT, 2}, {OP_END_RULE}};
    b.code[1].i = interp::offset_of(b.code, 4);
    b.code[3].i = interp::offset_of(b.code, 6);
    b.antc_pos = {0, interp::offset_of(b.code, 2)};
    // The 2 joins Q to the group that P heads. That is the difference from the jump case where a 0
    // heading its own group does jump.
    b.antc_conn = {1, 2};
    interp::install(b);
    orv::ri_state.conf_on = 1;
    orv::ri_state.threshold = 50;
    ASSERT_EQ(interp::run_rule(dir, 0).result, 0);
    EXPECT_EQ(interp::stack_at(0).data.Int, 1);
    EXPECT_EQ(orv::ri_state.rulelist[0].status, orv::RULE_IF_PASSED);
    interp::reset_engine();
}

TEST(Stack, UndefinedValueSuspendsAndResumes) {
    scratch_dir dir;
    hand_base b = base_with({{OP_INT, 4}, {OP_VAL, 1}, {OP_ADD}});
    interp::install(b);
    interp::outcome o = interp::run_rule(dir, 0);
    EXPECT_EQ(o.result, orv::EXEC_NEEDS_VAR);
    EXPECT_EQ(orv::ri_state.var_reqd, 1);
    EXPECT_EQ(orv::ri_state.IP, interp::offset_of(b.code, 1)); // back on the OP_VAL
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);                   // the partial operand stays
    // The record is filled in directly, as if the variable had been found meanwhile. Local 1 is
    // variable number 1 because install creates no globals.
    orv::ri_state.locvar[1]->defined = 1;
    orv::ri_state.locvar[1]->info.intnum = {3, 100};
    // Resuming goes through ri_execute_code and not run_rule, which would set IP back to the start
    // and push the 4 again. The argument 1 is the stack height at the suspension, so the add finds
    // 4 and the new 3.
    o = interp::run_in(dir, [] { return orv::ri_execute_code(1); });
    EXPECT_EQ(o.result, 0);
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);
    EXPECT_EQ(interp::stack_at(0).data.Int, 7);
    interp::reset_engine();
}

TEST(Stack, UndefinedGroupSuspendsContains) {
    scratch_dir dir;
    hand_base b = base_with({{OP_STR, 1}, {OP_INT, 1}, {OP_VAR, 1}, {OP_CT}});
    // U is replaced by an undefined group before install, which copies the records into the
    // engine.
    b.vars[1] = interp::group_var("UG", {}, false);
    interp::install(b);
    interp::outcome o = interp::run_rule(dir, 0);
    EXPECT_EQ(o.result, orv::EXEC_NEEDS_VAR);
    EXPECT_EQ(orv::ri_state.var_reqd, 1);
    // The push of the reference succeeds on an undefined variable; it is OP_CT, instruction 3,
    // that stops.
    EXPECT_EQ(orv::ri_state.IP, interp::offset_of(b.code, 3));
    EXPECT_EQ(orv::ri_state.opstack_pos, 3); // nothing popped
    interp::reset_engine();
}

} // namespace

// Rules compiled by vlx and linked by vlxlink, run by the interpreter: the
// values and confidences they conclude, the rule statuses, the assignment
// count, and the confidence arithmetic with the threshold and TH.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "interp.h"
#include "interp_support.h"
#include "runfile_load.h"
#include "shellvars.h"

using interp::var;
using testsupport::scratch_dir;

namespace {

// A rule base of one goal M and the rules given, after the switches and
// the declarations and settings given.
std::string rule_base(const std::string &switches, const std::string &decls,
                      const std::string &rules) {
    // The order matters to the cases: switches come first, and the extra declarations and SET
    // lines follow the fixed variables, so a setting can use P, Q, S and M without declaring them.
    // The extra text must not declare these four again. Empty parts only leave blank lines.
    return "TITLE T\n" + switches + "\nINTEGER M\nBOOLEAN P\nBOOLEAN Q\nBOOLEAN S\n" + decls +
           "\nGOAL M\n" + rules + "\nEND\n";
}

struct rule_case {
    const char *what;
    std::string source;
    // What the interpreter returns: 0 when the rule ran to its end or failed, otherwise one of the
    // EXEC_ codes for a rule that stopped on the way.
    int result;
    int status;                     // of rule 0 afterwards
    // May be null, as for STOP and RESTART, where result and status say enough.
    std::function<void()> check;    // more expectations on the variables
};

void expect_int(const char *name, int value, int conf) {
    // An ASSERT in a helper leaves only the helper, so the calling case still goes on to its other
    // expectations.
    ASSERT_TRUE(var(name).defined) << name;
    EXPECT_EQ(var(name).info.intnum.value, value) << name;
    EXPECT_EQ(var(name).info.intnum.conf, conf) << name;
}

TEST(Rules, ConclusionsStatusesAndConfidences) {
    // The threshold of 50 does not hold back an antecedent of 30 in the cases below; zero alone
    // sends the rule to its ELSE part. A TH on the antecedent is what cuts: with TH 70 a
    // confidence of 69 counts as 0 and 75 counts as 100, so that CF 80 then gives M exactly 80.
    const std::string on = "CONFIDENCE ON\nTHRESHOLD 50";
    const std::string off = "CONFIDENCE OFF";
    // With confidence on, a conclusion gets the confidence of the IF part times its CF: 30 * 90 /
    // 100 = 27. An ELSE part is therefore concluded with 0, as the IF part was 0. With confidence
    // off only 100 is true, so 99 fails, and conclusions get 100 in either part.
    const rule_case cases[] = {
        {"min over AND groups of each group's max, times CF",
         rule_base(on, "SET P CF 80\nSET Q CF 40\nSET S CF 60",
                   "RULE R IF P OR Q AND S THEN M = 1 CF 90"),
         0, orv::RULE_FIRED, [] { expect_int("M", 1, 54); EXPECT_EQ(orv::ri_state.num_assigns, 1); }},
        {"confidence off: 99 is not true",
         rule_base(off, "SET P CF 99", "RULE R IF P THEN M = 1 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 2, 100); }},
        {"threshold 50: a positive confidence of 30 passes",
         rule_base(on, "SET P CF 30", "RULE R IF P THEN M = 1 CF 90 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 1, 27); }},
        {"threshold 50: 0 goes to the ELSE part",
         rule_base(on, "SET P CF 0", "RULE R IF P THEN M = 1 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 2, 0); }},
        {"TH 70 on 69 fails the antecedent",
         rule_base(on, "SET P CF 69", "RULE R IF P TH 70 THEN M = 1 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 2, 0); }},
        {"TH 70 on 75 makes the antecedent fully true",
         rule_base(on, "SET P CF 75", "RULE R IF P TH 70 THEN M = 1 CF 80 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 1, 80); }},
        {"TH with confidence off leaves the truth as it is",
         rule_base(off, "SET P CF 75", "RULE R IF P TH 70 THEN M = 1 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 2, 100); }},
        {"a failed single antecedent without ELSE",
         rule_base(off, "SET NOT P", "RULE R IF P THEN M = 1"),
         0, orv::RULE_IF_PASSED, [] { EXPECT_FALSE(var("M").defined); }},
        {"a failed first of two AND antecedents without ELSE",
         rule_base(off, "SET NOT P\nSET Q", "RULE R IF P AND Q THEN M = 1"),
         0, orv::RULE_FAILED, [] { EXPECT_FALSE(var("M").defined); }},
        {"keeps a value of higher confidence",
         rule_base(on, "SET M = 7 CF 80\nSET P", "RULE R IF P THEN M = 1 CF 79"),
         0, orv::RULE_FIRED, [] { expect_int("M", 7, 80); EXPECT_EQ(orv::ri_state.num_assigns, 0); }},
        {"takes a value of equal confidence",
         rule_base(on, "SET M = 7 CF 80\nSET P", "RULE R IF P THEN M = 1 CF 80"),
         0, orv::RULE_FIRED, [] { expect_int("M", 1, 80); EXPECT_EQ(orv::ri_state.num_assigns, 1); }},
        {"confidence off replaces a defined value without counting it",
         rule_base(off, "SET M = 7 CF 20\nSET P", "RULE R IF P THEN M = 1"),
         0, orv::RULE_FIRED, [] {
             // The old value had a confidence of 20, and the new one gets the full 100. The count
             // stays at 0 although new_assignment is set, so num_assigns alone does not show that
             // a value has changed.
             expect_int("M", 1, 100);
             EXPECT_EQ(orv::ri_state.num_assigns, 0);
             EXPECT_EQ(orv::ri_state.new_assignment, 1);
             EXPECT_EQ(var("M").explain_flag, 0);
         }},
        {"GROUP: an equal member is raised, a new one appended",
         rule_base(on, "GROUP G\nSET P\nSET G CONTAINS a CF 50", "RULE R IF P THEN G CONTAINS a, b CF 70"),
         0, orv::RULE_FIRED, [] {
             // The count is asserted first because the lines below index the members. The member a
             // was there with 50 and is raised to 70 in place, not entered twice; b follows it
             // with the same 70.
             const auto &g = var("G").info.group;
             ASSERT_EQ(g.num_value, 2);
             EXPECT_EQ(g.first_value[0].value, "a");
             EXPECT_EQ(g.first_value[0].conf, 70);
             EXPECT_EQ(g.first_value[1].value, "b");
             EXPECT_EQ(g.first_value[1].conf, 70);
         }},
        {"CONTAINS with one text absent is false even with confidence on",
         rule_base(on, "GROUP G\nSET G CONTAINS a CF 90", "RULE R IF G CONTAINS a, z THEN M = 1 ELSE M = 2"),
         0, orv::RULE_FIRED, [] { expect_int("M", 2, 0); }},
        {"an INTEGER takes a double truncated, a DOUBLE a quotient",
         rule_base(off, "DOUBLE X\nSET P", "RULE R IF P THEN M = 7.9 * 1 AND X = 7 / 2"),
         0, orv::RULE_FIRED, [] {
             // The product 7.9 * 1 is a double and loses its fraction only when stored in the
             // INTEGER. The quotient of the two integers 7 and 2 is not cut, so X gets 3.5.
             expect_int("M", 7, 100);
             EXPECT_DOUBLE_EQ(var("X").info.doublenum.value, 3.5);
             // Both conclusions are done, so the index stands one past the last of them.
             EXPECT_EQ(orv::ri_state.rulelist[0].tcons_index, 2);
         }},
        {"STRING and BOOLEAN conclusions",
         rule_base(off, "STRING T\nSET P", "RULE R IF P THEN T IS big red AND NOT Q CF 30"),
         0, orv::RULE_FIRED, [] {
             EXPECT_EQ(var("T").info.single.value, "big red");
             // A negated conclusion keeps the value 1 and expresses the NOT through a confidence
             // of 0; the CF 30 of the statement does not show.
             EXPECT_EQ(var("Q").info.bool_val.value, 1);
             EXPECT_EQ(var("Q").info.bool_val.conf, 0);
         }},
        {"UNDEFINE and IS_DEFINED",
         rule_base(off, "STRING T\nSET T IS old", "RULE R IF T IS_DEFINED THEN UNDEFINE T AND M = 3"),
         0, orv::RULE_FIRED, [] { EXPECT_FALSE(var("T").defined); EXPECT_EQ(var("T").info.single.value, ""); }},
        {"an undefined value suspends the rule",
         rule_base(off, "INTEGER N", "RULE R IF N > 2 THEN M = 1"),
         orv::EXEC_NEEDS_VAR, orv::RULE_IN_IF, [] { EXPECT_EQ(orv::ri_state.var_reqd, interp::var_number("N")); }},
        {"ASK of a defined variable asks nothing",
         rule_base(off, "SET P", "RULE R IF P THEN ASK P AND M = 1"),
         0, orv::RULE_FIRED, [] { EXPECT_EQ(orv::ri_state.num_assigns, 1); }},
        {"STOP", rule_base(off, "SET P", "RULE R IF P THEN STOP"), orv::EXEC_STOP, orv::RULE_IN_THEN, nullptr},
        {"RESTART", rule_base(off, "SET P", "RULE R IF P THEN RESTART"), orv::EXEC_RESTART,
         orv::RULE_IN_THEN, nullptr},
        {"CONFIDENCE and THRESHOLD statements",
         rule_base(off, "SET P", "RULE R IF P THEN CONFIDENCE ON AND THRESHOLD 35"),
         0, orv::RULE_FIRED, [] { EXPECT_EQ(orv::ri_state.conf_on, 1); EXPECT_EQ(orv::ri_state.threshold, 35); }},
    };
    for (const rule_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        std::string note;
        // The source is compiled and linked anew for each case, and the note tells why when that
        // fails. An ASSERT here ends the whole test, so the cases after a broken one are not run.
        ASSERT_TRUE(interp::load_source(dir, c.source, note)) << note;
        interp::outcome o = interp::run_rule(dir, 0);
        // The status tells whether the run ended normally, the result below how the rule ended. A
        // fatal message must not pass for a result.
        ASSERT_EQ(o.status, 0) << o.printed;
        EXPECT_EQ(o.result, c.result);
        // A single failed antecedent without ELSE still leaves RULE_IF_PASSED, while a failure at
        // the first of two leaves RULE_FAILED. RULE_FIRED also covers a rule that took its ELSE
        // part, so the status alone does not tell which conclusions were drawn.
        EXPECT_EQ(orv::ri_state.rulelist[0].status, c.status);
        if (c.check)
            c.check();
        interp::reset_engine();
    }
}

TEST(Rules, LoadGivesTheRuleBaseName) {
    scratch_dir dir;
    std::string note;
    // The second rule base is supplied under the name that the LOAD statement mentions.
    ASSERT_TRUE(interp::load_source(dir, rule_base("", "SET P", "RULE R IF P THEN LOAD other"), note,
                                    {{"other", rule_base("", "", "RULE X IF P THEN M = 1")}}))
        << note;
    interp::outcome o = interp::run_rule(dir, 0);
    EXPECT_EQ(o.result, orv::EXEC_LOAD);
    // The name is kept as an offset into the strings of the loaded rule base, so it has to be read
    // before the engine is reset.
    EXPECT_STREQ(orv::checked_string(orv::ri_state.rulebase_name_offset), "other");
    interp::reset_engine();
}

// With forward chaining an assignment writes its RESULT line to the trace.
TEST(Rules, ForwardResultLine) {
    scratch_dir dir;
    std::string note;
    ASSERT_TRUE(interp::load_source(
        dir, "TITLE T\nCHAINMODE FORWARD\nINTEGER M\nBOOLEAN P\nSET P\nGOAL M\n"
             "RULE R IF P THEN M = 4\nEND\n",
        note))
        << note;
    std::string log = (dir.path() / "infer.log").string();
    // The trace is attached after loading and before the run, so the file holds what the rule
    // itself writes.
    orv::ri_state.logfile = std::fopen(log.c_str(), "w");
    interp::outcome o = interp::run_rule(dir, 0);
    // Closing the file writes out what is still buffered; read before this, the log could be empty
    // or cut short.
    std::fclose(orv::ri_state.logfile);
    // The pointer is cleared so that nothing later, the reset included, finds a closed file in the
    // engine's state.
    orv::ri_state.logfile = nullptr;
    EXPECT_EQ(o.result, 0);
    // The whole file is compared, so a second line or a repeated result would fail as well. P was
    // set without a CF and counts fully, hence the 100.
    EXPECT_EQ(dir.read("infer.log"), "RESULT: M = 4 [CF:100]\n");
    interp::reset_engine();
}

} // namespace

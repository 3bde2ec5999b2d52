// The interpreter core: the operand stack, the confidence bookkeeping, the
// user-function lookup, the checked allocation and the integer conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "check.h"
#include "interp.h"
#include "interp_support.h"
#include "runfile_load.h"

using namespace ops;
using interp::hand_base;
using interp::ins;
using testsupport::scratch_dir;

namespace {

class Core : public ::testing::Test {
protected:
    void TearDown() override { interp::reset_engine(); }
    scratch_dir dir;
};

orv::opstack_data_type int_data(std::int16_t v) {
    orv::opstack_data_type d{};
    d.Int = v;
    return d;
}

TEST_F(Core, StackGrowsByAThousandKeepingItsEntries) {
    interp::install({});
    for (int k = 0; k < 1001; ++k)
        orv::push_opstack(orv::OPS_INT, int_data(static_cast<std::int16_t>(k)), 100);
    EXPECT_EQ(orv::ri_state.opstack_ptr.size(), 2000u);
    EXPECT_EQ(orv::ri_state.opstack_pos, 1001);
    for (int k = 0; k < 1001; ++k)
        ASSERT_EQ(orv::ri_state.opstack_ptr[static_cast<std::size_t>(k)].data.Int, k);
    EXPECT_EQ(orv::type_top_opstack(), orv::OPS_INT);
    EXPECT_EQ(orv::data_top_opstack().Int, 1000);
    orv::pop_opstack();
    EXPECT_EQ(orv::ri_state.opstack_pos, 1000);
    orv::ri_clear_opstack();
    EXPECT_EQ(orv::ri_state.opstack_pos, 0);
}

// The checks stay on in every configuration the suite builds.
TEST(Check, AFailedCheckNamesTheConditionAndAborts) {
    EXPECT_DEATH(ORV_CHECK(1 + 1 == 3), "invariant failed: 1 \\+ 1 == 3");
}

// A string entry's data points at its own text; an entry pointing anywhere
// else is caught when the top is read, before the text is used.
TEST_F(Core, AStringEntryPointingElsewhereIsCaught) {
    orv::opstack_data_type d{};
    d.Char = "abc";
    orv::push_opstack(orv::OPS_STRING, d, 100);
    EXPECT_STREQ(orv::data_top_opstack().Char, "abc");
    static const char elsewhere[] = "abc";
    orv::ri_state.opstack_ptr[0].data.Char = elsewhere;
    EXPECT_DEATH(orv::data_top_opstack(), "invariant failed: e.type != OPS_STRING");
    orv::ri_clear_opstack();
}

TEST_F(Core, StackBeyondItsLimitEndsTheRun) {
    interp::install({});
    auto o = interp::run_in(dir, [] {
        for (long k = 0; k <= orv::OPSTACK_MAX; ++k)
            orv::push_opstack(orv::OPS_INT, int_data(1), 100);
        return 0;
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.printed, "OpStack Reallocation error\n");
    EXPECT_EQ(orv::ri_state.opstack_pos, orv::OPSTACK_MAX);
}

// Antecedents noted on rule 0 of a hand-made base: connection, statement
// type and noted confidence each.
struct noted {
    int connection, stmt_type, conf;
};

void note_all(const std::vector<noted> &list) {
    hand_base b;
    for (std::size_t k = 0; k < list.size(); ++k) {
        b.antc_pos.push_back(static_cast<std::int32_t>(k));
        b.antc_conn.push_back(static_cast<std::uint8_t>(list[k].connection));
    }
    interp::install(b);
    orv::ri_state.curr_rule_num = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        orv::ri_state.rulelist[0].antc[k].stmt_type = static_cast<std::uint8_t>(list[k].stmt_type);
        orv::note_antc_result(list[k].conf);
    }
}

TEST_F(Core, ConclusionConfidence) {
    struct row {
        const char *what;
        std::vector<noted> antc;
        int cf, expected;
    } rows[] = {
        {"P or Q, and S", {{1, 0, 80}, {2, 0, 40}, {1, 0, 60}}, 90, 54},
        {"only actions", {{1, 4, 100}, {1, 5, 100}}, 100, 100},
        {"a single condition of 0", {{1, 0, 0}}, 50, 0},
        {"groups of maxima", {{1, 0, 30}, {2, 0, 70}, {1, 0, 90}, {2, 0, 20}}, 100, 70},
        {"an action inside a group is skipped", {{1, 0, 40}, {2, 4, 100}}, 100, 40},
        {"truncation", {{1, 0, 33}}, 50, 16},
    };
    for (const row &r : rows) {
        note_all(r.antc);
        EXPECT_EQ(orv::evaluate_input_conf(r.cf), r.expected) << r.what;
    }
}

TEST_F(Core, NoteSetsTheStatusAfterTheLastAntecedent) {
    note_all({{1, 0, 70}});
    EXPECT_EQ(orv::ri_state.rulelist[0].status, orv::RULE_IF_PASSED);
    EXPECT_EQ(orv::ri_state.rulelist[0].antc[0].conf, 70);
    note_all({{1, 0, 70}, {1, 0, 80}});
    orv::ri_state.rulelist[0].status = orv::RULE_IN_IF;
    orv::ri_state.rulelist[0].antc_index = 0;
    orv::note_antc_result(10);
    EXPECT_EQ(orv::ri_state.rulelist[0].status, orv::RULE_IN_IF);
    orv::note_action_result(); // a statement in the IF part counts as 100
    EXPECT_EQ(orv::ri_state.rulelist[0].antc[1].conf, 100);
    EXPECT_EQ(orv::ri_state.rulelist[0].status, orv::RULE_IF_PASSED);
}

TEST_F(Core, OrGroupResult) {
    struct row {
        std::vector<noted> antc;
        int expected;
    } rows[] = {
        {{{1, 0, 1}}, 1},
        {{{1, 0, 0}}, 0},
        {{{1, 0, 0}, {2, 0, 0}}, 0},
        {{{1, 0, 30}, {2, 0, 0}}, 1},
        {{{1, 0, 90}, {1, 0, 0}}, 0}, // the earlier group does not count
    };
    for (const row &r : rows) {
        note_all(r.antc);
        EXPECT_EQ(orv::net_OR_result(), r.expected);
    }
}

int answer_one() { return 1; }
int answer_two() { return 2; }

TEST_F(Core, UserFunctionLookup) {
    static const orv::ORV_userfn table[] = {
        {"one", answer_one}, {"two", answer_two}, {"two", answer_one}, {"END_MARKER", nullptr},
        {"after", answer_one}};
    auto saved = orv::ORV_userfn_Rec;
    orv::ORV_userfn_Rec = table;
    EXPECT_EQ(orv::orv_get_proc("one"), &answer_one);
    EXPECT_EQ(orv::orv_get_proc("two"), &answer_two);
    EXPECT_EQ(orv::orv_get_proc("One"), nullptr);
    EXPECT_EQ(orv::orv_get_proc("END_MARKER"), nullptr);
    EXPECT_EQ(orv::orv_get_proc("after"), nullptr);
    orv::ORV_userfn_Rec = saved;
    EXPECT_EQ(orv::orv_get_proc("one"), nullptr);
}

TEST_F(Core, AllocationOfNothingIsNull) {
    auto o = interp::run_in(dir, [] { return orv::ie_malloc(0) == nullptr ? 1 : 0; });
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.printed, "");
    void *p = orv::ie_malloc(16);
    EXPECT_NE(p, nullptr);
    std::free(p);
}

TEST_F(Core, DoubleToInteger) {
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        double d;
        int expected;
    } rows[] = {
        {7.9, 7}, {-7.9, -7}, {32767.0, 32767}, {32768.0, -32768}, {65536.0 + 5, 5},
        {-32769.0, 32767}, {1e300, -1}, {-1e300, 0}, {inf, -1}, {-inf, 0},
        {std::nan(""), 0}, {0.0, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(orv::ri_double_to_int(r.d), r.expected) << r.d;
}

TEST_F(Core, ReverseMap) {
    hand_base b;
    b.vars = {interp::int_var("A", 1, 100), interp::int_var("B", 2, 100)};
    interp::install(b);
    EXPECT_EQ(orv::reverse_map(2), 1);
    EXPECT_EQ(orv::reverse_map(1), 0);
    EXPECT_EQ(orv::reverse_map(-1), 2); // none: the variable count
    EXPECT_EQ(orv::var_is_defined(1), 1);
}

} // namespace

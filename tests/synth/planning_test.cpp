// The combination odometer and the planning rules in-process: the literal
// stepping against the direct selection, the counts, REPEAT, RESCHEDULE and
// the index serial stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mld.h"
#include "mld_copy.h"
#include "mld_model.h"
#include "mld_synthesis.h"
#include "synth_support.h"

namespace {

using namespace mld;

std::vector<std::string> names(const system_type *s) {
    std::vector<std::string> v;
    for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        v.push_back(a->name);
    return v;
}

// The current choice of every ONE_OF attribute of a copy.
std::string choices(system_type *s) {
    std::string r;
    for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        if (a->type == T_ONE_OF)
            r += mld_current_value(a)->name + " ";
    return r;
}

const std::string HEAD = "TITLE t\nSYSTEM top, wing\nDECOMPOSITION\n";

// Literal stepping from zero and the direct mixed-radix selection choose
// the same names for every index, in the documented order.
TEST(MldOdometer, SteppingAndSelectionAgree) {
    struct odo_case {
        std::string attrs;
        std::vector<std::string> order; // empty: only agreement is checked
    };
    const odo_case cases[] = {
        {" p ONE_OF a, b\n q ONE_OF x, y, z\n", {"a x ", "a y ", "a z ", "b x ", "b y ", "b z "}},
        {" p ONE_OF a, b\n e EXPRESSION 1\n q ONE_OF x, y, z\n", {"a x ", "a y ", "a z ", "b x ", "b y ", "b z "}},
        {" e EXPRESSION 1\n", {""}},
        {" p ONE_OF a, b, c\n q ONE_OF x\n r ONE_OF u, v\n s ONE_OF g, h, i, j\n", {}},
    };
    for (const odo_case &c : cases) {
        SCOPED_TRACE(c.attrs);
        synthtest::mld_session s;
        ASSERT_EQ(synthtest::parse_source(s, HEAD + "SYSTEM top\n" + c.attrs + "END_SYSTEM\nEND\n"), -1)
            << s.messages();
        system_type *root = mld_generate_goal_tree();
        mld_assign_counters(root);
        mld_assign_cycles(root);
        std::int32_t n = mld_system_combinations(root);
        if (!c.order.empty()) {
            EXPECT_EQ(n, static_cast<std::int32_t>(c.order.size()));
        }
        for (std::int32_t i = 0; i < n; ++i) {
            system_type *stepped = mld_generate_system_downwards(root);
            system_type *direct = mld_generate_system_downwards(root);
            mld_reduce_all_counters_of_syste(stepped, i);
            mld_select_combination(direct, i);
            std::string want = choices(stepped);
            EXPECT_EQ(choices(direct), want) << i;
            if (!c.order.empty()) {
                EXPECT_EQ(want, c.order[static_cast<std::size_t>(i)]);
            }
            mld_free_system(stepped);
            mld_free_system(direct);
        }
    }
}

// Stepping past the last combination finds no counter and no cycle left.
TEST(MldOdometer, SteppingPastTheEndIsTheCounterError) {
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, HEAD + "SYSTEM top\n p ONE_OF a, b\n q ONE_OF x, y, z\nEND_SYSTEM\nEND\n"), -1);
    system_type *root = mld_generate_goal_tree();
    mld_assign_counters(root);
    mld_assign_cycles(root);
    system_type *copy = mld_generate_system_downwards(root);
    mld_reduce_all_counters_of_syste(copy, 6);
    EXPECT_EQ(synthtest::status_of([&] { mld_reduce_all_counters_of_syste(copy, 1); }), 1);
    EXPECT_EQ(s.messages(), "\n TITLE: t\n\rUnknown error in synthesis. counter&cycles both zero");
    mld_free_system(copy);
}

TEST(MldOdometer, DeactivatedSystemHasNone) {
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, HEAD + "SYSTEM top\n p ONE_OF a, b\nEND_SYSTEM\nEND\n"), -1);
    EXPECT_EQ(mld_system_combinations(nullptr), 0);
    ms.first_system->preset_flag = 0;
    EXPECT_EQ(mld_system_combinations(ms.first_system), 0);
}

// 32-bit counts; beyond them a clear message and status 1.
TEST(MldOdometer, TooManyCombinationsAreRefused) {
    std::string attrs;
    for (int k = 0; k < 4; ++k) // 256^4 = 2^32
        attrs += " a" + std::to_string(k) + " ONE_OF " + [] {
            std::string v;
            for (int j = 0; j < 256; ++j)
                v += (j ? ", v" : "v") + std::to_string(j);
            return v;
        }() + "\n";
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, HEAD + "SYSTEM top\n" + attrs + "END_SYSTEM\nEND\n"), -1);
    EXPECT_EQ(synthtest::status_of([] { mld_system_combinations(ms.first_system); }), 1);
    EXPECT_EQ(s.messages(), "\n TITLE: t\n\rFATAL ERROR: system 'top' has more than 2147483647 combinations\n");
    // three of them still fit: 16777216
    ms.first_system->first_attr->next_attr->next_attr->next_attr = nullptr;
    EXPECT_EQ(mld_system_combinations(ms.first_system), 16777216);
}

// Preparing the goal tree, as the program does first, names the system too,
// not the attribute where the count overflows.
TEST(MldOdometer, TooManyCombinationsAreRefusedByTheSystemsName) {
    std::string attrs;
    for (int k = 0; k < 32; ++k) // 2^32
        attrs += " c" + std::to_string(k) + " ONE_OF a, b\n";
    synthtest::mld_session t;
    ASSERT_EQ(synthtest::parse_source(t, HEAD + "SYSTEM top\n" + attrs + "END_SYSTEM\nEND\n"), -1);
    EXPECT_EQ(synthtest::status_of([] { mld_assign_counters(mld_generate_goal_tree()); }), 1);
    EXPECT_EQ(t.messages(), "\n TITLE: t\n\rFATAL ERROR: system 'top' has more than 2147483647 combinations\n");
}

// The goal stack grows past its first 1000 entries; reading or popping an
// empty one ends the program.
TEST(MldPlanning, GoalStack) {
    struct underflow_case {
        const char *name;
        void (*step)();
    };
    const underflow_case cases[] = {
        {"pop", [] { mld_pop_goal_stack(); }},
        {"attribute", [] { mld_goal_stack_attrdata(); }},
        {"system", [] { mld_goal_stack_systdata(); }},
    };
    for (const underflow_case &c : cases) {
        SCOPED_TRACE(c.name);
        synthtest::mld_session s;
        ds.goal_stack.reserve(1000);
        attr_type a;
        system_type y;
        for (int k = 0; k < 1001; ++k)
            mld_push_goal_stack(&a, &y);
        EXPECT_EQ(ds.goal_stack.size(), 1001u);
        EXPECT_EQ(mld_goal_stack_attrdata(), &a);
        EXPECT_EQ(mld_goal_stack_systdata(), &y);
        ds.goal_stack.clear();
        EXPECT_EQ(synthtest::status_of(c.step), 1);
        EXPECT_EQ(s.messages(), "goal_stack in expression evaluation underflow");
    }
}

// Linking the SYSTEM attributes after one.
TEST(MldPlanning, ConnectSubsystems) {
    attr_type p, x, s1, e, s2;
    s1.type = s2.type = T_SYSTEM;
    p.next_attr = &x;
    x.next_attr = &s1;
    s1.next_attr = &e;
    e.next_attr = &s2;
    s2.next_system_attr = &p; // stale
    mld_connect_subsystems(&p);
    EXPECT_EQ(p.next_system_attr, &s1);
    EXPECT_EQ(s1.next_system_attr, &s2);
    EXPECT_EQ(s2.next_system_attr, nullptr);
}

TEST(MldPlanning, IndexSerialStack) {
    index_list_type i;
    mld_add_and_adjust_index(&i, 1);
    mld_add_and_adjust_index(&i, 2);
    EXPECT_EQ(i.curr_index, 2);
    mld_delete_and_adjust_index(&i, 0);
    EXPECT_EQ(i.curr_index, 1);
    mld_delete_and_adjust_index(&i, 0);
    EXPECT_EQ(i.curr_index, -1);
    EXPECT_EQ(i.first_indx, nullptr);
    EXPECT_EQ(mld_get_serial_no("wing[12]"), 12);
    EXPECT_EQ(mld_get_serial_no("wing[3].span"), 3);
    EXPECT_EQ(mld_get_serial_no("wing"), -1);
}

// REPEAT on a copy: the numbered series, the index, and the bounds that
// leave the copy as it is.
TEST(MldPlanning, Repeat) {
    struct repeat_case {
        std::string bounds;
        std::vector<std::string> attrs;
        int min, max, curr;
    };
    const repeat_case cases[] = {
        {"1, 3", {"k", "wing[1]", "wing[2]", "wing[3]", "e"}, 1, 3, 1},
        {"2, 2", {"k", "wing", "e"}, -1, -1, -1},
        {"0, 3", {"k", "wing", "e"}, -1, -1, -1},
        {"txt, 3", {"k", "wing", "e"}, -1, -1, -1},
        {"1.9, 3.2", {"k", "wing[1]", "wing[2]", "wing[3]", "e"}, 1, 3, 1},
        {"n, n + 1", {"k", "wing[4]", "wing[5]", "e"}, 4, 5, 4},
    };
    for (const repeat_case &c : cases) {
        SCOPED_TRACE(c.bounds);
        synthtest::mld_session s;
        ASSERT_EQ(synthtest::parse_source(s,
                                          HEAD + "SYSTEM top\n k ONE_OF a\n wing SUBSYSTEM wing\n e EXPRESSION 1\n"
                                                 " FOR i = " + c.bounds + " REPEAT wing\nEND_SYSTEM\n"
                                                 "SYSTEM wing\n span ONE_OF s\nEND_SYSTEM\nEND\n",
                                          "PRECONDITIONS\n txt = abc\n n = 4\n"),
                  -1)
            << s.messages();
        synthtest::load_code(s);
        system_type *copy = mld_generate_system_downwards(mld_generate_goal_tree());
        mld_evaluate_repeat_planning_rul(copy);
        EXPECT_EQ(names(copy), c.attrs);
        index_list_type *i = mld_get_index("i");
        EXPECT_EQ(i->min_index, c.min);
        EXPECT_EQ(i->max_index, c.max);
        EXPECT_EQ(i->curr_index, c.curr);
        attr_type *w = copy->first_attr->next_attr;
        system_type *sub = w->first_value->value.System;
        EXPECT_EQ(sub->name, w->name == "wing" ? "wing" : "wing[" + w->name.substr(5));
        EXPECT_EQ(sub->multi_flag, w->name == "wing" ? 0 : 1);
        EXPECT_EQ(sub->index_name, w->name == "wing" ? "" : "i");
        // every copy has its own subsystem
        if (w->next_attr->type == T_SYSTEM) {
            EXPECT_NE(w->next_attr->first_value->value.System, sub);
        }
        mld_free_system(copy);
    }
}

// RESCHEDULE reorders the model's attributes when its conditions hold; a
// condition on an attribute value (none before synthesis) or a mixed
// comparison keeps the order.
TEST(MldPlanning, Reschedule) {
    struct reschedule_case {
        std::string condition;
        std::vector<std::string> attrs;
    };
    const reschedule_case cases[] = {
        {"x > 1", {"c", "a", "b"}},
        {"x < 1", {"a", "b", "c"}},
        {"top.a == p", {"a", "b", "c"}},
        {"x == abc", {"a", "b", "c"}},
        {"x > 1 AND x < 3", {"c", "a", "b"}},
    };
    for (const reschedule_case &c : cases) {
        SCOPED_TRACE(c.condition);
        synthtest::mld_session s;
        ASSERT_EQ(synthtest::parse_source(s,
                                          HEAD + "SYSTEM top\n a ONE_OF p\n b ONE_OF q\n c EXPRESSION 1\n"
                                                 " IF (" + c.condition + ") THEN RESCHEDULE c, a, b\nEND_SYSTEM\nEND\n",
                                          "PRECONDITIONS\n x = 2\n"),
                  -1)
            << s.messages();
        synthtest::load_code(s);
        mld_evaluate_reschedule_planning();
        EXPECT_EQ(names(ms.first_system), c.attrs);
    }
}

} // namespace

// The odometer's and the goal stack's invariants are checked in every
// build: a negative combination index or a goal without an attribute ends
// the program at once.
TEST(MldPlanningDeathTest, InvariantsAreChecked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    system_type copy;
    EXPECT_DEATH(mld_select_combination(&copy, -1), "invariant failed: index >= 0");
    EXPECT_DEATH(mld_push_goal_stack(nullptr, &copy), "invariant failed: attr != nullptr");
}

// The odometer a copy lays out once chooses as a fresh selection does while
// the copy is refreshed in place, and is laid out again when the copy's
// records are rewritten from a changed source.
TEST(MldOdometer, AKeptOdometerFollowsItsCopy) {
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, HEAD + "SYSTEM top\n p ONE_OF a, b\n e EXPRESSION 1\n q ONE_OF x, y, z\n"
                                                 "END_SYSTEM\nEND\n"),
              -1)
        << s.messages();
    system_type *root = mld_generate_goal_tree();
    mld_assign_counters(root);
    mld_assign_cycles(root);
    system_type *source = mld_generate_system_downwards(root);
    auto agree = [&](const char *when) {
        SCOPED_TRACE(when);
        std::int32_t n = mld_system_combinations(source);
        for (std::int32_t i = 0; i < n; ++i) {
            system_type *kept = mld_take_copy(source);
            system_type *fresh = mld_generate_system_downwards(source);
            mld_choose_combination(kept, i);
            mld_select_combination(fresh, i);
            EXPECT_EQ(choices(kept), choices(fresh)) << i;
            std::string chosen;
            for (const odometer_digit &d : kept->odometer)
                chosen += d.chosen->name + " ";
            EXPECT_EQ(chosen, choices(fresh)) << i;
            mld_free_system(fresh);
            mld_give_back_copy(source, kept);
        }
    };
    agree("first");
    // A third value for p in the goal tree (a copy): the spare is rewritten
    // and its odometer with it.
    attr_type *p = root->first_attr;
    value_type *extra = mld_generate_value_downwards(p->first_value->next_value);
    extra->name = "c";
    p->first_value->next_value->next_value = extra;
    mld_assign_counters(root);
    mld_assign_cycles(root);
    source = mld_regenerate_system_downwards(source, root);
    EXPECT_EQ(mld_system_combinations(source), 9);
    agree("rewritten");
    mld_free_system(source);
}

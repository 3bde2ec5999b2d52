// Deep copies of system subtrees and their releases: what a copy leaves out,
// that it shares nothing with its source, and (under the sanitizers) that
// releasing it leaves nothing behind and never touches the parsed model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mld_copy.h"
#include "mld_model.h"
#include "synth_support.h"

namespace {

using namespace mld;

// A top system with a REPEAT rule and a RESCHEDULE rule, two alternatives
// that share a subsystem, a program and a procedure with arguments, and a
// constrained attribute.
const std::string DEC = "TITLE t\nSYSTEM plant, line, cell, tool, spare\nPROGRAM prog\nPROCEDURE f\nDECOMPOSITION\n"
                        "SYSTEM plant\n"
                        " gone ONE_OF a\n"
                        " kind ONE_OF fast, slow\n"
                        " l ONE_OF line, cell\n"
                        " p PROGRAM prog(kind, 2)\n"
                        " q PROCEDURE f(1)\n"
                        " sp SUBSYSTEM spare\n"
                        " FOR i = 1, 3 REPEAT line\n"
                        " IF (kind == fast AND q > 1) THEN RESCHEDULE sp, q, p, l, kind, gone\n"
                        "END_SYSTEM\n"
                        "SYSTEM line\n t SUBSYSTEM tool\nEND_SYSTEM\n"
                        "SYSTEM cell\n t SUBSYSTEM tool\nEND_SYSTEM\n"
                        "SYSTEM tool\n size ONE_OF small, big\nEND_SYSTEM\n"
                        "SYSTEM spare\n n ONE_OF one\nEND_SYSTEM\n"
                        "CONSTRAINTS\n plant.kind == fast\n plant.kind != slow\nEND\n"
                        "f(x) { RETURN(x); }\n"
                        "PRECONDITIONS\n DEACTIVATE spare\n";

attr_type *attr_named(system_type *s, const std::string &name) {
    for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        if (a->name == name)
            return a;
    return nullptr;
}

std::vector<std::string> attr_names(const system_type *s) {
    std::vector<std::string> v;
    for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        v.push_back(a->name);
    return v;
}

// A system tree as text: every record's fields that a copy carries, in order.
std::string describe(const system_type *s, int depth = 0);

std::string describe_values(const value_type *v, int depth) {
    std::string out;
    for (; v != nullptr; v = v->next_value) {
        out += std::string(depth, ' ') + "value " + v->name + " " + std::to_string(v->type) + " " +
               std::to_string(v->preset_flag) + " " + std::to_string(v->counter) + " " + v->value.String + " " +
               std::to_string(v->value.Int) + " " + std::to_string(v->value.Double) + " " +
               std::to_string(v->value.expr_offset) + "\n";
        if (v->value.Program != nullptr)
            out += std::string(depth, ' ') + " program " + v->value.Program->name + "\n";
        if (v->value.Procedure != nullptr)
            out += std::string(depth, ' ') + " procedure " + v->value.Procedure->name + "\n";
        if (v->value.System != nullptr)
            out += describe(v->value.System, depth + 2);
    }
    return out;
}

std::string describe(const system_type *s, int depth) {
    std::string out;
    for (; s != nullptr; s = s->next_system) {
        out += std::string(depth, ' ') + "system " + s->name + " " + s->index_name + " " +
               std::to_string(s->has_index) + " " + std::to_string(s->multi_flag) + " " +
               std::to_string(s->counter) + "/" + std::to_string(s->cycles) + " " + std::to_string(s->file_offset) +
               "\n";
        for (const rule_type *r = s->first_rule; r != nullptr; r = r->next_rule)
            out += std::string(depth, ' ') + " rule " + r->action.indexname + " " + r->action.sysname + "\n";
        for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr) {
            out += std::string(depth, ' ') + " attr " + a->name + " " + std::to_string(a->type) + "\n";
            for (const constr_type *c = a->first_constraint; c != nullptr; c = c->next_constr)
                out += std::string(depth, ' ') + "  constraint " + std::to_string(c->opcode) + "\n";
            out += describe_values(a->first_value, depth + 2);
        }
    }
    return out;
}

class MldCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(synthtest::parse_source(s, DEC), -1) << s.messages();
        top = ms.first_system;
        attr_named(top, "gone")->preset_flag = 0;
    }
    synthtest::mld_session s;
    system_type *top = nullptr;
};

TEST_F(MldCopy, ACopyHoldsEverythingButWhatIsLeftOut) {
    system_type *c = mld_generate_system_downwards(top);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, top);
    EXPECT_EQ(c->name, "plant");
    EXPECT_EQ(c->next_system, nullptr);
    // The first attribute is left out; the list starts with the next one.
    EXPECT_EQ(attr_names(c), (std::vector<std::string>{"kind", "l", "p", "q", "sp"}));
    attr_type *kind = attr_named(c, "kind");
    ASSERT_NE(kind->first_constraint, nullptr);
    EXPECT_EQ(kind->first_constraint->opcode, REL_EQ);
    ASSERT_NE(kind->first_constraint->next_constr, nullptr);
    EXPECT_EQ(kind->first_constraint->next_constr->opcode, REL_NE);
    EXPECT_NE(kind->first_constraint, attr_named(top, "kind")->first_constraint);
    EXPECT_EQ(kind->first_value->value.String, "fast");
    EXPECT_EQ(kind->first_value->next_value->value.String, "slow");
    // The deactivated subsystem became a text and is not copied.
    attr_type *sp = attr_named(c, "sp");
    EXPECT_EQ(sp->type, T_ONE_OF);
    EXPECT_EQ(sp->first_value->type, T_STRING);
    EXPECT_EQ(sp->first_value->value.String, "spare");
    EXPECT_EQ(sp->first_value->value.System, nullptr);
    // Calls with their arguments.
    program_type *p = attr_named(c, "p")->first_value->value.Program;
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, attr_named(top, "p")->first_value->value.Program);
    EXPECT_EQ(p->name, "prog");
    ASSERT_NE(p->first_arg, nullptr);
    ASSERT_NE(p->first_arg->next_arg, nullptr);
    EXPECT_EQ(p->first_arg->next_arg->next_arg, nullptr);
    procedure_type *q = attr_named(c, "q")->first_value->value.Procedure;
    EXPECT_EQ(q->name, "f");
    ASSERT_NE(q->first_arg, nullptr);
    // The rules: REPEAT, then RESCHEDULE with its order and conditions.
    rule_type *repeat = c->first_rule;
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->order_list, nullptr);
    EXPECT_EQ(repeat->action.indexname, "i");
    EXPECT_EQ(repeat->action.sysname, "line");
    EXPECT_EQ(repeat->action.start, top->first_rule->action.start);
    EXPECT_EQ(repeat->action.end, top->first_rule->action.end);
    rule_type *reschedule = repeat->next_rule;
    ASSERT_NE(reschedule, nullptr);
    EXPECT_FALSE(reschedule->action.has_index);
    std::vector<std::string> order;
    for (string_list_type *n = reschedule->order_list; n != nullptr; n = n->next_string)
        order.push_back(n->name);
    EXPECT_EQ(order, (std::vector<std::string>{"sp", "q", "p", "l", "kind", "gone"}));
    ASSERT_NE(reschedule->first_antc, nullptr);
    ASSERT_NE(reschedule->first_antc->next_antc, nullptr);
    EXPECT_EQ(reschedule->first_antc->next_antc->opcode, REL_GT);
    mld_free_system(c);
}

// Both alternatives hold a tool: each copy has its own, and changing one
// leaves the other and the parsed model as they were.
TEST_F(MldCopy, CopiesShareNothing) {
    system_type *c = mld_generate_system_downwards(top);
    value_type *line = attr_named(c, "l")->first_value;
    value_type *cell = line->next_value;
    system_type *tool1 = line->value.System->first_attr->first_value->value.System;
    system_type *tool2 = cell->value.System->first_attr->first_value->value.System;
    ASSERT_NE(tool1, nullptr);
    ASSERT_NE(tool2, nullptr);
    EXPECT_NE(tool1, tool2);
    system_type *parsed_tool = top->next_system->first_attr->first_value->value.System;
    EXPECT_NE(tool1, parsed_tool);
    tool1->name = "tool[2]";
    tool1->file_offset = 40;
    tool1->first_attr->first_value->value.String = "huge";
    EXPECT_EQ(tool2->name, "tool");
    EXPECT_EQ(tool2->file_offset, 0);
    EXPECT_EQ(tool2->first_attr->first_value->value.String, "small");
    EXPECT_EQ(parsed_tool->name, "tool");
    EXPECT_EQ(parsed_tool->first_attr->first_value->value.String, "small");
    // A second copy of the copy is independent of the first.
    system_type *again = mld_generate_system_downwards(c);
    mld_free_system(c);
    EXPECT_EQ(attr_names(again), (std::vector<std::string>{"kind", "l", "p", "q", "sp"}));
    EXPECT_EQ(attr_named(again, "l")->first_value->value.System->first_attr->first_value->value.System->name,
              "tool[2]");
    mld_free_system(again);
    EXPECT_EQ(attr_names(top).size(), 6u);
}

// Refreshing a copy in place for the next combination gives what a fresh
// copy gives, whatever the old copy held (changed values, a system of
// another shape), and (under the sanitizers) leaves nothing behind.
TEST_F(MldCopy, ARefreshedCopyEqualsAFreshOne) {
    system_type *fresh = mld_generate_system_downwards(top);
    const std::string want = describe(fresh);
    mld_free_system(fresh);

    system_type *c = mld_generate_system_downwards(top);
    c->name = "plant[9]";
    attr_named(c, "kind")->first_value->value.String = "changed";
    attr_named(c, "kind")->first_value->counter = 5;
    c = mld_regenerate_system_downwards(c, top);
    EXPECT_EQ(describe(c), want);

    // From a copy of a smaller system: records are made where they miss.
    system_type *tool = top->next_system->next_system->next_system;
    system_type *small = mld_regenerate_system_downwards(c, tool);
    EXPECT_EQ(describe(small), [&] {
        system_type *f = mld_generate_system_downwards(tool);
        std::string d = describe(f);
        mld_free_system(f);
        return d;
    }());
    // And back: records left over are released, missing ones made.
    system_type *big = mld_regenerate_system_downwards(small, top);
    EXPECT_EQ(describe(big), want);
    mld_free_system(big);
}

// The copy a system's combination gave back is taken for the next one and
// equals a fresh copy: a system without rules and SYSTEM attributes is
// refreshed in its odometer fields only while its source is as it was when
// the copy was made, and fully once the source was rewritten.
TEST_F(MldCopy, ASpareCopyEqualsAFreshOne) {
    system_type *tool = top->next_system->next_system->next_system;
    system_type *source = mld_generate_system_downwards(tool);
    auto fresh = [&] {
        system_type *f = mld_generate_system_downwards(source);
        std::string d = describe(f);
        mld_free_system(f);
        return d;
    };
    system_type *k = mld_take_copy(source);
    EXPECT_EQ(describe(k), fresh());
    attr_named(k, "size")->first_value->counter = 0;
    attr_named(k, "size")->first_value->next_value->counter = 1;
    mld_give_back_copy(source, k);
    source->file_offset = 7;
    attr_named(source, "size")->first_value->counter = 3;
    system_type *again = mld_take_copy(source);
    EXPECT_EQ(again, k);
    EXPECT_EQ(describe(again), fresh());
    mld_give_back_copy(source, again);

    // The source rewritten from a changed model: the spare follows it.
    attr_named(tool, "size")->first_value->name = "tiny";
    source = mld_regenerate_system_downwards(source, tool);
    system_type *third = mld_take_copy(source);
    EXPECT_EQ(attr_named(third, "size")->first_value->name, "tiny");
    EXPECT_EQ(describe(third), fresh());
    mld_give_back_copy(source, third);
    mld_free_system(source);
}

// A copy made by a REPEAT rule keeps its number, index and flags; copying
// one attribute leaves the ones after it behind.
TEST_F(MldCopy, RepeatCopiesAndSingleAttributes) {
    system_type *line = top->next_system;
    line->name = "line[2]";
    line->index_name = "i";
    line->has_index = true;
    line->multi_flag = 1;
    line->counter = 3;
    line->cycles = 2;
    system_type *c = mld_generate_system_downwards(line);
    EXPECT_EQ(c->name, "line[2]");
    EXPECT_EQ(c->index_name, "i");
    EXPECT_TRUE(c->has_index);
    EXPECT_EQ(c->multi_flag, 1);
    EXPECT_EQ(c->counter, 3);
    EXPECT_EQ(c->cycles, 2);
    EXPECT_EQ(c->first_attr->first_value->value.System->name, "tool");
    mld_free_system(c);

    attr_type *l = attr_named(top, "l");
    attr_type *one = mld_generate_one_attr_only(l);
    EXPECT_EQ(one->name, "l");
    EXPECT_EQ(one->next_attr, nullptr);
    EXPECT_EQ(one->first_value->next_value->name, "cell");
    mld_free_attr(one);
    EXPECT_EQ(mld_generate_one_attr_only(attr_named(top, "gone")), nullptr);
    attr_type *rest = mld_generate_attr_downwards(attr_named(top, "gone"));
    EXPECT_EQ(rest->name, "kind");
    for (attr_type *a = rest; a != nullptr;) {
        attr_type *next = a->next_attr;
        mld_free_attr(a);
        a = next;
    }
    EXPECT_EQ(l->next_attr->name, "p");
}

TEST_F(MldCopy, LeftOutAndNullGiveNull) {
    EXPECT_EQ(mld_generate_system_downwards(nullptr), nullptr);
    EXPECT_EQ(mld_generate_system_downwards(top->next_system->next_system->next_system->next_system), nullptr);
    EXPECT_EQ(mld_generate_value_downwards(nullptr), nullptr);
    EXPECT_EQ(mld_generate_program_downwards(nullptr), nullptr);
    mld_free_system(nullptr);
    mld_free_attr(nullptr);
    mld_free_value(nullptr);
    mld_free_rule(nullptr);
}

// The goal tree is a copy that lives until the model is reset.
TEST_F(MldCopy, TheGoalTree) {
    system_type *root = mld_generate_goal_tree();
    EXPECT_EQ(root, ms.second_system);
    EXPECT_NE(root, top);
    EXPECT_EQ(root->name, "plant");
    // Made again, the tree before it is released.
    EXPECT_EQ(mld_generate_goal_tree()->name, "plant");
}

} // namespace

// The model's tables and checks in-process: what each operation records,
// and each check's messages on the console and in the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mld_core.h"
#include "mld.h"
#include "mld_model.h"
#include "synth_support.h"

namespace {

using namespace mld;

// One attribute of a test decomposition; systems are made in the order they
// are first named, the first being the top.
struct attr_spec {
    const char *sys;
    const char *attr;
    int type; // T_SYSTEM: the values are systems; otherwise texts
    std::vector<const char *> values;
};

system_type *system_named(const std::string &name) {
    for (system_type *s = ms.first_system; s != nullptr; s = s->next_system)
        if (s->name == name)
            return s;
    auto *s = mld_new<system_type>();
    s->name = name;
    mld_append_system(s);
    return s;
}

attr_type *add_attr(system_type *s, const attr_spec &spec) {
    auto *a = mld_new<attr_type>();
    a->name = spec.attr;
    a->type = static_cast<std::int16_t>(spec.type);
    value_type **link = &a->first_value;
    for (const char *v : spec.values) {
        auto *val = mld_new<value_type>();
        val->name = v;
        val->type = static_cast<std::int16_t>(spec.type == T_SYSTEM ? T_SYSTEM : T_STRING);
        *link = val;
        link = &val->next_value;
    }
    attr_type **at = &s->first_attr;
    while (*at != nullptr)
        at = &(*at)->next_attr;
    *at = a;
    return a;
}

// Builds the systems; a value naming a system no spec defines stays unmade.
void build(const std::vector<attr_spec> &specs) {
    for (const attr_spec &spec : specs)
        add_attr(system_named(spec.sys), spec);
}

string_list_type *names(std::vector<const char *> list) {
    string_list_type *head = nullptr, **link = &head;
    for (const char *n : list) {
        auto *node = mld_new<string_list_type>();
        node->name = n;
        *link = node;
        link = &node->next_string;
    }
    return head;
}

rule_type *add_rule(system_type *s) {
    auto *r = mld_new<rule_type>();
    rule_type **link = &s->first_rule;
    while (*link != nullptr)
        link = &(*link)->next_rule;
    *link = r;
    return r;
}

TEST(MldModel, DeclaredNamesKeepTheirFirstKind) {
    synthtest::mld_session s;
    mld_add_variables(T_SYSTEM, names({"gear", "shaft"}));
    mld_add_variables(T_PROGRAM, names({"velkor", "gear"}));
    EXPECT_EQ(s.messages(), "Redeclaration of variable gear Ignored");
    ASSERT_NE(mld_get_variable("gear"), nullptr);
    EXPECT_EQ(mld_get_variable("gear")->type, T_SYSTEM);
    EXPECT_EQ(mld_get_variable("velkor")->type, T_PROGRAM);
    EXPECT_EQ(mld_get_variable("Gear"), nullptr); // case counts
    std::vector<std::string> order;
    for (var_list_type *v = ms.first_var; v != nullptr; v = v->next_var)
        order.push_back(v->name);
    EXPECT_EQ(order, (std::vector<std::string>{"gear", "shaft", "velkor"}));
}

TEST(MldModel, PreconditionVariables) {
    synthtest::mld_session s;
    mld_add_globvar("n", T_INTEGER, -1, "3");
    mld_add_globvar("x", T_DOUBLE, 1, "2.5");
    mld_add_globvar("t", T_STRING, 1, "steel");
    mld_add_globvar("big", T_INTEGER, 1, "70000");
    mld_add_globvar("n", T_INTEGER, 1, "9");
    EXPECT_EQ(mld_get_globvar("n")->value.Int, -3);
    EXPECT_EQ(mld_get_globvar("x")->value.Double, 2.5);
    EXPECT_EQ(mld_get_globvar("t")->value.String, "steel");
    EXPECT_EQ(mld_get_globvar("big")->value.Int, 70000 - 65536); // its low 16 bits
    EXPECT_EQ(mld_get_globvar("t")->type, T_STRING);
    EXPECT_EQ(s.messages(), "Redefinition of variable n=9 in precondition. Ignored\n");
}

TEST(MldModel, ReferredFunctionsTakeTheLatestKindInPlace) {
    synthtest::mld_session s;
    mld_add_to_proclist("f", PROC_OF_ATTRIBUTE);
    mld_add_to_proclist("g", PROC_OF_ATTRIBUTE);
    mld_get_proc("f")->chk_flag = 1;
    mld_add_to_proclist("f", PROC_OF_ATTRIBUTE);
    mld_add_to_proclist("f", PROC_CONSTRAINING);
    ASSERT_EQ(ms.proc_list_ptr->name, "f");
    EXPECT_EQ(ms.proc_list_ptr->type, PROC_CONSTRAINING);
    EXPECT_EQ(ms.proc_list_ptr->chk_flag, 1);
    ASSERT_NE(ms.proc_list_ptr->next_proc, nullptr);
    EXPECT_EQ(ms.proc_list_ptr->next_proc->name, "g");
    EXPECT_EQ(ms.proc_list_ptr->next_proc->next_proc, nullptr);
}

TEST(MldModel, AnIndexServesOneRule) {
    synthtest::mld_session s;
    mld_add_to_index_list("i", "bay");
    index_list_type *i = mld_get_index("i");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->sysname, "bay");
    EXPECT_EQ(i->min_index, -1);
    EXPECT_EQ(i->max_index, -1);
    EXPECT_EQ(i->curr_index, -1);
    EXPECT_EQ(synthtest::status_of([] { mld_add_to_index_list("i", "floor"); }), 1);
    const char *msg = "Error! Index i has been used in more than one planning rule";
    EXPECT_EQ(s.messages(), msg);
    EXPECT_EQ(s.listing(), msg);
    EXPECT_TRUE(s.listing_closed());
}

TEST(MldModel, SystemsAndAttributesByPath) {
    synthtest::mld_session s;
    build({{"top", "kind", T_ONE_OF, {"a", "b"}}, {"top", "part", T_SYSTEM, {"sub"}}, {"sub", "w", T_EXPRESSION, {"w"}}});
    EXPECT_EQ(mld_get_system("top"), ms.first_system);
    EXPECT_EQ(mld_get_system("sub.w")->name, "sub");
    EXPECT_EQ(mld_get_system("Sub"), nullptr);
    EXPECT_EQ(mld_get_attr("top.part")->type, T_SYSTEM);
    EXPECT_EQ(mld_get_attr("sub.w")->name, "w");
    EXPECT_EQ(mld_get_attr("sub.x"), nullptr);
    EXPECT_EQ(mld_get_attr("sub"), nullptr);
    EXPECT_EQ(mld_get_attr("none.w"), nullptr);
    mld_get_system("sub")->preset_flag = 0;
    EXPECT_EQ(mld_get_system("sub"), nullptr);
    EXPECT_EQ(mld_get_attr("sub.w"), nullptr);
}

TEST(MldModel, ConstraintsAndMetaConstraintsAppend) {
    synthtest::mld_session s;
    build({{"top", "x", T_EXPRESSION, {"x"}}});
    attr_type *x = mld_get_attr("top.x");
    mld_record_constraint(x, REL_GT, 10);
    mld_record_constraint(x, REL_EQ, 20);
    mld_record_constraint(nullptr, REL_EQ, 30);
    ASSERT_NE(x->first_constraint, nullptr);
    EXPECT_EQ(x->first_constraint->opcode, REL_GT);
    EXPECT_EQ(x->first_constraint->expr_offset, 10);
    EXPECT_EQ(x->first_constraint->next_constr->expr_offset, 20);
    EXPECT_EQ(x->first_constraint->next_constr->next_constr, nullptr);
    auto *c1 = mld_new<antc_type>();
    auto *c2 = mld_new<antc_type>();
    mld_record_meta_constraint(1, c1, c2);
    mld_record_meta_constraint(2, c2, c1);
    ASSERT_NE(ms.first_meta_constraint, nullptr);
    EXPECT_EQ(ms.first_meta_constraint->no, 1);
    EXPECT_EQ(ms.first_meta_constraint->antc_result, R_FALSE);
    EXPECT_EQ(ms.first_meta_constraint->first_antc, c1);
    EXPECT_EQ(ms.first_meta_constraint->first_cond, c2);
    EXPECT_EQ(ms.first_meta_constraint->next_meta_constraint->no, 2);
}

TEST(MldModel, DeactivatingASubsystemMakesItATextAlternative) {
    synthtest::mld_session s;
    build({{"top", "part", T_SYSTEM, {"sub"}}, {"top", "other", T_SYSTEM, {"sub2"}}, {"sub", "w", T_ONE_OF, {"p"}},
           {"sub2", "v", T_ONE_OF, {"q"}}});
    mld_establish_system_links();
    system_type *sub = mld_get_system("sub");
    mld_deactivate_system(sub->name);
    attr_type *part = ms.first_system->first_attr;
    EXPECT_EQ(part->type, T_ONE_OF);
    EXPECT_EQ(part->first_value->type, T_STRING);
    EXPECT_EQ(part->first_value->value.String, "sub");
    EXPECT_EQ(sub->preset_flag, 0);
    EXPECT_EQ(sub->name, "");
    EXPECT_EQ(mld_get_system("sub"), nullptr);
    EXPECT_EQ(part->next_attr->type, T_SYSTEM);
    EXPECT_EQ(s.messages(), "");
}

TEST(MldModel, ASystemInAListCannotBeDeactivated) {
    synthtest::mld_session s;
    build({{"top", "kind", T_SYSTEM, {"a", "b"}}, {"a", "x", T_ONE_OF, {"p"}}, {"b", "y", T_ONE_OF, {"q"}}});
    mld_establish_system_links();
    line_num = 7;
    EXPECT_EQ(synthtest::status_of([] { mld_deactivate_system("b"); }), 1);
    EXPECT_EQ(s.messages(), "error(7): cannot deactivate a system in a ONE_OF list\n"
                            "try limiting the choice by giving a constraint as <path> == <name>");
    EXPECT_EQ(mld_get_system("b")->preset_flag, 1);
}

TEST(MldModel, SystemLinks) {
    synthtest::mld_session s;
    build({{"top", "part", T_SYSTEM, {"sub"}}, {"sub", "w", T_ONE_OF, {"p"}}});
    mld_establish_system_links();
    EXPECT_EQ(ms.first_system->first_attr->first_value->value.System, mld_get_system("sub"));
    add_attr(ms.first_system, {"top", "gone", T_SYSTEM, {"nowhere"}});
    EXPECT_EQ(synthtest::status_of(mld_establish_system_links), 1);
    const char *lines = " error while establishing system links\nCould not find system nowhere\n";
    EXPECT_EQ(s.messages(), lines);
    EXPECT_EQ(s.listing(), lines);
    EXPECT_TRUE(s.listing_closed());
}

struct check_case {
    const char *title;
    std::vector<attr_spec> specs;
    const char *console; // "" when the checks pass
    const char *listing;
};

void run_check_case(const check_case &c, void (*rules)()) {
    SCOPED_TRACE(c.title);
    synthtest::mld_session s;
    build(c.specs);
    mld_establish_system_links();
    if (rules != nullptr)
        rules();
    int status = synthtest::status_of(mld_check_for_errors);
    EXPECT_EQ(status, c.console[0] == '\0' ? -1 : 1);
    EXPECT_EQ(s.messages(), c.console);
    EXPECT_EQ(s.listing(), c.listing);
}

TEST(MldChecks, Loops) {
    const char *shared = "Error in Decomposition! Infinite loop involving system c";
    const char *xloop = "Error in Decomposition! Infinite loop involving system x";
    const check_case cases[] = {
        {"a tree", {{"top", "k", T_SYSTEM, {"a", "b"}}, {"a", "p", T_SYSTEM, {"c"}}, {"b", "q", T_ONE_OF, {"n"}},
                    {"c", "r", T_ONE_OF, {"m"}}}, "", ""},
        {"a shared subsystem without subsystems",
         {{"top", "k", T_SYSTEM, {"a", "b"}}, {"a", "p", T_SYSTEM, {"c"}}, {"b", "q", T_SYSTEM, {"c"}},
          {"c", "r", T_ONE_OF, {"m"}}}, "", ""},
        {"a shared subsystem with subsystems",
         {{"top", "k", T_SYSTEM, {"a", "b"}}, {"a", "p", T_SYSTEM, {"c"}}, {"b", "q", T_SYSTEM, {"c"}},
          {"c", "r", T_SYSTEM, {"d"}}, {"d", "s", T_ONE_OF, {"m"}}}, shared, shared},
        {"x and y contain each other",
         {{"top", "k", T_SYSTEM, {"x"}}, {"x", "p", T_SYSTEM, {"y"}}, {"y", "q", T_SYSTEM, {"x"}}}, xloop, xloop},
        {"the top contains itself", {{"top", "k", T_SYSTEM, {"top"}}},
         "Error in Decomposition! Infinite loop involving system top",
         "Error in Decomposition! Infinite loop involving system top"},
        {"a loop through a second system-valued value",
         {{"top", "k", T_SYSTEM, {"x"}}, {"x", "p", T_SYSTEM, {"y"}}, {"x", "q", T_SYSTEM, {"z"}},
          {"y", "r", T_ONE_OF, {"m"}}, {"z", "s", T_SYSTEM, {"w", "x"}}, {"w", "t", T_ONE_OF, {"n"}}},
         xloop, xloop},
        {"a loop through a later alternative",
         {{"top", "k", T_SYSTEM, {"x"}}, {"x", "p", T_SYSTEM, {"y", "top"}}, {"y", "r", T_ONE_OF, {"m"}}},
         "Error in Decomposition! Infinite loop involving system top",
         "Error in Decomposition! Infinite loop involving system top"},
    };
    for (const check_case &c : cases)
        run_check_case(c, nullptr);
}

TEST(MldChecks, RescheduleRules) {
    struct order_case {
        std::vector<const char *> order;
        const char *message;
    };
    const order_case cases[] = {
        {{"c", "a", "b"}, ""},
        {{"a", "b"}, "error in RESCHEDULE planning rule of system top. Attribute list is incomplete.\n"},
        {{"a", "b", "c", "a"}, "error in RESCHEDULE planning rule of system top. Attribute list is incomplete.\n"},
        {{"a", "a", "c"}, "error in RESCHEDULE planning rule of system top. Unknown attribute in attribute list\n"},
    };
    for (const order_case &c : cases) {
        SCOPED_TRACE(c.message);
        synthtest::mld_session s;
        build({{"top", "a", T_ONE_OF, {"p"}}, {"top", "b", T_ONE_OF, {"q"}}, {"top", "c", T_ONE_OF, {"r"}}});
        add_rule(ms.first_system)->order_list = names(c.order);
        EXPECT_EQ(synthtest::status_of(mld_check_for_errors), c.message[0] ? 1 : -1);
        EXPECT_EQ(s.messages(), c.message);
        EXPECT_EQ(s.listing(), c.message);
    }
}

TEST(MldChecks, RepeatRules) {
    const char *sysnames[] = {"bay", "floor", "name"};
    for (const char *sysname : sysnames) {
        SCOPED_TRACE(sysname);
        synthtest::mld_session s;
        build({{"top", "bays", T_SYSTEM, {"bay"}}, {"top", "name", T_ONE_OF, {"floor"}}, {"bay", "w", T_ONE_OF, {"p"}},
               {"floor", "h", T_ONE_OF, {"q"}}});
        mld_establish_system_links();
        rule_type *r = add_rule(ms.first_system);
        r->action.has_index = true;
        r->action.indexname = "i";
        r->action.sysname = sysname;
        bool ok = std::string(sysname) == "bay";
        EXPECT_EQ(synthtest::status_of(mld_check_for_errors), ok ? -1 : 1);
        std::string second = ok ? "" : "cannot repeat system '" + std::string(sysname) +
                                           "' since it does not belong to this system\n";
        EXPECT_EQ(s.messages(), ok ? "" : "error in REPEAT planning rule of system 'top'\n" + second);
        EXPECT_EQ(s.listing(), second);
    }
}

TEST(MldChecks, FunctionAvailability) {
    {
        synthtest::mld_session s;
        EXPECT_EQ(synthtest::status_of(mld_check_func_availability), -1);
        mld_add_to_proclist("f", PROC_OF_ATTRIBUTE);
        EXPECT_EQ(synthtest::status_of(mld_check_func_availability), 1);
        const char *lines = "Unknown error in the syntax of function code of one or more functions\n"
                            "probably mismatch of opening and closing braces in functions\n";
        EXPECT_EQ(s.messages(), lines);
        EXPECT_EQ(s.listing(), lines);
    }
    {
        synthtest::mld_session s;
        mld_add_to_proclist("f", PROC_OF_ATTRIBUTE);
        mld_add_to_proclist("g", PROC_CONSTRAINING);
        mld_add_to_proclist("h", PROC_CONSTRAINING);
        ms.first_procedure = mld_new<func_list_type>();
        mld_get_proc("f")->chk_flag = 1;
        EXPECT_EQ(synthtest::status_of(mld_check_func_availability), 1);
        const char *line = "error in decomposition! the code for function 'g' is not available\n";
        EXPECT_EQ(s.messages(), line);
        EXPECT_EQ(s.listing(), line);
    }
    {
        synthtest::mld_session s;
        mld_add_to_proclist("f", PROC_OF_ATTRIBUTE);
        ms.first_procedure = mld_new<func_list_type>();
        mld_get_proc("f")->chk_flag = 1;
        EXPECT_EQ(synthtest::status_of(mld_check_func_availability), -1);
        EXPECT_EQ(s.messages(), "");
    }
}

} // namespace

namespace {

TEST(MldDriver, ParserErrorsPrintTheLineAndEndTheRun) {
    synthtest::mld_session s;
    mld::line_num = 3;
    EXPECT_EQ(synthtest::status_of([] { mld_yyerror("syntax error"); }), 1);
    EXPECT_EQ(s.messages(), "syntax error\nsyntax error on line no: 3 ");
    EXPECT_STREQ(mld::mld_parser_message("memory exhausted"), "yacc stack overflow");
    EXPECT_STREQ(mld::mld_parser_message("syntax error"), "syntax error");
    EXPECT_EQ(mld_yywrap(), 1);
}

TEST(MldDriver, OptionWords) {
    EXPECT_EQ(mld::mld_option_of("-dump"), mld::OPT_DUMP);
    EXPECT_EQ(mld::mld_option_of("-CHK"), mld::OPT_COMPILE);
    EXPECT_EQ(mld::mld_option_of("-Chk"), mld::OPT_NONE);
    EXPECT_EQ(mld::mld_option_of("-ask "), mld::OPT_NONE);
}

TEST(MldCore, AZeroByteRequestIsNull) {
    EXPECT_EQ(mld::mld_malloc(0), nullptr);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(MldCore, ExhaustedMemoryEndsTheRun) {
    synthtest::mld_session s;
    EXPECT_EQ(synthtest::status_of([] { mld::mld_malloc(static_cast<std::size_t>(-1) / 2); }), 1);
    EXPECT_EQ(s.messages(), "Insufficient Memory\n");
    EXPECT_TRUE(s.listing_closed());
}
#endif

} // namespace

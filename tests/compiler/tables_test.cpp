// The symbol tables: every warning and error with its names filled in, and
// what each operation records.
#include "table_fixture.h"
#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "symtab.h"
#include "writer.h"
#include "vlxytab.hpp"

namespace {

using namespace vlx;
using tabletest::members;
using tabletest::names;
using tabletest::TableFixture;

const std::string WARN = "Line 12: [warning] ";
const std::string ERR = "Line 12: [error #1] near \"tok\"  ";

// Declares the variables most cases need: b BOOLEAN, s STRING, i INTEGER,
// d DOUBLE, g GROUP (all local), G a global INTEGER.
void declare_all() {
    vlx_add_variables(LOCAL, BOOLEAN, names({"b"}));
    vlx_add_variables(0, STRING, names({"s"}));
    vlx_add_variables(LOCAL, INTEGER, names({"i"}));
    vlx_add_variables(LOCAL, DOUBLE, names({"d"}));
    vlx_add_variables(LOCAL, GROUP, names({"g"}));
    vlx_add_variables(GLOBAL, INTEGER, names({"G"}));
}

struct message_case {
    const char *what;
    std::function<void()> action;
    std::string output;
    int status; // -1: compilation goes on
};

class TablesTest : public TableFixture {};

TEST_F(TablesTest, EveryWarningAndErrorText) {
    const std::vector<message_case> cases = {
        {"redeclaration", [] { vlx_add_variables(LOCAL, STRING, names({"i"})); },
         WARN + "Redeclaration of variable `i`, Previous declaration being used\n", -1},
        {"SET BOOLEAN undeclared", [] { vlx_init_boolean_var(names({"u1", "u2"}), 1, 100); },
         WARN + "Variable `u1` not declared\n" + WARN + "Variable `u2` not declared\n", -1},
        {"SET STRING undeclared", [] { vlx_init_single_var("u", "v", 100); },
         WARN + "Variable `u` not declared\n", -1},
        {"SET INTEGER undeclared", [] { vlx_init_int_var("u", 1, 1, 100); },
         WARN + "Variable `u` not declared\n", -1},
        {"SET DOUBLE undeclared", [] { vlx_init_dou_var("u", 1.0, 1, 100); },
         WARN + "Variable `u` not declared\n", -1},
        {"SET GROUP undeclared", [] { vlx_init_multi_var("u", members({{"m", 50}})); },
         WARN + "Variable `u` not declared\n", -1},
        {"BOOLEAN type", [] { vlx_init_boolean_var(names({"b", "i"}), 1, 100); },
         ERR + "Trying to set a BOOLEAN value to a non-BOOLEAN variable `i`\n", 1},
        {"STRING type", [] { vlx_init_single_var("b", "v", 100); },
         ERR + "Trying to set a STRING value to a non-STRING variable `b`\n", 1},
        {"INTEGER type", [] { vlx_init_int_var("d", 1, 1, 100); },
         ERR + "Trying to set a INTEGER value to a non-INTEGER variable `d`\n", 1},
        {"DOUBLE type", [] { vlx_init_dou_var("i", 1.0, 1, 100); },
         ERR + "Trying to set a DOUBLE value to a non-DOUBLE variable `i`\n", 1},
        {"GROUP type", [] { vlx_init_multi_var("s", members({{"m", 50}})); },
         ERR + "Trying to assign a GROUP of values to a non-GROUP variable `s`\n", 1},
        {"BOOLEAN set twice",
         [] {
             vlx_init_boolean_var(names({"b"}), 1, 100);
             vlx_init_boolean_var(names({"b"}), 0, 100);
         },
         WARN + "Variable `b` already set. New value being ignored\n", -1},
        {"STRING set twice",
         [] {
             vlx_init_single_var("s", "v", 100);
             vlx_init_single_var("s", "w", 100);
         },
         WARN + "Variable `s` already set. New value being ignored\n", -1},
        {"INTEGER set twice",
         [] {
             vlx_init_int_var("i", 1, 1, 100);
             vlx_init_int_var("i", 2, 1, 100);
         },
         WARN + "Variable `i` already initialised. New value being ignored\n", -1},
        {"DOUBLE set twice",
         [] {
             vlx_init_dou_var("d", 1.0, 1, 100);
             vlx_init_dou_var("d", 2.0, 1, 100);
         },
         WARN + "Variable `d` already initialised. New value being ignored\n", -1},
        {"GROUP set twice",
         [] {
             vlx_init_multi_var("g", members({{"m", 50}}));
             vlx_init_multi_var("g", members({{"n", 60}}));
         },
         WARN + "Variable `g` already initialised. New value(s) will be appended\n", -1},
        {"flag undeclared", [] { vlx_set_flag(names({"b", "nope"}), HIDE); },
         ERR + "Variable `nope` has not been declared\n", 1},
        {"EXTERN local", [] { vlx_set_flag(names({"i"}), EXTERN); },
         ERR + "Trying to set EXTERN flag for the LOCAL variable `i`\n", 1},
        {"EXTERN with value",
         [] {
             vlx_init_int_var("G", 3, 1, 100);
             vlx_set_flag(names({"G"}), EXTERN);
         },
         WARN + "The GLOBAL variable `G` already has a value. EXTERN flag is ignored\n", -1},
        {"QUERY undeclared", [] { vlx_add_var_query("u", 100); },
         ERR + "Trying to define QUERY template for the undeclared variable `u`\n", 1},
        {"QUERY range undeclared", [] { vlx_add_var_query_with_range("u", 100, 1.0, 2.0); },
         ERR + "Trying to define QUERY template for the undeclared variable `u`\n", 1},
        {"QUERY twice",
         [] {
             vlx_add_var_query("i", 100);
             vlx_add_var_query("i", 200);
         },
         WARN + "Redefinition of QUERY for `i`. Previous definition being used\n", -1},
        {"QUERY range twice",
         [] {
             vlx_add_var_query("d", 100);
             vlx_add_var_query_with_range("d", 200, 0.0, 1.0);
         },
         WARN + "Redefinition of QUERY for `d`. Previous definition being used\n", -1},
        {"range reversed, undeclared", [] { vlx_add_var_query_with_range("u", 100, 5.0, 1.5); },
         ERR + "Invalid range [5.000000 , 1.500000] specified in QUERY\n", 1},
        {"range on STRING", [] { vlx_add_var_query_with_range("s", 100, 1.0, 2.0); },
         ERR + "Range can be specified only for numeric variables\n", 1},
        {"EXPLAIN undeclared", [] { vlx_add_var_exp("u", 100); },
         ERR + "Trying to define EXPLAIN template for the undeclared variable `u`\n", 1},
        {"EXPLAIN twice",
         [] {
             vlx_add_var_exp("b", 100);
             vlx_add_var_exp("b", 200);
         },
         WARN + "Redefinition of EXPLAIN for `b`. Previous definition being used\n", -1},
        {"display unused", [] { vlx_add_disp_offset("panel", 100, names({"i"})); },
         WARN + "Display `panel` not used in rule base. Ignored\n", -1},
        {"display twice",
         [] {
             vlx_add_disp_name("panel");
             vlx_add_disp_offset("panel", 100, names({"i"}));
             vlx_add_disp_offset("panel", 200, names({"d"}));
         },
         WARN + "Redefinition of display `panel`. Previous definition being used\n", -1},
        {"display variable undeclared",
         [] {
             vlx_add_disp_name("panel");
             vlx_add_disp_offset("panel", 100, names({"i", "ghost", "phantom"}));
         },
         ERR + "Undefined variable 'ghost' in display\n", 1},
        {"display without template",
         [] {
             vlx_add_disp_name("one");
             vlx_add_disp_name("two");
             vlx_add_disp_name("three");
             vlx_add_disp_offset("one", 100, nullptr);
             vlx_check_undef_disp();
         },
         ERR + "Display `two` has not been defined in the rule base\n", 1},
        {"duplicate rule",
         [] {
             vlx_add_rule_name("R1");
             vlx_add_rule_name("R2");
             vlx_add_rule_name("R1");
         },
         "\nERROR! Duplicate rule name [R1]\n", 1},
        {"start line of a missing rule", [] { vlx_add_rule_startline("R9", 4); },
         "error while adding start line to rule R9 \n", 1},
        {"zero bytes", [] { EXPECT_EQ(ie_malloc(0), nullptr); }, "0 bytes requested.\n", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        declare_all();
        EXPECT_EQ(run(c.action), c.status);
        EXPECT_EQ(messages(), c.output);
    }
}

TEST_F(TablesTest, RedeclarationKeepsTheFirstRecordAndNumbering) {
    vlx_add_variables(GLOBAL, INTEGER, names({"a", "b"}));
    vlx_add_variables(LOCAL, STRING, names({"b", "c"}));
    const var_list_type *b = vlx_get_variable("b");
    EXPECT_EQ(b->type, INTEGER);
    EXPECT_EQ(b->flag, VAR_GLOBAL);
    EXPECT_EQ(b->num, 1);
    const var_list_type *c = vlx_get_variable("c");
    EXPECT_EQ(c->num, 2);
    EXPECT_EQ(c->flag, 0);
    EXPECT_EQ(c->type, STRING);
    EXPECT_EQ(cs.variables.size(), 3u);
    EXPECT_EQ(vlx_read_string(c->name_offset), "c");
    EXPECT_EQ((std::vector<double>{double(c->ask), c->low, c->high, double(c->explain)}),
              (std::vector<double>{-1, -1.0, -1.0, -1}));
    std::vector<std::string> order;
    for (const var_list_type &v : cs.variables)
        order.emplace_back(v.name);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TablesTest, InitialValuesKeepTheFirstSetting) {
    declare_all();
    vlx_init_boolean_var(names({"b"}), 0, 70);
    vlx_init_boolean_var(names({"b"}), 1, 90);
    vlx_init_int_var("i", 12, -1, 80);
    vlx_init_int_var("i", 5, 1, 100);
    vlx_init_dou_var("d", 2.5, -1, 60);
    vlx_init_single_var("s", "steel", 55);
    vlx_init_single_var("s", "wood", 100);
    const var_list_type *b = vlx_get_variable("b");
    EXPECT_EQ(b->flag & VAR_HAS_VALUE, VAR_HAS_VALUE);
    EXPECT_EQ(b->value.Boolean, 0);
    EXPECT_EQ(b->value_confidence, 70);
    EXPECT_EQ(vlx_get_variable("i")->value.Integer, -12);
    EXPECT_EQ(vlx_get_variable("i")->value_confidence, 80);
    EXPECT_EQ(vlx_get_variable("d")->value.Double, -2.5);
    const var_list_type *s = vlx_get_variable("s");
    EXPECT_STREQ(s->value.Single, "steel");
    EXPECT_EQ(vlx_read_string(s->value_single_offset), "steel");
    EXPECT_EQ(s->value_confidence, 55);
    EXPECT_EQ(get_string_from_table("wood"), -1);
}

TEST_F(TablesTest, GroupMembersAreAppendedNeverMerged) {
    declare_all();
    vlx_init_multi_var("g", members({{"red", 80}, {"blue", 40}}));
    vlx_init_multi_var("g", members({{"red", 20}}));
    std::vector<std::pair<std::string, int>> got;
    std::vector<std::int32_t> offsets;
    for (const grval_list_type &m : group_members(*vlx_get_variable("g"))) {
        got.emplace_back(m.str, m.confidence);
        offsets.push_back(m.str_offset);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"red", 80}, {"blue", 40}, {"red", 20}}));
    EXPECT_EQ(offsets[0], offsets[2]);
    EXPECT_EQ(vlx_read_string(offsets[1]), "blue");
}

TEST_F(TablesTest, FlagsSetTheirBits) {
    declare_all();
    vlx_set_flag(names({"b", "i"}), CLEAR);
    vlx_set_flag(names({"b"}), HIDE);
    vlx_set_flag(names({"i"}), OVERRIDABLE);
    vlx_set_flag(names({"i"}), VOLUNTEERABLE);
    vlx_set_flag(names({"G"}), EXTERN);
    EXPECT_EQ(vlx_get_variable("b")->flag, VAR_CLEAR | VAR_HIDE);
    EXPECT_EQ(vlx_get_variable("i")->flag, VAR_CLEAR | VAR_OVERRIDABLE | VAR_VOLUNTEERABLE);
    EXPECT_EQ(vlx_get_variable("G")->flag, VAR_GLOBAL | VAR_EXTERN | VAR_HAS_VALUE);
    vlx_init_int_var("G", 4, 1, 100);
    EXPECT_EQ(messages(), WARN + "Variable `G` already initialised. New value being ignored\n");
}

TEST_F(TablesTest, QueryRangeAndTemplatesKeepTheFirst) {
    declare_all();
    vlx_add_var_query_with_range("i", 300, 4.0, 4.0);
    vlx_add_var_query_with_range("i", 400, 0.0, 9.0);
    vlx_add_var_query("i", 500);
    vlx_add_var_exp("i", 600);
    const var_list_type *i = vlx_get_variable("i");
    EXPECT_EQ(i->ask, 300);
    EXPECT_EQ(i->low, 4.0);
    EXPECT_EQ(i->high, 4.0);
    EXPECT_EQ(i->explain, 600);
    vlx_add_var_query("s", 700);
    EXPECT_EQ(vlx_get_variable("s")->ask, 700);
    EXPECT_EQ(vlx_get_variable("s")->low, -1.0);
}

TEST_F(TablesTest, MenuHoldsDistinctItemsInOrderOfFirstUse) {
    declare_all();
    vlx_add_variables(LOCAL, STRING, names({"t"}));
    for (const char *item : {"oak", "pine", "oak", "ash", "pine"})
        vlx_add_to_menu_list("s", item);
    for (const char *item : {"ash", "elm", "oak", "elm"})
        vlx_add_to_menu_list("t", item);
    auto menu_of = [](const char *var) {
        std::vector<std::string> menu;
        for (const offset_list_type &m : menu_strings(*vlx_get_variable(var)))
            menu.push_back(vlx_read_string(m.offset));
        return menu;
    };
    EXPECT_EQ(menu_of("s"), (std::vector<std::string>{"oak", "pine", "ash"}));
    // An item of another variable's menu is still new to this one.
    EXPECT_EQ(menu_of("t"), (std::vector<std::string>{"ash", "elm", "oak"}));
}

TEST_F(TablesTest, DisplaysAreNumberedByFirstUse) {
    declare_all();
    vlx_add_disp_name("B");
    vlx_add_disp_name("A");
    vlx_add_disp_name("B");
    vlx_add_disp_offset("A", 900, names({"d", "i", "d"}));
    vlx_add_disp_offset("B", 950, nullptr);
    vlx_op_display("A");
    EXPECT_EQ(cs.displays.size(), 2u);
    const display_list_type *a = vlx_get_display("A");
    EXPECT_EQ(vlx_get_display("B")->num, 0);
    EXPECT_EQ(a->num, 1);
    EXPECT_EQ(a->offset, 900);
    EXPECT_EQ(vlx_read_string(a->name_offset), "A");
    std::vector<int> nums;
    for (const int_list_type &n : a->first_varnum)
        nums.push_back(n.num);
    EXPECT_EQ(nums, (std::vector<int>{3, 2, 3}));
    EXPECT_EQ(disassembly(), "0: OP_DISPLAY 1 (`A`)\n");
    vlx_check_undef_disp();
    EXPECT_EQ(messages(), "");
}

TEST_F(TablesTest, RulesRecordTheirPartsAndCrossReferences) {
    declare_all();
    vlx_add_rule_name("first");
    EXPECT_EQ(cs.rule_ptr, &cs.rule);
    vlx_add_rule_startline("first", 8);
    vlx_add_antc()->IP_pos = 11;
    antc_type *a2 = vlx_add_antc();
    a2->IP_pos = 22;
    EXPECT_EQ(cs.antc_ptr, a2);
    vlx_add_tcons();
    vlx_add_econs();
    vlx_add_econs();
    vlx_add_rule_antclist(vlx_get_variable("i"));
    vlx_rule_has_this_antc_var("i");
    vlx_add_rule_conslist(vlx_get_variable("b"), 60);
    vlx_add_rule_conslist(vlx_get_variable("b"), 90);
    ++cs.vlx_numrules;
    vlx_add_rule_name("second");
    vlx_rule_has_this_antc_var("i");
    auto *read_list = names({"b", "d", "undeclared"});
    vlx_rule_has_these_cons_vars(read_list);
    vlx_free_string_list(read_list);

    const std::vector<rule_list_type> rules = vlx_compiled_rules();
    ASSERT_EQ(rules.size(), 2u);
    const rule_list_type *r = &rules[0];
    EXPECT_EQ(vlx_read_string(r->name_offset), "first");
    EXPECT_TRUE(vlx_rule_named("first"));
    EXPECT_EQ(r->startline, 7);
    EXPECT_EQ((std::vector<int>{r->no_antc, r->no_tcons, r->no_econs}), (std::vector<int>{2, 1, 2}));
    ASSERT_EQ(r->first_antc.size(), 2u);
    EXPECT_EQ((std::vector<int>{r->first_antc[0].IP_pos, r->first_antc[1].IP_pos}),
              (std::vector<int>{11, 22}));
    EXPECT_EQ(vlx_read_string(rules[1].name_offset), "second");
    EXPECT_EQ(&cs.rule, cs.rule_ptr);

    std::vector<int> tests;
    for (const antc_list_type &e : testing_rules(*vlx_get_variable("i")))
        tests.push_back(e.rule_no);
    EXPECT_EQ(tests, (std::vector<int>{0, 1}));
    std::vector<std::pair<int, int>> concl;
    for (const cons_list_type &e : concluding_rules(*vlx_get_variable("b")))
        concl.emplace_back(e.rule_no, e.confidence);
    EXPECT_EQ(concl, (std::vector<std::pair<int, int>>{{0, 60}, {1, 100}}));
    ASSERT_EQ(concluding_rules(*vlx_get_variable("d")).size(), 1u);
    EXPECT_EQ(concluding_rules(*vlx_get_variable("d"))[0].rule_no, 1);
    EXPECT_EQ(listing(), "Rule `first`\nRule `second`\n");
}

TEST_F(TablesTest, LoadListHoldsEachRuleBaseOnceNewestFirst) {
    vlx_op_load("beams");
    vlx_op_load("roofs");
    vlx_op_load("beams");
    EXPECT_EQ(cs.rulebases, (std::vector<std::string>{"beams.rbs", "roofs.rbs"}));
    EXPECT_EQ(disassembly(), "0: OP_LOAD 4 (`beams`)\n5: OP_LOAD 10 (`roofs`)\n10: OP_LOAD 4 (`beams`)\n");
    vlx_write_chained_rb();
    std::fflush(cs.file);
    EXPECT_EQ(dir.read("t.rbs").substr(static_cast<std::size_t>(cs.extern_symbol_offset)),
              "roofs.rbs\nbeams.rbs\n");
}

TEST_F(TablesTest, StringTableStoresEachTextOnceAfterTheTitle) {
    EXPECT_EQ(vlx_write_string("alpha"), 4);
    EXPECT_EQ(vlx_write_string("beta"), 10);
    EXPECT_EQ(vlx_write_string("alpha"), 4);
    EXPECT_EQ(vlx_read_string(10), "beta");
    EXPECT_EQ(vlx_write_string("gamma"), 15);
    std::fflush(cs.file);
    EXPECT_EQ(dir.read("t.rbs").substr(24), std::string("pre\0alpha\0beta\0gamma\0", 21));
}

TEST_F(TablesTest, ResetEmptiesEveryTable) {
    declare_all();
    vlx_add_disp_name("x");
    vlx_add_rule_name("r");
    vlx_add_antc();
    vlx_add_to_else_list(1);
    vlx_add_to_next_and_list(2);
    vlx_op_stop();
    vlx_op_load("other");
    vlx_add_to_menu_list("s", "item");
    vlx_op_end_rule();
    cs.vlx_confidence = 1;
    cs.stmt_flag = 1;
    cs.wrt_flag = 1;
    cs.errors = 2;
    cs.vlx_outfile = "t.rbs";
    cs.reset();
    EXPECT_EQ((std::vector<int>{cs.vlx_confidence, cs.vlx_threshold, cs.stmt_flag, cs.wrt_flag,
                                cs.errors, cs.yynerrs, cs.dbg_flag}),
              (std::vector<int>{-1, -1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cs.vlx_outfile, "");
    EXPECT_EQ(cs.yyerrfp, stdout);
    EXPECT_TRUE(cs.variables.empty());
    EXPECT_TRUE(cs.displays.empty());
    EXPECT_TRUE(cs.finished_rules.empty());
    EXPECT_TRUE(vlx_compiled_rules().empty());
    EXPECT_TRUE(cs.rulebases.empty());
    EXPECT_TRUE(cs.rulebase_names.empty());
    EXPECT_TRUE(cs.menu_entries.empty());
    EXPECT_EQ(cs.output_pos, -1);
    EXPECT_EQ(vlx_get_variable("b"), nullptr);
    EXPECT_EQ(vlx_get_display("x"), nullptr);
    EXPECT_FALSE(vlx_rule_named("r"));
    EXPECT_EQ(cs.rule_ptr, nullptr);
    EXPECT_EQ(cs.antc_ptr, nullptr);
    EXPECT_TRUE(cs.else_list.empty());
    EXPECT_TRUE(cs.next_and_list.empty());
    EXPECT_EQ((std::vector<int>{cs.vlx_numrules, cs.skip_jump, cs.vlx_this_rule_offset, vlx_code_position()}),
              (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(cs.first_strptr.empty());
    EXPECT_EQ(get_string_from_table("pre"), -1);
    EXPECT_EQ((std::vector<std::FILE *>{cs.file, cs.asmf, cs.codef}),
              (std::vector<std::FILE *>{nullptr, nullptr, nullptr}));
}

} // namespace

namespace {

// Saved token texts stay in place, each whole, over many blocks and beside
// texts too long to share one.
TEST(TextPool, TextsStayInPlaceAndWhole) {
    vlx::text_pool pool;
    std::vector<std::pair<const char *, std::string>> saved;
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 997 == 0 ? std::string(5000 + i, 'x') : "N" + std::to_string(i);
        saved.emplace_back(pool.save(text.data(), text.size()), text);
    }
    std::string first(8000, 'y');
    vlx::text_pool alone; // a long text first, then short ones
    const char *long_text = alone.save(first.data(), first.size());
    const char *short_text = alone.save("AB", 1);
    for (const auto &[at, text] : saved)
        ASSERT_EQ(std::string(at), text);
    EXPECT_EQ(std::string(long_text), first);
    EXPECT_EQ(std::string(short_text), "A");
}

} // namespace

// The records the grammar builds, in-process, from the gear box fixture and
// from small sources: kinds, values, rules, constraints, functions and the
// links of their statements.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mld.h"
#include "mld_codes.h"
#include "mld_model.h"
#include "mld_scan.h"
#include "synth_support.h"

namespace {

using namespace mld;

// Parses a decomposition (and a precondition file) in the session.
int parse(synthtest::mld_session &s, const std::string &dec, const std::string &pre = "") {
    s.write("d", dec);
    io.fp_dec = std::fopen(s.path("d").c_str(), "r");
    if (!pre.empty()) {
        s.write("p", pre);
        ss.precond_file_name = s.path("p");
    }
    return synthtest::status_of([] { mld_yyparse(); });
}

std::vector<std::string> value_names(const attr_type *a) {
    std::vector<std::string> v;
    for (const value_type *x = a->first_value; x != nullptr; x = x->next_value)
        v.push_back(x->name);
    return v;
}

std::string fixture(const std::string &name) { return testsupport::read_file(std::string(FIXTURE_DIR) + "/" + name); }

TEST(MldGrammarModel, TheGearBox) {
    synthtest::mld_session s;
    ASSERT_EQ(parse(s, fixture("gear.dec"), fixture("gear.pre")), -1) << s.messages();

    system_type *gearbox = ms.first_system;
    ASSERT_EQ(gearbox->name, "gearbox");
    attr_type *kind = gearbox->first_attr;
    EXPECT_EQ(kind->type, T_ONE_OF);
    EXPECT_EQ(value_names(kind), (std::vector<std::string>{"spur", "helical"}));
    EXPECT_EQ(kind->first_value->type, T_STRING);
    EXPECT_EQ(kind->first_value->value.String, "spur");
    EXPECT_EQ(kind->first_value->max_counter, 1);
    attr_type *st = kind->next_attr;
    EXPECT_EQ(st->type, T_SYSTEM);
    EXPECT_EQ(st->first_value->value.System, gearbox->next_system);
    attr_type *oil = st->next_attr; // lube was deactivated
    EXPECT_EQ(oil->type, T_ONE_OF);
    EXPECT_EQ(oil->first_value->type, T_STRING);
    EXPECT_EQ(oil->first_value->value.String, "lube");
    EXPECT_EQ(gearbox->next_system->next_system->preset_flag, 0);
    attr_type *n = oil->next_attr;
    EXPECT_EQ(n->type, T_EXPRESSION);
    EXPECT_EQ(n->first_value->name, "n");
    EXPECT_EQ(n->first_value->value.expr_offset, 0);

    rule_type *repeat = gearbox->first_rule;
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->order_list, nullptr);
    EXPECT_EQ(repeat->first_antc, nullptr);
    EXPECT_EQ(repeat->result, R_TRUE);
    EXPECT_EQ(repeat->action.indexname, "i");
    EXPECT_EQ(repeat->action.sysname, "stage");
    EXPECT_EQ(repeat->action.start, 16);
    EXPECT_EQ(repeat->action.end, 20);
    ASSERT_NE(mld_get_index("i"), nullptr);

    system_type *stage = gearbox->next_system;
    attr_type *v = stage->first_attr->next_attr;
    EXPECT_EQ(v->type, T_PROGRAM);
    ASSERT_NE(v->first_value->value.Program, nullptr);
    EXPECT_EQ(v->first_value->value.Program->name, "velkor");
    EXPECT_EQ(v->first_value->value.Program->first_arg->expr_offset, 24);
    EXPECT_EQ(v->first_value->value.Program->first_arg->next_arg->expr_offset, 32);
    attr_type *r = v->next_attr;
    EXPECT_EQ(r->type, T_PROCEDURE);
    EXPECT_EQ(r->first_value->value.Procedure->name, "ratio");
    rule_type *resched = stage->first_rule;
    ASSERT_NE(resched->order_list, nullptr);
    EXPECT_EQ(resched->order_list->name, "r");
    antc_type *c1 = resched->first_antc;
    EXPECT_EQ(c1->opcode, REL_EQ);
    EXPECT_EQ(c1->expr1, 50);
    EXPECT_EQ(c1->expr2, 58);
    EXPECT_EQ(c1->next_antc->opcode, REL_GT);

    constr_type *teeth = stage->first_attr->first_constraint;
    ASSERT_NE(teeth, nullptr);
    EXPECT_EQ(teeth->opcode, REL_GT);
    EXPECT_EQ(teeth->expr_offset, 70);
    EXPECT_EQ(teeth->next_constr->opcode, REL_LT); // from the trailing constraints
    EXPECT_EQ(teeth->next_constr->expr_offset, 172);

    ASSERT_NE(ms.first_meta_constraint, nullptr);
    EXPECT_EQ(ms.first_meta_constraint->no, 1);
    EXPECT_EQ(ms.first_meta_constraint->first_antc->expr1, 74);
    EXPECT_EQ(ms.first_meta_constraint->first_cond->expr1, 96);

    EXPECT_EQ(mld_get_proc("ratio")->type, PROC_OF_ATTRIBUTE);
    EXPECT_EQ(mld_get_proc("check")->type, PROC_CONSTRAINING);
    EXPECT_EQ(mld_get_proc("ratio")->chk_flag, 1);

    EXPECT_EQ(mld_get_globvar("x")->value.Int, -3);
    EXPECT_EQ(mld_get_globvar("y")->value.Double, 2.5);
    EXPECT_EQ(mld_get_globvar("z")->value.String, "steel");
    EXPECT_EQ(mld_get_globvar("w")->value.Int, 7);

    func_list_type *ratio = ms.first_procedure;
    ASSERT_EQ(ratio->name, "ratio");
    EXPECT_EQ(ratio->args_ptr->name, "b"); // last parameter first
    EXPECT_EQ(ratio->args_ptr->next_string->name, "a");
    ei_var_list_type *var = ratio->first_var;
    EXPECT_EQ(var->name, "b");
    EXPECT_EQ(var->type, T_DOUBLE);
    EXPECT_EQ(var->arg_flag, 1);
    EXPECT_EQ(var->next_var->name, "a");
    EXPECT_EQ(var->next_var->type, T_INTEGER);
    EXPECT_EQ(var->next_var->next_var->name, "k");
    EXPECT_EQ(var->next_var->next_var->arg_flag, 0);
    EXPECT_EQ(var->next_var->next_var->flag, -1);

    // k = 0; WHILE { k = k + 1; IF { BREAK; } CONTINUE; } b = ...; RETURN
    stmt_list_type *assign = ratio->first_stmt;
    stmt_list_type *loop = assign->next_stmt;
    stmt_list_type *after = loop->next_stmt;
    ASSERT_EQ(loop->type, S_WHILE);
    EXPECT_EQ(assign->next_action_stmt, loop);
    stmt_list_type *inc = loop->action.whl_ptr->do_stmt;
    stmt_list_type *cond = inc->next_stmt;
    stmt_list_type *cont = cond->next_stmt;
    ASSERT_EQ(cond->type, S_IF);
    ASSERT_EQ(cont->type, S_CONTINUE);
    EXPECT_EQ(cont->action.cont_ptr->cont_stmt, loop);
    stmt_list_type *brk = cond->action.if_ptr->if_stmt;
    ASSERT_EQ(brk->type, S_BREAK);
    EXPECT_EQ(brk->action.brk_ptr->brk_stmt, after);
    EXPECT_EQ(after->type, S_ASSIGNMENT);
    EXPECT_EQ(after->action.assg_ptr->name, "b");
    EXPECT_EQ(after->action.assg_ptr->expr, 138);
    EXPECT_EQ(after->next_stmt->type, S_RETURN);
    EXPECT_EQ(after->next_stmt->next_action_stmt, nullptr);
    EXPECT_EQ(ratio->next_fn->name, "check");
}

TEST(MldGrammarModel, BlockEndsGoOnAfterTheirBlock) {
    synthtest::mld_session s;
    std::string dec = "TITLE t\nSYSTEM top\nPROCEDURE f\nDECOMPOSITION\nSYSTEM top\n k PROCEDURE f\nEND_SYSTEM\nEND\n"
                      "f() { INTEGER x; IF (x == 1) { x = 2; } WHILE (x < 3) { x = x + 1; } x = 0; }\n";
    ASSERT_EQ(parse(s, dec), -1) << s.messages();
    stmt_list_type *if_s = ms.first_procedure->first_stmt;
    stmt_list_type *while_s = if_s->next_stmt;
    stmt_list_type *last = while_s->next_stmt;
    EXPECT_EQ(if_s->action.if_ptr->if_stmt->next_action_stmt, while_s); // after the IF
    EXPECT_EQ(while_s->action.whl_ptr->do_stmt->next_action_stmt, while_s); // tested again
    EXPECT_EQ(last->next_action_stmt, nullptr);
}

TEST(MldGrammarModel, OneOfKindsAndSubsystemNames) {
    synthtest::mld_session s;
    std::string dec = "TITLE t\nSYSTEM top, a, b\nDECOMPOSITION\nSYSTEM top\n k ONE_OF a, b\n b SUBSYSTEM b\n"
                      " other SUBSYSTEM a\nEND_SYSTEM\nSYSTEM a\n x ONE_OF p\nEND_SYSTEM\nSYSTEM b\n y ONE_OF q\n"
                      "END_SYSTEM\nEND\n";
    ASSERT_EQ(parse(s, dec), -1) << s.messages();
    attr_type *k = ms.first_system->first_attr;
    EXPECT_EQ(k->type, T_SYSTEM);
    EXPECT_EQ(k->first_value->type, T_SYSTEM);
    EXPECT_EQ(k->next_attr->first_value->name, "b");
    EXPECT_EQ(k->next_attr->next_attr->first_value->name, "a");
}

// A ONE_OF name is stored cut to 50 characters; its text keeps what the
// value's 110-character field holds.
TEST(MldGrammarModel, LongOneOfNames) {
    const std::string n60(60, 'm'), n120(120, 'w');
    synthtest::mld_session s;
    std::string dec = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n k ONE_OF " + n60 + ", " + n120 +
                      "\nEND_SYSTEM\nEND\n";
    ASSERT_EQ(parse(s, dec), -1) << s.messages();
    value_type *v = ms.first_system->first_attr->first_value;
    EXPECT_EQ(v->name, n60.substr(0, 50));
    EXPECT_EQ(v->value.String, n60);
    EXPECT_EQ(v->next_value->name, n120.substr(0, 50));
    EXPECT_EQ(v->next_value->value.String, n120.substr(0, 109));
}

TEST(MldGrammarModel, ExpressionsInPostfixOrder) {
    synthtest::mld_session s;
    std::string dec = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n"
                      " e1 EXPRESSION -x ^ 2 * 3 + SIN(a.b) % 70000\n"
                      " e2 EXPRESSION (1 - 2) - 3.5e1\nEND_SYSTEM\nEND\n";
    ASSERT_EQ(parse(s, dec), -1) << s.messages();
    EXPECT_EQ(s.listing(), "0: OP_VAL x\n3: OP_INT 2\n6: OP_POW\n7: OP_NEG\n8: OP_INT 3\n11: OP_MUL\n"
                           "12: OP_VAL a.b\n17: OP_SIN\n18: OP_INT 4464\n21: OP_MOD\n22: OP_ADD\n23: OP_END\n"
                           "24: OP_INT 1\n27: OP_INT 2\n30: OP_SUB\n31: OP_DOU 35.000000\n40: OP_SUB\n41: OP_END\n");
}

TEST(MldGrammarModel, RandomInputEndsWithAMessage) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 gen(seed);
        std::string bytes(4000, '\0');
        for (char &c : bytes)
            c = static_cast<char>(gen() & 0xFF);
        synthtest::mld_session s;
        EXPECT_EQ(parse(s, "TITLE t\n" + bytes), 1) << seed;
        EXPECT_FALSE(s.messages().empty());
    }
}

} // namespace

// The instruction set: every emitter's bytes and listing line, the table the
// disassembler reads back, and the emitters' own checks.
#include <cstring>
#include <set>

#include "disasm.h"
#include "table_fixture.h"
#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "symtab.h"
#include "vlxytab.hpp"

namespace {

using bytes = std::vector<unsigned char>;

struct emit_case {
    std::uint8_t code;
    std::function<void()> emit;
    bytes expected;
    std::string line;
};

// The string "pre" takes string offsets 0 to 3, so a new text gets offset 4.
std::vector<emit_case> emit_cases() {
    using namespace vlx;
    return {
        {10, [] { vlx_op_var(300); }, {10, 0x2C, 0x01}, "0: OP_VAR 300\n"},
        {11, [] { vlx_op_int(-1); }, {11, 0xFF, 0xFF}, "0: OP_INT -1\n"},
        {12, [] { vlx_op_dou(1.0); }, {12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, "0: OP_DOU 1.000000\n"},
        {13, [] { vlx_op_str("red"); }, {13, 4, 0, 0, 0}, "0: OP_STR 4 (`red`)\n"},
        {14, [] { vlx_op_val(65535); }, {14, 0xFF, 0xFF}, "0: OP_VAL 65535\n"},
        {20, [] { vlx_op_relop("<"); }, {20}, "0: OP_LT\n"},
        {21, [] { vlx_op_relop(">"); }, {21}, "0: OP_GT\n"},
        {22, [] { vlx_op_relop("<="); }, {22}, "0: OP_LE\n"},
        {23, [] { vlx_op_relop(">="); }, {23}, "0: OP_GE\n"},
        {24, [] { vlx_op_relop("!="); }, {24}, "0: OP_NE\n"},
        {25, [] { vlx_op_relop("=="); }, {25}, "0: OP_EQ\n"},
        {26, [] { vlx_op_is(); }, {26}, "0: OP_IS\n"},
        {27, [] { vlx_op_ct(); }, {27}, "0: OP_CT\n"},
        {30, [] { vlx_op_ass(90); }, {30, 90}, "0: OP_ASS 90\n"},
        {31, [] { vlx_op_undef(2); }, {31, 2, 0}, "0: OP_UNDEF 2\n"},
        {40, [] { vlx_op_pow(); }, {40}, "0: OP_POW\n"},
        {41, [] { vlx_op_mul(); }, {41}, "0: OP_MUL\n"},
        {42, [] { vlx_op_div(); }, {42}, "0: OP_DIV\n"},
        {43, [] { vlx_op_add(); }, {43}, "0: OP_ADD\n"},
        {44, [] { vlx_op_sub(); }, {44}, "0: OP_SUB\n"},
        {45, [] { vlx_op_sin(); }, {45}, "0: OP_SIN\n"},
        {46, [] { vlx_op_cos(); }, {46}, "0: OP_COS\n"},
        {47, [] { vlx_op_tan(); }, {47}, "0: OP_TAN\n"},
        {48, [] { vlx_op_abs(); }, {48}, "0: OP_ABS\n"},
        {49, [] { vlx_op_neg(); }, {49}, "0: OP_NEG\n"},
        {60, [] { vlx_op_conf(1); }, {60, 1}, "0: OP_CONF 1\n"},
        {61, [] { vlx_op_thresh(75); }, {61, 75}, "0: OP_THRESH 75\n"},
        {62, [] { vlx_op_chk_conf(40); }, {62, 40}, "0: OP_CHK_CONF 40\n"},
        {63, [] { vlx_op_var_conf(258); }, {63, 2, 1}, "0: OP_VAR_CONF 258\n"},
        {64, [] { vlx_op_is_def(7); }, {64, 7, 0}, "0: OP_IS_DEF 7\n"},
        {65, [] { vlx_op_ask(1); }, {65, 1, 0}, "0: OP_ASK 1\n"},
        {70, [] { vlx_op_false(); }, {70}, "0: OP_FALSE\n"},
        {71, [] { vlx_op_true(); }, {71}, "0: OP_TRUE\n"},
        {72, [] { vlx_op_reverse(); }, {72}, "0: OP_REVERSE\n"},
        {80, [] { vlx_op_if_true(); }, {80, 0xFF, 0xFF, 0xFF, 0xFF},
         "0: OP_IF_TRUE -1 (to be back patched later)\n"},
        {81, [] { vlx_op_if_false(); }, {81, 0xFF, 0xFF, 0xFF, 0xFF},
         "0: OP_IF_FALSE -1 (to be back patched later)\n"},
        {82, [] { vlx_op_end_ant(); }, {82}, "0: OP_END_ANT\n"},
        {90, [] { vlx_op_stop(); }, {90}, "0: OP_STOP\n"},
        {91, [] { vlx_op_restart(); }, {91}, "0: OP_RESTART\n"},
        {92, [] { vlx_op_load("other"); }, {92, 4, 0, 0, 0}, "0: OP_LOAD 4 (`other`)\n"},
        {93, [] { vlx_op_run("dir /w"); }, {93, 4, 0, 0, 0}, "0: OP_RUN `dir /w`(4)\n"},
        {94,
         [] {
             vlx_add_disp_name("first");
             vlx_add_disp_name("result screen");
             vlx_op_display("result screen");
         },
         {94, 1, 0}, "0: OP_DISPLAY 1 (`result screen`)\n"},
        {95, [] { vlx_op_read("data.in"); }, {95, 4, 0, 0, 0}, "0: OP_READ `data.in`(4)\n"},
        {96, [] { vlx_op_write("data.out"); }, {96, 4, 0, 0, 0}, "0: OP_WRITE `data.out`(4)\n"},
        {97, [] { vlx_op_call("sqrt"); }, {97, 4, 0, 0, 0}, "0: OP_CALL `sqrt`(4)\n"},
        {100, [] { vlx_op_end_rule(); }, {100}, "0: OP_END_RULE\n"},
        {101, [] { vlx_op_lnum(513); }, {101, 1, 2}, "0: OP_LNUM 513\n"},
        {105, [] { vlx_op_fdel_fbase(); }, {105}, "0: OP_FDEL_FBASE\n"},
        {106, [] { vlx_op_dbms("angle"); }, {106, 4, 0, 0, 0}, "0: OP_DBMS `angle`(4)\n"},
        {107, [] { vlx_op_show("truss.pic"); }, {107, 4, 0, 0, 0}, "0: OP_SHOW `truss.pic`(4)\n"},
        {110, [] { vlx_op_fcreate_frame(); }, {110}, "0: OP_FCREATE_FRAME\n"},
        {111, [] { vlx_op_fadd_attr(); }, {111}, "0: OP_FADD_ATTR\n"},
        {112, [] { vlx_op_finsert_val(); }, {112}, "0: OP_FINSERT_VAL\n"},
        {113, [] { vlx_op_fdel_frame(); }, {113}, "0: OP_FDEL_FRAME\n"},
        {114, [] { vlx_op_fdel_attr(); }, {114}, "0: OP_FDEL_ATTR\n"},
        {115, [] { vlx_op_fdel_pos(); }, {115}, "0: OP_FDEL_POS\n"},
        {116, [] { vlx_op_fdel_val(); }, {116}, "0: OP_FDEL_VAL\n"},
        {117, [] { vlx_op_fmod_pos(); }, {117}, "0: OP_FMOD_POS\n"},
        {118, [] { vlx_op_fduplicate(); }, {118}, "0: OP_FDUPLICATE\n"},
        {119, [] { vlx_op_frame_get(); }, {119}, "0: OP_FRAME_GET\n"},
        {120, [] { vlx_op_fexist_frame(); }, {120}, "0: OP_FEXIST_FRAME\n"},
        {121, [] { vlx_op_fexist_attr(); }, {121}, "0: OP_FEXIST_ATTR\n"},
        {122, [] { vlx_op_fexist_pos(); }, {122}, "0: OP_FEXIST_POS\n"},
        {123, [] { vlx_op_fexist_fbase(); }, {123}, "0: OP_FEXIST_FBASE\n"},
        {124, [] { vlx_op_fselect_fbase(); }, {124}, "0: OP_FSELECT_FBASE\n"},
        {125, [] { vlx_op_fload_fbase(); }, {125}, "0: OP_FLOAD_FBASE\n"},
        {126, [] { vlx_op_fsave_fbase(); }, {126}, "0: OP_FSAVE_FBASE\n"},
        {127, [] { vlx_op_fcreate_fbase(); }, {127}, "0: OP_FCREATE_FBASE\n"},
    };
}

// Codes of the instruction set, straight from the instruction set's own list.
const std::set<int> ASSIGNED = {10,  11,  12,  13,  14,  20,  21,  22,  23,  24,  25,  26,  27,  30,
                                31,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  60,  61,  62,
                                63,  64,  65,  70,  71,  72,  80,  81,  82,  90,  91,  92,  93,  94,
                                95,  96,  97,  100, 101, 105, 106, 107, 110, 111, 112, 113, 114, 115,
                                116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

// Statement instructions: after them no conditional jump is emitted.
const std::set<int> STATEMENTS = {31,  60,  61,  65,  90,  91,  92,  93,  94,  95,  96,  105, 106,
                                  107, 110, 111, 112, 113, 114, 115, 116, 117, 118, 124, 125, 126,
                                  127};

using tabletest::names;

class OpcodeTest : public tabletest::TableFixture {};

TEST_F(OpcodeTest, EveryEmitterWritesItsBytesAndListingLine) {
    std::set<int> covered;
    for (const auto &c : emit_cases()) {
        SCOPED_TRACE("opcode " + std::to_string(c.code));
        restart();
        c.emit();
        EXPECT_EQ(code(), c.expected);
        EXPECT_EQ(listing(), c.line);
        EXPECT_EQ(disassembly(), c.line);
        EXPECT_EQ(vlx::cs.skip_jump, STATEMENTS.count(c.code) ? 1 : 0);
        const ops::opinfo *info = ops::lookup(c.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->stmt, STATEMENTS.count(c.code) == 1);
        EXPECT_EQ(ops::instruction_size(*info), c.expected.size());
        covered.insert(c.code);
    }
    EXPECT_EQ(covered, ASSIGNED);
}

TEST_F(OpcodeTest, TableHoldsExactlyTheAssignedCodes) {
    std::set<int> in_table;
    for (const auto &info : ops::instruction_table()) {
        EXPECT_EQ(ops::lookup(info.code), &info);
        EXPECT_EQ(ops::listing_line(info, 7, {}).rfind(std::string("7: ") + info.name, 0), 0u)
            << info.name;
        EXPECT_EQ(std::string(info.name).rfind("OP_", 0), 0u);
        EXPECT_NE(std::string(info.effect), "") << info.name;
        in_table.insert(info.code);
    }
    EXPECT_EQ(in_table, ASSIGNED);
    for (int code = -1; code <= 256; ++code) {
        if (!ASSIGNED.count(code)) {
            EXPECT_EQ(ops::lookup(code), nullptr) << code;
        }
    }
}

// Each listing kind's line, for one instruction of that kind: the listing
// forms follow from the kind alone.
TEST_F(OpcodeTest, ListingLinesFollowTheirKind) {
    struct kind_case {
        std::uint8_t code;
        ops::operand value;
        const char *text;
        std::string line;
    };
    const kind_case cases[] = {
        {ops::OP_ADD, {}, "", "12: OP_ADD\n"},
        {ops::OP_INT, {-7, 0}, "", "12: OP_INT -7\n"},
        {ops::OP_DOU, {0, -2.5}, "", "12: OP_DOU -2.500000\n"},
        {ops::OP_LOAD, {9, 0}, "seal", "12: OP_LOAD 9 (`seal`)\n"},
        {ops::OP_SHOW, {9, 0}, "a.pic", "12: OP_SHOW `a.pic`(9)\n"},
        {ops::OP_DISPLAY, {3, 0}, "panel", "12: OP_DISPLAY 3 (`panel`)\n"},
        {ops::OP_IF_FALSE, {40, 0}, "", "12: OP_IF_FALSE -1 (to be back patched later)\n"},
    };
    std::set<ops::listing_kind> kinds;
    for (const auto &c : cases) {
        const ops::opinfo *info = ops::lookup(c.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(ops::listing_line(*info, 12, c.value, c.text), c.line);
        kinds.insert(info->listing);
    }
    EXPECT_EQ(kinds.size(), 7u);
    EXPECT_EQ(ops::dbms_listing_line(ops::dbms_op::LESS_OR_EQUAL, 12), "12: LESS_OR_EQUAL\n");
}

TEST_F(OpcodeTest, ThresholdIsFollowedDirectlyByTheNextInstruction) {
    vlx::vlx_op_thresh(75);
    vlx::vlx_op_int(300);
    EXPECT_EQ(code(), (bytes{0x3D, 0x4B, 11, 0x2C, 0x01}));
    EXPECT_EQ(listing(), "0: OP_THRESH 75\n2: OP_INT 300\n");
}

TEST_F(OpcodeTest, ConfidenceOperandsAreWrittenAsTheirLowByte) {
    vlx::vlx_op_ass(100 - 40);
    vlx::vlx_op_chk_conf(256 + 5);
    EXPECT_EQ(code(), (bytes{30, 60, 62, 5}));
}

TEST_F(OpcodeTest, SameStringOperandGetsTheSameOffset) {
    std::int32_t first = vlx::vlx_op_str("valve");
    std::int32_t again = vlx::vlx_op_str("valve");
    std::int32_t other = vlx::vlx_op_str("valves");
    EXPECT_EQ(first, 4);
    EXPECT_EQ(again, 4);
    EXPECT_EQ(other, 10);
    EXPECT_EQ(disassembly(), "0: OP_STR 4 (`valve`)\n5: OP_STR 4 (`valve`)\n10: OP_STR 10 (`valves`)\n");
}

TEST_F(OpcodeTest, DbmsOperatorsEmitIntCodesWithTheirOwnLines) {
    for (const char *op : {"<", ">", "==", "<=", ">=", "!="})
        vlx::vlx_op_dbms_relop(op);
    vlx::vlx_op_dbms_is();
    EXPECT_EQ(code(), (bytes{11, 2, 0, 11, 3, 0, 11, 4, 0, 11, 5, 0, 11, 6, 0, 11, 7, 0, 11, 4, 0}));
    EXPECT_EQ(listing(), "0: LESS\n3: MORE\n6: EQUAL\n9: LESS_OR_EQUAL\n12: MORE_OR_EQUAL\n"
                         "15: NOT_EQUAL\n18: IS\n");
    EXPECT_EQ(vlx::cs.skip_jump, 0);
}

TEST_F(OpcodeTest, AttributeTypesEmitTheirCodes) {
    for (const char *type : {"FINTEGER", "FDOUBLE", "FSTRING"})
        vlx::vlx_fattr_type(type);
    EXPECT_EQ(code(), (bytes{11, 3, 0, 11, 4, 0, 11, 5, 0}));
    EXPECT_EQ(listing(), "0: OP_INT 3\n3: OP_INT 4\n6: OP_INT 5\n");
}

TEST_F(OpcodeTest, StringListEmitsEveryTextThenTheCount) {
    auto *list = names({"red", "green"});
    vlx::vlx_op_str_list(list);
    vlx::vlx_free_string_list(list);
    EXPECT_EQ(disassembly(), "0: OP_STR 4 (`red`)\n5: OP_STR 8 (`green`)\n10: OP_INT 2\n");
}

TEST_F(OpcodeTest, VariableListEmitsReferencesAndNotesConclusions) {
    vlx::vlx_add_variables(LOCAL, INTEGER, names({"p", "q"}));
    vlx::vlx_add_rule_name("R");
    vlx::cs.vlx_numrules = 3;
    auto *list = names({"q", "p"});
    vlx::vlx_op_var_list(list);
    vlx::vlx_free_string_list(list);
    EXPECT_EQ(disassembly(), "0: OP_VAR 1\n3: OP_VAR 0\n6: OP_INT 2\n");
    for (const char *name : {"p", "q"}) {
        const std::vector<vlx::cons_list_type> c = vlx::concluding_rules(*vlx::vlx_get_variable(name));
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].rule_no, 3);
        EXPECT_EQ(c[0].confidence, 100);
    }
}

TEST_F(OpcodeTest, EndRuleMovesTheNextRuleStart) {
    vlx::vlx_op_lnum(4);
    vlx::vlx_op_end_rule();
    EXPECT_EQ(vlx::cs.vlx_this_rule_offset, 4);
    vlx::vlx_op_end_rule();
    EXPECT_EQ(vlx::cs.vlx_this_rule_offset, 5);
}

struct failing_emit {
    const char *what;
    std::function<void()> emit;
    std::string output;
};

TEST_F(OpcodeTest, EmitterChecksEndTheRun) {
    const std::vector<failing_emit> cases = {
        {"relational operator", [] { vlx::vlx_op_relop("=<"); },
         "[bug]  Invalid relational operator\n"},
        {"DBMS operator", [] { vlx::vlx_op_dbms_relop("="); }, "[bug]  Invalid relational operator\n"},
        {"undeclared in list",
         [] {
             vlx::vlx_add_rule_name("R");
             auto *list = names({"ghost"});
             struct free_after {
                 vlx::string_list_type *l;
                 ~free_after() { vlx::vlx_free_string_list(l); }
             } guard{list};
             vlx::vlx_op_var_list(list);
         },
         "Line 12: [error #1] near \"tok\"  Variable `ghost` has not been declared\n"},
        {"attribute type", [] { vlx::vlx_fattr_type("FBOOLEAN"); },
         "Line 12: [error #1] near \"tok\"  Invalid attribute type `FBOOLEAN`\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        EXPECT_EQ(run(c.emit), 1);
        EXPECT_EQ(messages(), c.output);
        EXPECT_TRUE(code().empty());
    }
}

TEST_F(OpcodeTest, NoListingWithoutDebugFlag) {
    vlx::cs.dbg_flag = 0;
    vlx::vlx_op_lnum(1);
    vlx::vlx_op_dbms_is();
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(code(), (bytes{101, 1, 0, 11, 4, 0}));
}

TEST(Disassembler, StopsAtAnUnassignedOrCutOffInstruction) {
    const unsigned char unknown[] = {71, 15, 71};
    EXPECT_EQ(ops::disassemble(unknown, sizeof unknown, nullptr, nullptr),
              "0: OP_TRUE\n1: bad instruction 15\n");
    const unsigned char cut[] = {10, 1, 0, 13, 1, 0};
    EXPECT_EQ(ops::disassemble(cut, sizeof cut, nullptr, nullptr),
              "0: OP_VAR 1\n3: bad instruction 13\n");
}

} // namespace

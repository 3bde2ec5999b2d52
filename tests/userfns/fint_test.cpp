// The frame instruction executor and CALL in-process, on assembled code
// with the program's services installed: operands of every wrong type, the
// order names are tested in, the argument frame of a call, the screen a
// function runs on, its result types, and texts longer than the frame value
// buffer holds.
#include <gtest/gtest.h>

#include <string>

#include "fint.h"
#include "shell_state.h"
#include "fms.h"
#include "fms_demons.h"
#include "fms_state.h"
#include "fmslow.h"
#include "interp.h"
#include "interp_support.h"
#include "screens.h"
#include "services_host.h"
#include "userfns.h"

using namespace ops;
using interp::hand_base;
using interp::ins;
using testsupport::scratch_dir;

namespace {

// Strings 0 to 6 of every case; the code ends its rule.
hand_base base_with(std::vector<ins> code) {
    hand_base b;
    b.strings = {"wall", "height", "p", "q", "r", std::string(150, 'x'), std::string(250, 'f')};
    b.code = std::move(code);
    b.code.push_back({OP_END_RULE});
    return b;
}

// Runs `code` with the services installed and a fresh frame system.
interp::outcome run(const scratch_dir &dir, std::vector<ins> code) {
    orv::fint_install_services();
    orv::orv_install_userfns();
    return interp::run_code(dir, base_with(std::move(code)));
}

class Executor : public ::testing::Test {
protected:
    void TearDown() override {
        interp::reset_engine();
        orv::fms_state.reset();
        orv::ri_install_services({});
        orv::orv_install_userfns();
    }
    scratch_dir dir;
};

TEST_F(Executor, EveryOperandOfTheWrongTypeEndsTheRun) {
    struct {
        const char *what;
        std::vector<ins> code;
        const char *printed;
    } cases[] = {
        {"a count that is a string", {{OP_STR, 0}, {OP_STR, 0}, {OP_FCREATE_FRAME}}, "IP is 11"},
        {"a name that is a number", {{OP_INT, 3}, {OP_INT, 1}, {OP_FDEL_FRAME}}, "IP is 7"},
        {"a negative count", {{OP_INT, -1}, {OP_FCREATE_FBASE}}, "IP is 4"},
        {"attribute type 6", {{OP_STR, 0}, {OP_STR, 1}, {OP_INT, 1}, {OP_INT, 6}, {OP_FADD_ATTR}}, "IP is 17"},
        {"a position that is a string", {{OP_STR, 0}, {OP_STR, 1}, {OP_STR, 1}, {OP_INT, 1}, {OP_FINSERT_VAL}},
         "IP is 19"},
        {"a value that is a truth", {{OP_STR, 0}, {OP_STR, 1}, {OP_INT, 1}, {OP_TRUE}, {OP_FMOD_POS}}, "IP is 15"},
        {"a frame that is a double", {{OP_DOU, 0, 1.5}, {OP_STR, 1}, {OP_INT, 1}, {OP_FRAME_GET}}, "IP is 18"},
        {"a base name that is a number", {{OP_INT, 1}, {OP_FSELECT_FBASE}}, "IP is 4"},
        {"the frame of FEXIST_ATTR a number", {{OP_INT, 1}, {OP_STR, 1}, {OP_INT, 1}, {OP_FEXIST_ATTR}}, "IP is 12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        interp::outcome o = run(dir, c.code);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.printed, std::string("Frame code generation error\n") + c.printed + "\n");
        interp::reset_engine();
    }
    interp::outcome o = run(dir, {{OP_FEXIST_POS}});
    EXPECT_EQ(o.printed, "OpStack Underflow.\n");
}

TEST_F(Executor, AttributeTypeFourAddsDoubleAttributes) {
    interp::outcome o = run(dir, {{OP_STR, 0}, {OP_STR, 1}, {OP_STR, 2}, {OP_INT, 2}, {OP_INT, 4}, {OP_FADD_ATTR}});
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(orv::ri_state.opstack_pos, 0);
    orv::FMS_FRAME *f = orv::fmslow_chk_frame_exists("wall");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->no_attr(), 2);
    EXPECT_EQ(f->attrs[0]->name, "p"); // the last written is added first
    EXPECT_EQ(f->attrs[1]->name, "height");
    EXPECT_EQ(f->attrs[0]->type, orv::FMS_DOUBLE);
    EXPECT_EQ(f->attrs[1]->type, orv::FMS_DOUBLE);
}

TEST_F(Executor, ExistenceStopsAtTheFirstMissingName) {
    orv::fms_start(orv::fms_policy::orvante);
    struct {
        const char *what;
        std::vector<const char *> frames; // made before the test
        int conf;
    } cases[] = {
        {"all three", {"p", "q", "r"}, 100},
        {"q missing", {"p", "r"}, 0},
        {"r missing", {"p", "q"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An entry below the names stays as it was.
        std::vector<ins> code{{OP_INT, 42}, {OP_STR, 2}, {OP_STR, 3}, {OP_STR, 4}, {OP_INT, 3}, {OP_FEXIST_FRAME}};
        orv::fint_install_services();
        for (const char *f : c.frames)
            orv::fms_create_frame(f);
        interp::outcome o = interp::run_code(dir, base_with(code));
        EXPECT_EQ(o.status, 0) << o.printed;
        ASSERT_EQ(orv::ri_state.opstack_pos, 2);
        EXPECT_EQ(interp::stack_at(0).type, orv::OPS_TRUTH);
        EXPECT_EQ(interp::stack_at(0).data.Int, 1);
        EXPECT_EQ(interp::stack_at(0).conf, c.conf);
        EXPECT_EQ(interp::stack_at(1).data.Int, 42);
        interp::reset_engine();
        orv::fms_state.reset();
    }
    // A count of 0 tests nothing and answers 100.
    interp::outcome o = run(dir, {{OP_INT, 0}, {OP_FEXIST_FBASE}});
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);
    EXPECT_EQ(interp::stack_at(0).conf, 100);
}

TEST_F(Executor, TextsAreCutToTheirLimits) {
    // A 250-character frame name keeps 199 characters, a 150-character
    // value in a String attribute 99; a longer stored value is read back
    // through the 100-byte buffer as 99.
    interp::outcome o = run(dir, {{OP_STR, 6}, {OP_INT, 1}, {OP_FCREATE_FRAME},
                                  {OP_STR, 0}, {OP_STR, 1}, {OP_INT, 1}, {OP_INT, 5}, {OP_FADD_ATTR},
                                  {OP_STR, 0}, {OP_STR, 1}, {OP_INT, 1}, {OP_STR, 5}, {OP_FINSERT_VAL},
                                  {OP_STR, 0}, {OP_STR, 1}, {OP_INT, 1}, {OP_FRAME_GET}});
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(orv::fms_chk_fr_exists(std::string(199, 'f')), 1);
    orv::fms_value_buffer v;
    ASSERT_EQ(orv::fms_get_val("wall", "height", 1, v), orv::FMS_STRING);
    EXPECT_EQ(v.value.String, std::string(99, 'x'));
    orv::fms_modify_pos("wall", "height", orv::fms_string_value(std::string(300, 'y')), 1);
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);
    EXPECT_EQ(interp::stack_at(0).text, std::string(99, 'x'));
    o = interp::run_code(dir, base_with({{OP_STR, 0}, {OP_STR, 1}, {OP_INT, 1}, {OP_FRAME_GET}}));
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);
    EXPECT_EQ(interp::stack_at(0).text, std::string(99, 'y'));
    EXPECT_EQ(orv::ri_state.temp_frm_value.size(), 100u);
}

// ---- CALL ----------------------------------------------------------------

std::int16_t seen_int;
double seen_double;
std::string seen_text;
bool on_system_screen;

int take_three() {
    orv::ORV_unload_args({&seen_int, &seen_double, &seen_text});
    on_system_screen = orv::sh_state.current == orv::sh_state.ext;
    orv::orv_proc_value.Double = seen_double * 2;
    return 4;
}

int answer_seven() { return 7; }

int long_text() {
    std::fill(std::begin(orv::orv_proc_value.String), std::end(orv::orv_proc_value.String), 'z');
    return 5;
}

constexpr orv::ORV_userfn test_rows[] = {
    {"take_three", take_three},
    {"answer_seven", answer_seven},
    {"long_text", long_text},
    {"END_MARKER", nullptr},
};

TEST_F(Executor, CallBuildsTheArgumentFrameAndPushesTheResult) {
    hand_base b = base_with({{OP_INT, 1}, {OP_DOU, 0, 2.0}, {OP_STR, 1}, {OP_INT, 3}, {OP_CALL, 0}});
    b.strings[0] = "take_three";
    orv::fint_install_services();
    orv::ORV_userfn_Rec = test_rows;
    orv::switchto(2);
    interp::outcome o = interp::run_code(dir, b);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(seen_int, 1);
    EXPECT_EQ(seen_double, 2.0);
    EXPECT_EQ(seen_text, "height");
    EXPECT_TRUE(on_system_screen);
    EXPECT_EQ(orv::sh_state.current, orv::sh_state.usr); // the screen shown before
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);
    EXPECT_EQ(interp::stack_at(0).type, orv::OPS_DOUBLE);
    EXPECT_EQ(interp::stack_at(0).data.Double, 4.0);
    EXPECT_EQ(interp::stack_at(0).conf, 100);
    orv::FMS_FRAME *f = orv::fmslow_chk_frame_exists("orvante_sysdata");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->no_attr(), 3);
    // Built from the top of the stack: the last argument's attribute first.
    const char *names[] = {"attr3", "attr2", "attr1"};
    const int types[] = {orv::FMS_STRING, orv::FMS_DOUBLE, orv::FMS_INTEGER};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(f->attrs[k]->name, names[k]);
        EXPECT_EQ(f->attrs[k]->type, types[k]);
        EXPECT_EQ(f->attrs[k]->no_val(), 1);
    }
    // The next call replaces the frame.
    interp::reset_engine();
    orv::fint_install_services();
    hand_base one = base_with({{OP_STR, 5}, {OP_INT, 1}, {OP_CALL, 0}});
    one.strings[0] = "getInstanceName";
    orv::orv_install_userfns();
    o = interp::run_code(dir, one);
    EXPECT_EQ(o.printed, "argument frame orvante_sysdata: 1 arguments, but 2 unloaded\n");
    f = orv::fmslow_chk_frame_exists("orvante_sysdata");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->no_attr(), 1);
    EXPECT_EQ(f->attrs[0]->first_value.front().value.String, std::string(99, 'x')); // cut to 99
}

TEST_F(Executor, CallFailures) {
    struct {
        const char *what;
        const char *function;
        std::vector<ins> code; // before OP_CALL
        const char *printed;
    } cases[] = {
        {"no count on top", "take_three", {{OP_STR, 1}}, "unknown error"},
        {"a truth as an argument", "take_three", {{OP_TRUE}, {OP_INT, 1}}, "unknown error"},
        {"a name not in the table", "Abs", {{OP_INT, 0}}, "user function [Abs] not found"},
        {"the end row's name", "END_MARKER", {{OP_INT, 0}}, "user function [END_MARKER] not found"},
        {"a type code 7", "answer_seven", {{OP_INT, 0}}, "user function did not return valid value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        hand_base b = base_with(c.code);
        b.code.insert(b.code.end() - 1, {OP_CALL, 0});
        b.strings[0] = c.function;
        orv::fint_install_services();
        orv::ORV_userfn_Rec = test_rows;
        interp::outcome o = interp::run_code(dir, b);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.printed, std::string(c.printed) + "\n");
        interp::reset_engine();
    }
}

TEST_F(Executor, ResultTextsAreReadWithinTheirBuffer) {
    hand_base b = base_with({{OP_INT, 0}, {OP_CALL, 0}});
    b.strings[0] = "long_text";
    orv::fint_install_services();
    orv::ORV_userfn_Rec = test_rows;
    interp::outcome o = interp::run_code(dir, b);
    EXPECT_EQ(o.status, 0) << o.printed;
    ASSERT_EQ(orv::ri_state.opstack_pos, 1);
    EXPECT_EQ(interp::stack_at(0).text, std::string(500, 'z'));
    // GetInstanceName of a 99-character name fits 99 characters.
    orv::fms_start(orv::fms_policy::orvante);
    orv::fms_create_frame("orvante_sysdata");
    orv::fms_add_attr("orvante_sysdata", "attr1", orv::FMS_STRING);
    orv::fms_insert_val("orvante_sysdata", "attr1", orv::fms_string_value(std::string(99, 'n')), 1);
    orv::fms_add_attr("orvante_sysdata", "attr2", orv::FMS_INTEGER);
    orv::fms_insert_val("orvante_sysdata", "attr2", orv::fms_int_value(3), 1);
    EXPECT_EQ(orv::GetInstanceName(), 5);
    EXPECT_EQ(std::string(orv::orv_proc_value.String), std::string(99, 'n'));
}

TEST(UserFunctionTable, RowsInOrderEndedByTheMarker) {
    const char *names[] = {"abs", "acos", "asin", "atan", "ceil", "cos", "exp", "fabs", "floor", "fmod",
                           "hypot", "log", "log10", "pow", "sin", "sqrt", "tan", "getInstanceName",
                           "getTerrainFactor", "getEPC", "getPc", "configureTruss", "setupAnalysis",
                           "getChannelSectionForBending", "getTrialSection", "END_MARKER"};
    auto rows = orv::orv_userfn_rows();
    ASSERT_EQ(rows.size(), std::size(names));
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_STREQ(rows[k].name, names[k]);
    EXPECT_EQ(rows.back().func, nullptr);
    orv::orv_install_userfns();
    EXPECT_EQ(orv::orv_get_proc("floor"), orv::Floor);
    EXPECT_EQ(orv::orv_get_proc("Floor"), nullptr);
    EXPECT_EQ(orv::orv_get_proc("END_MARKER"), nullptr);
}

} // namespace

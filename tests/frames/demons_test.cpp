// Demons and argument frames: the parse and class tables, "fms_sysdata"
// built from a demon's arguments, typed unloading; and the moldar policy,
// which never prompts and has no frame bases.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "fms.h"
#include "fms_demons.h"
#include "fmslow.h"
#include "frames_support.h"

using namespace orv;
using framestest::rec;
using framestest::values_of;

namespace {

// Runs under the orvante policy it inherits. Set-up starts a fresh frame state for each test, so
// frames and demons made in one test are gone in the next.
class FrameDemons : public framestest::frames_test {};

// The name is the text before the first '(' and the argument list runs to the last ')', so "f(x)
// tail)" has the single argument "x) tail" and the y of "q(x)y" is dropped. Empty arguments are
// left out: "(a,,b)" gives two. Blanks stay, both in the name "g " and in the argument " a ".
// Without a '(' that has a ')' after it no demon is made, and the result is null.
TEST_F(FrameDemons, ProcedureTextsParse) {
    struct parse_case {
        const char *text;
        bool made;
        const char *name;
        std::vector<std::string> args;
    };
    const parse_case cases[] = {
        {"check(a,,b)", true, "check", {"a", "b"}},
        {"f(x) tail)", true, "f", {"x) tail"}},
        {"f()", true, "f", {}},
        {"f", false, "", {}},
        {"f)(", false, "", {}},
        {"g (, a ,b,)", true, "g ", {" a ", "b"}},
        {"p(wall.height)", true, "p", {"wall.height"}},
        {"q(x)y", true, "q", {"x"}},
    };
    for (const parse_case &c : cases) {
        SCOPED_TRACE(c.text);
        auto d = fmslow_construct_demon(c.text);
        ASSERT_EQ(d != nullptr, c.made);
        if (d) {
            EXPECT_EQ(d->name, c.name);
            EXPECT_EQ(d->first_arg, c.args);
        }
    }
    // A long name is cut and not refused: 150 letters go in and the first 99 are kept.
    std::string long_name(150, 'n');
    EXPECT_EQ(fmslow_construct_demon(long_name + "(a)")->name, std::string(99, 'n'));
}

// The whole text decides the class. A minus counts as a sign only in front, so "1-2" is a string,
// and a leading blank makes " 7" a string as well. A dot between digits makes a Double, while a
// dot in other text, as in "a-b.c", makes a frame reference.
TEST_F(FrameDemons, ArgumentsAreClassed) {
    const std::pair<const char *, int> cases[] = {
        {"-12", FMS_ARG_INTEGER}, {"3.5", FMS_ARG_DOUBLE},        {"1-2", FMS_ARG_STRING},
        {"wall.height", FMS_ARG_FRAME_REF}, {" 7", FMS_ARG_STRING}, {"-0.5", FMS_ARG_DOUBLE},
        {"abc", FMS_ARG_STRING},  {"a-b.c", FMS_ARG_FRAME_REF},
    };
    for (const auto &[text, cls] : cases)
        EXPECT_EQ(fmslow_get_fms_arg_type(text), cls) << text;
    // The argument frames name their attributes in this form, counting from attr1.
    EXPECT_EQ(fmslow_get_attr_name(12), "attr12");
}

// An attribute holds one demon for each slot, so a second IF_ADDED demon takes the place of the
// first instead of joining it.
TEST_F(FrameDemons, SlotsReplaceAndEmpty) {
    fms_add_attr("f", "a", FMS_INTEGER);
    EXPECT_EQ(fms_add_demon("f", "a", IF_ADDED, "one(1)"), 1);
    EXPECT_EQ(fms_add_demon("f", "a", IF_ADDED, "two(2)"), 1);
    FMS_ATTR *a = fmslow_chk_attr_exists(fmslow_chk_frame_exists("f"), "a");
    EXPECT_EQ(a->ifadded->name, "two");
    EXPECT_EQ(a->ifadded->type, IF_ADDED);
    EXPECT_EQ(fms_add_demon("f", "a", 13, "three(3)"), 1);
    // A text without parentheses makes no demon; the call answers -1 and the needed slot is null
    // afterwards.
    EXPECT_EQ(fms_add_demon("f", "a", IF_NEEDED, "nothing"), -1);
    EXPECT_EQ(a->ifneeded, nullptr);
    // The frame exists but has no attribute b. Unlike fms_add_attr, which creates a missing frame,
    // adding a demon creates nothing.
    EXPECT_EQ(fms_add_demon("f", "b", IF_ADDED, "x()"), -1);
    EXPECT_EQ(fms_delete_demon("f", "a", IF_DELETED), 1);
    EXPECT_EQ(fms_delete_demon("f", "a", IF_ADDED), 1);
    EXPECT_EQ(a->ifadded, nullptr);
    EXPECT_EQ(fms_delete_demon("g", "a", IF_ADDED), -1);
}

// The insertion fires the demon, whose arguments are worked out one after another into attr1 to
// attr4 of fms_sysdata. As wall.height has no value yet, the host is asked for one, and the answer
// 4.25 is stored in wall as well as in the argument frame.
TEST_F(FrameDemons, AFrameReferenceBuildsFmsSysdataAskingWhenMissing) {
    fms_add_attr("wall", "height", FMS_DOUBLE);
    fms_add_attr("f", "a", FMS_INTEGER);
    fms_add_demon("f", "a", IF_ADDED, "p(wall.height,-12,3.5,x y)");
    rec.lines = {"4.25"};
    // The answer is 1 although no procedure p can be found: the outcome of the demon does not
    // change the result of the insertion.
    EXPECT_EQ(fms_insert_val("f", "a", fms_int_value(1), 1), 1);
    // Just the reference leads to a prompt; the three literal arguments are taken from the demon's
    // text.
    EXPECT_EQ(rec.output, "Input frame value(DBL): wall.height\n");
    EXPECT_EQ(values_of("wall", "height"), std::vector<std::string>{"4.250000"});
    EXPECT_EQ(values_of("fms_sysdata", "attr1"), std::vector<std::string>{"4.250000"});
    EXPECT_EQ(values_of("fms_sysdata", "attr2"), std::vector<std::string>{"-12"});
    EXPECT_EQ(values_of("fms_sysdata", "attr3"), std::vector<std::string>{"3.500000"});
    EXPECT_EQ(values_of("fms_sysdata", "attr4"), std::vector<std::string>{"x y"});
    double h, d;
    std::int16_t i;
    std::string s;
    // The targets have to follow the argument types in order: Double, Integer, Double, String. An
    // Integer is unloaded into a std::int16_t.
    EXPECT_EQ(FMS_unload_args({&h, &i, &d, &s}), 1);
    EXPECT_EQ(h, 4.25);
    EXPECT_EQ(i, -12);
    EXPECT_EQ(s, "x y");
    EXPECT_EQ(fmslow_activate_demon("f", "a", IF_ADDED), -1); // no procedure of that name
}

TEST_F(FrameDemons, AMissingReferencedFrameLeavesTheArgumentOut) {
    fms_add_attr("f", "a", FMS_INTEGER);
    fms_add_demon("f", "a", IF_ADDED, "p(5,nowhere.x,6)");
    EXPECT_EQ(fms_insert_val("f", "a", fms_int_value(1), 1), 1);
    // Of the three arguments one reaches fms_sysdata, although 5 and 6 are both plain integers.
    EXPECT_EQ(fmslow_chk_frame_exists("fms_sysdata")->no_attr(), 1);
    EXPECT_EQ(fmslow_activate_demon("f", "a", IF_ADDED), -1);
    EXPECT_EQ(fmslow_activate_demon("f", "nope", IF_ADDED), -1);
    // An empty slot is no error, so activating it answers 1, whereas the attribute that does not
    // exist answers -1 above.
    EXPECT_EQ(fmslow_activate_demon("f", "a", IF_DELETED), 1);
}

// orvante_sysdata as the engine builds it for CALL(2, 1.5, "x").
void build_call_frame() {
    // ORV_unload_args reads this frame, while FMS_unload_args reads fms_sysdata. The number in
    // each attribute name is the argument's position, and each attribute holds one value.
    fms_create_frame("orvante_sysdata");
    fms_add_attr("orvante_sysdata", "attr1", FMS_INTEGER);
    fms_insert_val("orvante_sysdata", "attr1", fms_int_value(2), 1);
    fms_add_attr("orvante_sysdata", "attr2", FMS_DOUBLE);
    fms_insert_val("orvante_sysdata", "attr2", fms_double_value(1.5), 1);
    fms_add_attr("orvante_sysdata", "attr3", FMS_STRING);
    fms_insert_val("orvante_sysdata", "attr3", fms_string_value("x"), 1);
}

// The pointer type of each target tells the unloader which kind of value is expected, so the list
// must match the argument frame in count, order and type.
TEST_F(FrameDemons, OrvUnloadArgsCopiesByType) {
    EXPECT_EQ(ORV_unload_args({}), -1); // no argument frame
    build_call_frame();
    std::int16_t i = 0;
    double d = 0;
    std::string s;
    EXPECT_EQ(ORV_unload_args({&i, &d, &s}), 1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(s, "x");
}

// A mismatch is reported through the host's fatal handler. The recording host throws
// fms_exit_request there, which lets the loop go on to the next case.
TEST_F(FrameDemons, AWrongCountOrTypeEndsWithAMessage) {
    build_call_frame();
    std::int16_t i = 0, j = 0;
    double d = 0;
    std::string s;
    struct mismatch {
        const char *what;
        // The lambdas capture nothing, so they convert to this plain function pointer and get
        // their targets as parameters.
        void (*run)(std::int16_t &, std::int16_t &, double &, std::string &);
        const char *message;
    };
    // The last case passes three targets, so the count agrees and the type check speaks: argument
    // 2 holds 1.5, but j is an Integer target.
    const mismatch cases[] = {
        {"too few", [](auto &i, auto &, auto &d, auto &) { ORV_unload_args({&i, &d}); },
         "argument frame orvante_sysdata: 3 arguments, but 2 unloaded"},
        {"too many", [](auto &i, auto &j, auto &d, auto &s) { ORV_unload_args({&i, &d, &s, &j}); },
         "argument frame orvante_sysdata: 3 arguments, but 4 unloaded"},
        {"a Double as an Integer", [](auto &i, auto &j, auto &, auto &s) { ORV_unload_args({&i, &j, &s}); },
         "argument frame orvante_sysdata: argument 2 is a Double, unloaded as an Integer"},
    };
    for (const mismatch &c : cases) {
        SCOPED_TRACE(c.what);
        rec.output.clear();
        // The value 7 differs from the 2 held in attr1, so a copy made before the check would
        // show.
        i = 7;
        try {
            c.run(i, j, d, s);
            ADD_FAILURE() << "no exit";
        } catch (const fms_exit_request &e) {
            EXPECT_EQ(e.status, 1);
        }
        EXPECT_EQ(rec.output, c.message);
        EXPECT_EQ(i, 7); // nothing copied before the check
    }
}

// Removing attr2 leaves a gap in the numbering. The value of attr1 is copied, then the missing
// attr2 ends the work with -1 and no message, although attr3 is still there.
TEST_F(FrameDemons, AMissingArgumentAnswersMinusOneAfterTheEarlierOnes) {
    build_call_frame();
    fms_del_attr("orvante_sysdata", "attr2");
    fms_add_attr("orvante_sysdata", "attr9", FMS_FLOAT);
    std::int16_t i = 0;
    EXPECT_EQ(ORV_unload_args({&i}), -1);
    EXPECT_EQ(i, 2);
    // The Float at attr1 is passed over, so the one target gets the 6 of attr2.
    fms_create_frame("fms_sysdata");
    fms_add_attr("fms_sysdata", "attr1", FMS_FLOAT);
    fms_add_attr("fms_sysdata", "attr2", FMS_INTEGER);
    fms_insert_val("fms_sysdata", "attr2", fms_int_value(6), 1);
    EXPECT_EQ(FMS_unload_args({&i}), 1); // a Float argument takes no target
    EXPECT_EQ(i, 6);
}

// Differs from FrameDemons just in the policy, which the shared set-up asks for through the
// virtual policy().
class MoldarFrames : public framestest::moldar_test {};

// No answers are scripted here, so an attempt to read would throw and would also be counted in
// rec.reads.
TEST_F(MoldarFrames, AMissingValueAnswersMinusOneAndNobodyIsAsked) {
    fms_add_attr("bay", "width", FMS_DOUBLE);
    fms_add_attr("f", "a", FMS_INTEGER);
    fms_add_demon("f", "a", IF_ADDED, "p(bay.width)");
    fms_value_buffer v;
    EXPECT_EQ(fms_get_val("bay", "width", 1, v), -1);
    EXPECT_EQ(fms_insert_val("f", "a", fms_int_value(1), 1), 1);
    // The reference has no value to give, so the argument frame is made but stays empty, and the
    // insertion still answers 1.
    EXPECT_EQ(fmslow_chk_frame_exists("fms_sysdata")->no_attr(), 0);
    EXPECT_EQ(rec.reads, 0);
    EXPECT_EQ(rec.output, "");
    fms_insert_val("bay", "width", fms_double_value(3), 1);
    EXPECT_EQ(fms_get_val("bay", "width", 1, v), FMS_DOUBLE);
    EXPECT_EQ(v.value.Double, 3);
}

// Making or selecting a base answers -1 under this policy. Saving and loading take a path instead
// and work straight on the working frame list.
TEST_F(MoldarFrames, NoBasesAndFilesByPath) {
    EXPECT_EQ(fms_create_framebase("kb"), -1);
    EXPECT_EQ(fms_select_framebase("kb"), -1);
    // The process id keeps test programs that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("frames_moldar_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "dump.fbs").string();
    fms_add_attr("bay", "n", FMS_INTEGER);
    fms_insert_val("bay", "n", fms_int_value(2), 1);
    EXPECT_EQ(fms_save_fr_base(path), 1);
    EXPECT_EQ(fms_save_fr_base((dir / "no" / "such").string()), -1);
    // /dev/full can be opened but every write to it fails for lack of space, so the save has to
    // notice errors after the opening too.
    EXPECT_EQ(fms_save_fr_base("/dev/full"), -1);
    EXPECT_EQ(fms_load_fr_base(path), 1);
    EXPECT_EQ(fms_load_fr_base(path), 1);
    // Loading appends and merges nothing: the bay made here and one from each of the two loads
    // make three.
    EXPECT_EQ(framestest::frame_names(), (std::vector<std::string>{"bay", "bay", "bay"}));
    EXPECT_EQ(fms_load_fr_base((dir / "missing").string()), -1);
    EXPECT_TRUE(fms_state.bases.empty());
    std::filesystem::remove_all(dir);
}

// The text is limited to 99 characters: of the 120 stored here the target gets the first 99.
TEST_F(MoldarFrames, StringArgumentsGoIntoTheCallersBuffer) {
    fms_add_attr("fms_sysdata", "attr1", FMS_STRING);
    fms_insert_val("fms_sysdata", "attr1", fms_string_value(std::string(120, 'q')), 1);
    std::string buffer;
    EXPECT_EQ(FMS_unload_args({&buffer}), 1);
    EXPECT_EQ(buffer, std::string(99, 'q'));
}

} // namespace

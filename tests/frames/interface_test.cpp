// The frame interface: replacement rules, demons fired only after a change
// that succeeded, frame bases and their files, and the missing-value
// dialogue of orvante against the recording host.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "fms.h"
#include "fms_demons.h"
#include "fmslow.h"
#include "frames_support.h"

using namespace orv;
using framestest::frame_names;
using framestest::rec;
using framestest::values_of;

namespace {

// A demon procedure that counts its calls and keeps its first argument.
int calls = 0;
std::int16_t seen = 0;
// The frame system builds fms_sysdata from the demon's text before it calls this, so count(7)
// leaves 7 in seen. The demon texts used with it carry one Integer argument to fit the single
// target.
int counting_demon() {
    ++calls;
    FMS_unload_args({&seen});
    return 0;
}
// Procedures are found by the name in front of the demon's '('. The state keeps a bare pointer
// without a length, so the END_MARKER row has to close the table.
const FMS_userfn counting_table[] = {{"count", counting_demon}, {"END_MARKER", nullptr}};

class FrameInterface : public framestest::frames_test {
protected:
    // The table is set after the base set-up, because fms_start makes a fresh state there.
    void SetUp() override {
        frames_test::SetUp();
        calls = 0;
        fms_state.userfn_table = counting_table;
    }
};

// Creating a frame or attribute that exists already succeeds and replaces it; the old contents are
// lost.
TEST_F(FrameInterface, CreateAndAddReplaceRecordsOfTheSameName) {
    fms_create_frame("a");
    fms_add_attr("a", "x", FMS_INTEGER);
    fms_insert_val("a", "x", fms_int_value(1), 1);
    fms_create_frame("b");
    EXPECT_EQ(fms_create_frame("a"), 1);
    // The new a stands at the end of the list and not in its old place, and its attribute x went
    // with the old record.
    EXPECT_EQ(frame_names(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(fms_chk_attr_exists("a", "x"), -1);

    EXPECT_EQ(fms_add_attr("c", "y", FMS_INTEGER), 1); // creates c
    fms_insert_val("c", "y", fms_int_value(4), 1);
    EXPECT_EQ(fms_add_attr("c", "y", FMS_STRING), 1);
    // The replaced attribute has lost its value 4 and changed its type, but the frame still has
    // one attribute and not two.
    EXPECT_EQ(values_of("c", "y"), std::vector<std::string>{});
    EXPECT_EQ(fmslow_chk_frame_exists("c")->no_attr(), 1);
    EXPECT_EQ(fmslow_chk_attr_exists(fmslow_chk_frame_exists("c"), "y")->type, FMS_STRING);
    // Inserting never makes the missing frame, unlike fms_add_attr above.
    EXPECT_EQ(fms_insert_val("nope", "y", fms_int_value(1), 1), -1);
    EXPECT_EQ(fms_chk_pos_exists("c", "y", 1), -1);
    fms_insert_val("c", "y", fms_string_value("s"), 1);
    // With one value stored, position -3 is accepted like position 1, while position 2 lies past
    // the end.
    EXPECT_EQ(fms_chk_pos_exists("c", "y", -3), 1);
    EXPECT_EQ(fms_chk_pos_exists("c", "y", 2), -1);
    EXPECT_EQ(fms_del_attr("c", "y"), 1);
    EXPECT_EQ(fms_del_attr("c", "y"), -1);
}

// Insertions and modifications fire IF_ADDED, which leaves 7 in seen; deletions of a value fire
// IF_DELETED, which leaves 8. A refused change calls nothing, so both the count and seen stay as
// they were.
TEST_F(FrameInterface, DemonsFireOnlyAfterAChangeThatSucceeded) {
    fms_add_attr("f", "a", FMS_INTEGER);
    ASSERT_EQ(fms_add_demon("f", "a", IF_ADDED, "count(7)"), 1);
    ASSERT_EQ(fms_add_demon("f", "a", IF_DELETED, "count(8)"), 1);
    // The expected calls are a running total over the steps and not a count for one step.
    struct step {
        const char *what;
        int (*run)();
        int result;
        int calls;
        std::int16_t seen;
    };
    // The rows depend on their order. Modify turns the 1 into 2, so deleting the value 9 fails and
    // deleting 2 succeeds, which leaves position 1 empty for the next row. Removing the whole
    // attribute fires no demon, so the total stays at 5.
    const step steps[] = {
        {"insert", [] { return fms_insert_val("f", "a", fms_int_value(1), 1); }, 1, 1, 7},
        {"insert of another type", [] { return fms_insert_val("f", "a", fms_double_value(1), 1); }, -1, 1, 7},
        {"modify", [] { return fms_modify_pos("f", "a", fms_int_value(2), 1); }, 1, 2, 7},
        {"modify past the end", [] { return fms_modify_pos("f", "a", fms_int_value(2), 5); }, -1, 2, 7},
        {"delete by a missing value", [] { return fms_del_value("f", "a", fms_int_value(9)); }, -1, 2, 7},
        {"delete by value", [] { return fms_del_value("f", "a", fms_int_value(2)); }, 1, 3, 8},
        {"delete at an empty position", [] { return fms_del_pos("f", "a", 1); }, -1, 3, 8},
        {"insert again", [] { return fms_insert_val("f", "a", fms_int_value(3), 1); }, 1, 4, 7},
        {"delete at a position", [] { return fms_del_pos("f", "a", 1); }, 1, 5, 8},
        {"delete the attribute", [] { return fms_del_attr("f", "a"); }, 1, 5, 8},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.run(), s.result);
        EXPECT_EQ(calls, s.calls);
        EXPECT_EQ(seen, s.seen);
    }
}

// Selecting a base puts its frames into the working list and keeps those of the base left behind,
// so going from A to B and back brings a1 and a2 back in their order.
TEST_F(FrameInterface, SelectAThenBThenARestoresAsFrames) {
    fms_create_frame("loose");
    ASSERT_EQ(fms_create_framebase("A"), 1);
    ASSERT_EQ(fms_create_framebase("B"), 1);
    EXPECT_EQ(fms_create_framebase("A"), -1);
    EXPECT_EQ(fms_select_framebase("A"), 1);
    // This frame was made while no base was current, so no base holds it and the first selection
    // drops it.
    EXPECT_EQ(fms_chk_fr_exists("loose"), -1);
    fms_create_frame("a1");
    fms_create_frame("a2");
    EXPECT_EQ(fms_select_framebase("B"), 1);
    EXPECT_EQ(frame_names(), std::vector<std::string>{});
    fms_create_frame("b1");
    EXPECT_EQ(fms_select_framebase("A"), 1);
    EXPECT_EQ(frame_names(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(fms_state.fms_active_base, "A");
    // An unknown name is refused, and selecting B afterwards still works as before.
    EXPECT_EQ(fms_select_framebase("C"), -1);
    EXPECT_EQ(fms_select_framebase("B"), 1);
    EXPECT_EQ(frame_names(), std::vector<std::string>{"b1"});
}

// Deleting the current base also empties the working list and clears both the pointer to the base
// and the active name, so that neither refers to a base that is gone.
TEST_F(FrameInterface, DeletingTheCurrentBaseLeavesNoneCurrent) {
    fms_create_framebase("A");
    fms_create_framebase("B");
    fms_select_framebase("B");
    fms_create_frame("b1");
    fms_select_framebase("A");
    fms_create_frame("a1");
    EXPECT_EQ(fms_del_fr_base("B"), 1); // not current: A's list stays
    EXPECT_EQ(frame_names(), std::vector<std::string>{"a1"});
    EXPECT_EQ(fms_del_fr_base("A"), 1);
    EXPECT_EQ(fms_state.fms_curr_base, nullptr);
    EXPECT_EQ(fms_state.fms_active_base, "");
    EXPECT_EQ(frame_names(), std::vector<std::string>{});
    EXPECT_EQ(fms_chk_fr_base_exists("A"), -1);
    EXPECT_EQ(fms_del_fr_base("A"), -1);
    // Frames can be made without a current base; they just stand in the working list.
    fms_create_frame("free");
    EXPECT_EQ(frame_names(), std::vector<std::string>{"free"});
}

// Runs in a scratch folder: bases are saved to files named like them.
class FrameBaseFiles : public FrameInterface {
protected:
    // A base's name doubles as its file name, so the current folder is moved to a scratch one. The
    // old folder is noted before the move, for the tear-down to return to.
    void SetUp() override {
        FrameInterface::SetUp();
        dir = std::filesystem::temp_directory_path() / ("frames_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        // The program leaves the folder before it is removed, so that it does not stay in a folder
        // that no longer exists.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        FrameInterface::TearDown();
    }
    std::filesystem::path dir, old;
};

TEST_F(FrameBaseFiles, SaveAndReloadMovesTheBaseToTheEnd) {
    fms_create_framebase("kb.fbs");
    fms_create_framebase("other");
    fms_select_framebase("kb.fbs");
    fms_add_attr("wall", "height", FMS_DOUBLE);
    fms_insert_val("wall", "height", fms_double_value(2.5), 1);
    fms_select_framebase("other");
    EXPECT_EQ(fms_save_fr_base("kb.fbs"), 1); // not current
    // A 1 announces a further frame, attribute or value and a 0 ends the list. After the name
    // height come the type 2, a 0 for each of the three empty demon slots, the value behind its 1,
    // and three zeros that close the values, the attributes and the frames.
    EXPECT_EQ(framestest::read_file("kb.fbs"), "RFMS\n1\nwall\n1\nheight\n2\n0\n0\n0\n1\n2.500000\n0\n0\n0\n");
    EXPECT_EQ(fms_save_fr_base("none"), -1);
    // A base that does not exist is refused before a file is opened, so no empty file is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists("none"));

    // Loading a name that exists replaces that base and puts it last. Two bases remain, and the
    // current one is still "other" although the list around it changed.
    EXPECT_EQ(fms_load_fr_base("kb.fbs"), 1);
    EXPECT_EQ(fms_state.bases.back().name, "kb.fbs");
    EXPECT_EQ(fms_state.bases.front().name, "other");
    EXPECT_EQ(fms_state.bases.size(), 2u);
    EXPECT_EQ(fms_state.fms_curr_base->name, "other");
    fms_select_framebase("kb.fbs");
    EXPECT_EQ(values_of("wall", "height"), std::vector<std::string>{"2.500000"});

    // The base selected is itself replaced here, so afterwards none is current and its frames have
    // left the working list.
    EXPECT_EQ(fms_load_fr_base("kb.fbs"), 1); // reloading the current base
    EXPECT_EQ(fms_state.fms_curr_base, nullptr);
    EXPECT_EQ(frame_names(), std::vector<std::string>{});
}

// An answer of 1 means that the file was opened, not that its contents were good. A file with the
// wrong magic still makes a base, an empty one, and a truncated file keeps what was read up to the
// cut.
TEST_F(FrameBaseFiles, LoadingAnswersByWhetherTheFileOpens) {
    EXPECT_EQ(fms_load_fr_base("missing.fbs"), -1);
    EXPECT_EQ(fms_chk_fr_base_exists("missing.fbs"), -1);
    framestest::write_file("plain.txt", "hello\n1\nx\n0\n0\n");
    EXPECT_EQ(fms_load_fr_base("plain.txt"), 1);
    EXPECT_EQ(fms_chk_fr_base_exists("plain.txt"), 1);
    EXPECT_TRUE(fms_state.bases.back().frames.empty());
    // The text ends right after 2.5, with no line end and no closing zeros; the value is complete
    // as a token and is kept.
    framestest::write_file("cut.fbs", "RFMS\n1\nwall\n1\nheight\n2\n0\n0\n0\n1\n2.5");
    EXPECT_EQ(fms_load_fr_base("cut.fbs"), 1);
    fms_select_framebase("cut.fbs");
    EXPECT_EQ(values_of("wall", "height"), std::vector<std::string>{"2.500000"});
}

// A failed save must not cost the user the frames in memory, so the working list is compared after
// each failure.
TEST_F(FrameBaseFiles, AnUnwritableSaveAnswersMinusOneWithTheListIntact) {
    std::filesystem::create_directory("dir.fbs"); // a folder cannot be opened for writing
    fms_create_framebase("dir.fbs");
    fms_select_framebase("dir.fbs");
    fms_add_attr("f", "a", FMS_INTEGER);
    fms_insert_val("f", "a", fms_int_value(3), 1);
    EXPECT_EQ(fms_save_fr_base("dir.fbs"), -1);
    EXPECT_EQ(frame_names(), std::vector<std::string>{"f"});
    EXPECT_EQ(values_of("f", "a"), std::vector<std::string>{"3"});
    // A file that opens but cannot take the bytes is no success either.
    fms_create_framebase("/dev/full");
    fms_select_framebase("/dev/full");
    fms_add_attr("g", "a", FMS_INTEGER);
    EXPECT_EQ(fms_save_fr_base("/dev/full"), -1);
    EXPECT_EQ(frame_names(), std::vector<std::string>{"g"});
}

// A missing value is asked for in a form that depends on the attribute's type, stored as if
// inserted, and then returned. The answer of fms_get_val is the type of the value, or -1.
TEST_F(FrameInterface, MissingValuesAreAskedInTheConsultationScreen) {
    fms_add_attr("w", "n", FMS_INTEGER);
    fms_add_attr("w", "h", FMS_DOUBLE);
    fms_add_attr("w", "s", FMS_STRING);
    fms_add_attr("w", "f", FMS_FLOAT);
    fms_add_attr("w", "odd", 7);
    fms_add_demon("w", "h", IF_ADDED, "count(5)");
    rec.integers = {42};
    // The Double takes three of these lines: "abc" and the empty line are refused, each with a
    // beep and a new prompt, and 2.5 is accepted. That makes two beeps and three DBL prompts. The
    // last line answers the String.
    rec.lines = {"abc", "", "2.5", "two words"};
    fms_value_buffer v;
    EXPECT_EQ(fms_get_val("w", "n", 1, v), FMS_INTEGER);
    EXPECT_EQ(v.value.Int, 42);
    EXPECT_EQ(fms_get_val("w", "h", 1, v), FMS_DOUBLE);
    EXPECT_EQ(v.value.Double, 2.5);
    EXPECT_EQ(rec.beeps, 2);
    EXPECT_EQ(calls, 1); // the answer fired IF_ADDED
    fms_insert_val("w", "s", fms_string_value("first"), 1);
    // Position 3 is asked for while one value exists; the answer is appended as the second value,
    // so no gap arises.
    EXPECT_EQ(fms_get_val("w", "s", 3, v), FMS_STRING);
    EXPECT_EQ(v.value.String, "two words");
    EXPECT_EQ(values_of("w", "s"), (std::vector<std::string>{"first", "two words"}));
    // A Float cannot be asked for and answers -1, while the unknown type 7 is answered with its
    // own number. Neither shows a prompt, so the output below has five lines.
    EXPECT_EQ(fms_get_val("w", "f", 1, v), -1);
    EXPECT_EQ(fms_get_val("w", "odd", 1, v), 7);
    EXPECT_EQ(fms_get_val("w", "none", 1, v), -1);
    EXPECT_EQ(rec.output, "Input frame value(INT): w.n\n"
                          "Input frame value(DBL): w.h\n"
                          "Input frame value(DBL): w.h\n"
                          "Input frame value(DBL): w.h\n"
                          "Input frame value(STR): w.s\n");
    EXPECT_EQ(values_of("w", "n"), std::vector<std::string>{"42"});
}

// The exception starts in a demon's procedure, passes out of the insertion that fired it, and ends
// as a fatal message instead of reaching the caller as std::bad_alloc.
TEST_F(FrameInterface, AnAllocationFailureInsideAnOperationSaysMallocFailed) {
    // The return type is written out because a body that only throws would be deduced as void and
    // would not fit the table's function pointer.
    static const FMS_userfn hungry[] = {{"eat", [] () -> int { throw std::bad_alloc(); }},
                                        {"END_MARKER", nullptr}};
    fms_state.userfn_table = hungry;
    fms_add_attr("f", "a", FMS_INTEGER);
    fms_add_demon("f", "a", IF_ADDED, "eat()");
    EXPECT_THROW(fms_insert_val("f", "a", fms_int_value(1), 1), fms_exit_request);
    EXPECT_EQ(rec.output, "Malloc failed");
}

} // namespace

// The environment's variable, settings, display and watch dialogs run
// headless on key scripts over one rule base with a variable of every
// type (fixtures/dialogs/dialogs.rl). Each case compares the screens it
// must show against fixtures/dialogs/<case>.screens, under their
// "=== key N ===" headers.
#include "runprog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const fs::path dialogs_dir = fs::path(FIXTURE_DIR) / "dialogs";

// A choice of the Variables, Settings or Display menu by its hot letter;
// the menus stay open after all but taB spacing.
std::string variables(const std::string &letter) { return "<F10><Right><Enter>" + letter; }
// Settings lies one step to the right of Variables on the menu bar and Display one step further,
// hence the growing number of Right keys. A menu added before them would need another Right in
// each helper.
std::string settings(const std::string &letter) { return "<F10><Right><Right><Enter>" + letter; }
std::string display(const std::string &letter) { return "<F10><Right><Right><Right><Enter>" + letter; }
// One Esc for the pull-down and one for the bar. Scripts leave it out after tab spacing, which
// closes the menus itself, and after function-key shortcuts, which open none.
const std::string close_menus = "<Esc><Esc>";

// Define Variable on `name` with the value lines, then its Press any key.
std::string define(const std::string &name, const std::string &lines) {
    // Each value line must end with a newline. The dialog asks again after a refused value, so
    // only the last line should be one it accepts. For example, COUNT with "7 [90]\n" becomes
    // <F10><Right><Enter>dCOUNT\n7 [90]\n<Space><Esc><Esc>.
    return variables("d") + name + "\n" + lines + "<Space>" + close_menus;
}

// Uses the shortcut Ctrl-F4 instead of the menu, so the Space that dismisses the value is the last
// key needed and no menu is left to close.
std::string show(const std::string &name) { return "<C-F4>" + name + "\n<Space>"; }

struct dialog_case {
    const char *name;
    const char *what;
    // The whole key input of one run. It must end the program itself, which is why each script
    // below finishes with <A-x>; running out of keys fails the check on r.err.
    std::string script;
};

// Cancels the dialog behind each of eight Variables menu letters, then those behind three
// shortcuts. The last Ctrl-F4 gets Enter on an empty name instead of Esc. The caller shows answer
// afterwards to prove that nothing changed.
std::string escapes_at_each_name_prompt() {
    std::string s;
    for (const char *letter : {"c", "h", "v", "o", "d", "u", "e", "s"})
        s += variables(letter) + "<Esc>" + close_menus;
    return s + "<C-F1><Esc><C-F4><Esc><C-F7><Esc><C-F4>\n";
}

// Opens each flag dialog twice on the same variable: y sets the flag, and the second visit
// displays the stored state and leaves it with Esc. That visit therefore ends in three Esc keys,
// one for the dialog and two for the menus. CLEAR is not in the list because the flags case goes
// through its keys separately.
std::string each_flag_set_and_shown() {
    std::string s;
    for (const char *letter : {"h", "v", "o"})
        s += variables(letter) + "answer\ny" + close_menus + variables(letter) + "answer\n<Esc>" + close_menus;
    return s;
}

TEST(Dialogs, EdgeCasesAgainstGoldenScreens) {
    // The golden screens are looked up by their "=== key N ===" header, so a key added to or taken
    // from a script, or from a helper it uses, moves the later screens to other numbers and the
    // golden file must follow.
    const dialog_case cases[] = {
        {"boolean_confidence",
         "TRUE alone and FALSE [50] are invalid input; TRUE [150] stores confidence 100, TRUE [-5] 0",
         define("answer", "TRUE\nFALSE [50]\nTRUE [150]\n") + show("answer") + define("answer", "TRUE [-5]\n") +
             show("answer") + "<A-x>"},
        {"integer_range",
         "COUNT in 1 to 10: 11 [90] is out of range, 7 alone invalid, a long line of digits out of range, "
         "7 [90] taken; FREE, without a range, refuses 70000 (beyond 16 bits) and takes -32768",
         define("COUNT", "11 [90]\n7\n99999999999999999999 [50]\n7 [90]\n") + show("COUNT") +
             define("FREE", "70000 [50]\n-32768 [10]\n") + show("FREE") + "<A-x>"},
        {"string_blank",
         "red [80] keeps the blank before the bracket, in the watch too; red alone and a confidence "
         "beyond an int beep; red[80] stores red",
         define("COLOUR", "red [80]\n") + "<C-F7>COLOUR\n<C-F8>" +
             define("COLOUR", "red\nred[99999999999]\nred[80]\n") + show("COLOUR") + "<C-F7>COLOUR\n<A-x>"},
        {"group", "Show and Define on a GROUP say it is not implemented and change nothing",
         show("PARTS") + variables("d") + "PARTS\n<Space>" + close_menus + show("PARTS") + "<A-x>"},
        {"watches",
         "a wrong name is refused; the fourth watch replaces the third; Del watch frees from the last "
         "slot and a fourth one does nothing; answer, undefined, reads BOOL and ????",
         "<C-F7>nope\n<Space>answer\n<C-F7>COUNT\n<C-F7>SIZE\n<C-F7>COLOUR\n<C-F8><C-F8><C-F8><C-F8><A-x>"},
        {"double_cut",
         "1e999 is out of range; 1e300 is taken, and its confirmation, Show and watch lines are cut to "
         "what their windows hold",
         define("SIZE", "1e999 [50]\n1e300 [50]\n") + show("SIZE") + "<C-F7>SIZE\n<A-x>"},
        {"escape_at_name",
         "Esc at the name prompt of each dialog, and Enter as the first key, removes its windows and "
         "leaves answer as it was: TRUE [CF=70], the CLEAR flag not set",
         define("answer", "TRUE [70]\n") + escapes_at_each_name_prompt() + show("answer") + variables("c") +
             "answer\n<Esc>" + close_menus + "<A-x>"},
        {"flags",
         "the CLEAR flag: other keys are ignored, y sets it, n leaves it, Y removes it; HIDE, "
         "VOLUNTEERABLE and OVERRIDABLE set with y and shown as set",
         variables("c") + "answer\nxy" + close_menus + variables("c") + "answer\nn" + close_menus +
             variables("c") + "answer\nY" + close_menus + variables("c") + "answer\n<Esc>" + close_menus +
             each_flag_set_and_shown() + "<A-x>"},
        {"undefine_expand",
         "Undefine refuses a wrong name and undefines COLOUR silently; Expand on answer, which has no "
         "EXPLAIN text, says so",
         define("COLOUR", "blue [60]\n") + variables("u") + "nope\n<Space>COLOUR\n" + close_menus +
             show("COLOUR") + "<C-F1>nope\n<Space>answer\n<Space><A-x>"},
        {"settings",
         "threshold 101, -5, abc and a long line beep, 0 is taken, an empty line cancels, 100 is taken; "
         "confidence and goal selection toggled (goal selection back off before the run); chain mode x beeps, forward is taken; the status shows "
         "them; tab spacing 2 and 9 beep, 3 redraws the source with tab stops every 3 columns; after the "
         "run the chain mode cannot change and the reloaded rule base has its own settings again",
         settings("t") + "101\n-5\nabc\n99999999999999999999\n0\n" + close_menus + display("s") + "<Esc>" +
             close_menus + settings("t") + "\n" + close_menus + display("s") + "<Esc>" + close_menus +
             settings("t") + "100\n" + close_menus + settings("c") + "<Space>x<Esc>" + close_menus +
             settings("g") + "\n<Space>\n<Esc>" + close_menus + settings("h") + "x\nforward\n" + close_menus +
             display("s") + "<Esc>" + close_menus + settings("g") + "<Space><Esc>" + close_menus + settings("b") +
             "2\n9\n3\n<F9>7\n100\nr" + settings("h") +
             "<Space>" + close_menus + display("s") + "<Esc>" + close_menus + "<A-x>"},
        {"stepped",
         "two watches while stepping: FLAG and answer change at the stops; Status, Goalstack and "
         "Rulelist opened and closed at a stop",
         "<C-F7>FLAG\n<C-F7>answer\n<F7><F7><F7>" + display("s") + "<Esc>" + close_menus + "<C-F3><Esc>" +
             display("r") + "<Esc>" + close_menus + "<F7><F7><F7>r<A-x>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        // Every case builds its own run file in a new folder, so values, flags and settings
        // changed by one script cannot reach the next.
        scratch_dir dir;
        dir.write("dialogs.rl", read_file(dialogs_dir / "dialogs.rl"));
        ASSERT_EQ(run_program({VLX_PATH, "dialogs"}, dir.path()).status, 0);
        ASSERT_EQ(run_program({VLXLINK_PATH, "dialogs"}, dir.path()).status, 0);
        // Without -r orvante starts in the environment, where the menus and dialogs are, and not
        // in run mode.
        auto r = run_program({ORVANTE_PATH}, dir.path(), c.script);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, ""); // ended by the program, not by the script running out
        auto shown = screens_by_header(r.out);
        // Counted before the loop below, whose shown[header] adds an empty entry for any header it
        // does not find.
        EXPECT_EQ(shown.count("=== end ==="), 1u);
        auto golden = screens_by_header(read_file(dialogs_dir / (std::string(c.name) + ".screens")));
        // Starts false when the golden file is empty, so the run is written out in that case as
        // well.
        bool same = !golden.empty();
        EXPECT_FALSE(golden.empty());
        // Only headers present in the golden file are compared, so it may hold a selection of the
        // screens. A header the run never produced compares as an empty screen.
        for (const auto &[header, screen] : golden) {
            EXPECT_EQ(shown[header], screen) << header;
            // Kept beside the EXPECT, which does not stop the loop: all differences are reported
            // before the run is saved.
            same = same && shown[header] == screen;
        }
        if (!same) { // the whole run, to compare by eye
            // An output stream does not create folders, so this has to come first; it does no harm
            // if the folder exists.
            fs::create_directories(fs::path(BUILD_DIR) / "e2e-actual");
            // Takes the golden file's name, so the two can be compared directly, and replaces the
            // output of an earlier failure.
            std::ofstream(fs::path(BUILD_DIR) / "e2e-actual" / (std::string(c.name) + ".screens")) << r.out;
        }
    }
}

} // namespace

// The question, explanation and display templates of a vlx-compiled rule
// base: a TAB in a question or explanation becomes blanks by the cursor's
// column, a TAB in a display stays a character; each pair of percent signs
// in a display takes the next variable of its list.
#include "dialogue_support.h"
#include "shell_state.h"

#include "ask_value.h"
#include "interp.h"
#include "runfile_load.h"
#include "screens.h"
#include "video.h"
#include "window_io.h"

#include <sstream>
#include <vector>

using dialogue::DialogueTest;

namespace {

class Templates : public DialogueTest {
protected:
    static void SetUpTestSuite() { build("tmpl"); }
    static void TearDownTestSuite() { drop_build(); }

    void fresh() {
        TearDown();
        SetUp();
    }

    // The number of the display of that name.
    static unsigned display(const std::string &name) {
        for (unsigned d = 0; d < orv::ri_state.displaylist.size(); ++d)
            if (orv::ri_state.displaylist[d].display_name == name)
                return d;
        ADD_FAILURE() << "no display " << name;
        return 0;
    }

    // Shows display `name`; the exit status of a fatal end, else 0.
    int show(const std::string &name) {
        unsigned d = display(name);
        return run([&] { orv::ri_display_with_format(d, orv::ri_state.displaylist[d].display_offset); });
    }

    static void set_int(const char *name, int value) {
        orv::var_type &v = var(name);
        v.info.intnum.value = static_cast<std::int16_t>(value);
        v.defined = 1;
    }

    // Row y of a screen dump.
    std::string dump_row(int key, int y) const {
        std::istringstream in(screen_at_key(key));
        std::string line;
        for (int i = 0; i <= y && std::getline(in, line); ++i) {
        }
        return line;
    }
};

// "\tA\tat col\t6 1234567\tz" from screen column 2 (counted from 1): 2
// blanks, then at column 5 five, at column 16 none, at column 25 one.
TEST_F(Templates, QuestionTabsFollowTheColumn) {
    ASSERT_EQ(run([] { orv::ri_read_and_display(var("A").ask_loc); }), 0);
    EXPECT_EQ(output_text(), "\n  A     at col6 1234567 z");
}

// A template position past the run file's end ends the program as a read
// past the end does.
TEST_F(Templates, TemplateBeyondTheRunFile) {
    EXPECT_EQ(run([] { orv::ri_read_and_display(1L << 20); }), 1);
    EXPECT_EQ(output_text(), "\nEnd of file reached !");
}

// The question of an asked variable is its template between line ends.
TEST_F(Templates, QuestionOfAnAskedVariable) {
    keys("3\n");
    int r = -1;
    ASSERT_EQ(run([&] { r = orv::ri_ask_variable_value(number("A")); }), 0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(output_text(), "\n\n  A     at col6 1234567 z\n\n3");
}

// The explanation pop-up covers the screen until a key, then leaves no
// trace; its TAB follows the column too ("why" ends at column 5).
TEST_F(Templates, ExplanationPopUp) {
    struct {
        const char *var;
        int row;
        const char *shown;
    } cases[] = {
        {"A", 1, "\u2502why     A"},
        {"B", 12, "\u2502              Sorry! No information available for the variable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.var);
        fresh();
        orv::wprintf(orv::sh_state.woutput, "\nbefore");
        keys("x");
        ASSERT_EQ(run([&] { orv::expand_variable(&var(c.var)); }), 0);
        EXPECT_EQ(dump_row(1, c.row).substr(0, std::string(c.shown).size()), c.shown);
        EXPECT_EQ(dump_row(1, 0).substr(0, 3), "\u250c"); // the frame's corner at (0, 0)
        EXPECT_EQ(output_text(), "\nbefore");
    }
    EXPECT_EQ(pc::get_cell(15, 12).ch, ' ');
}

// Each pair of percent signs is the next variable of the list, by type;
// a GROUP or an undefined variable shows stars; a single "%" and a TAB
// are shown as they are.
TEST_F(Templates, DisplayPlaces) {
    struct {
        const char *display;
        bool second_defined;
        int ok;
        const char *shown;
    } cases[] = {
        {"TWO", true, 1, "\nfirst 1 second 2"},
        {"TWO", false, 1, "\nfirst 1 second *****"},
        {"KINDS", true, 1, "\n (TRUE) | 1.500000 | text | ***** | 1"},
        {"KINDS", true, 0, "\n (FALSE) | 1.500000 | text | ***** | 1"},
        {"RAW", true, 1, "\n50% off\t 1 %"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        fresh();
        set_int("A", 1);
        if (c.second_defined)
            set_int("B", 2);
        orv::var_type &ok = var("OK");
        ok.defined = 1;
        ok.info.bool_val.value = static_cast<std::uint8_t>(c.ok);
        var("X").defined = 1;
        var("X").info.doublenum.value = 1.5;
        var("S").defined = 1;
        var("S").info.single.value = "text";
        var("G").defined = 1;
        orv::append_to_group_var(var("G"), "member", 100);
        ASSERT_EQ(show(c.display), 0);
        EXPECT_EQ(output_text(), c.shown);
    }
}

// More places than variables ends the program after the message.
TEST_F(Templates, DisplayWithTooFewVariables) {
    set_int("A", 7);
    EXPECT_EQ(show("SHORT"), 1);
    EXPECT_EQ(output_text(), "\n 7  and Unknown error while trying to display with formats");
}

// DISPLAY in a rule: the template, then a key is awaited.
TEST_F(Templates, DisplayStatementInARule) {
    set_int("A", 2);
    set_int("B", 3);
    keys(" ");
    int r = -1;
    ASSERT_EQ(run([&] {
                  orv::ri_state.curr_rule_num = 0;
                  orv::ri_state.IP = orv::ri_state.rulelist[0].code_offset;
                  r = orv::ri_execute_code(0);
              }),
              0);
    EXPECT_EQ(r, orv::EXEC_RULE_ENDED);
    EXPECT_NE(screen_at_key(1).find("first 2 second 3"), std::string::npos) << screen_at_key(1);
}

} // namespace

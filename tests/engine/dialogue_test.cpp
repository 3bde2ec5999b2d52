// The consultation dialogue on scripted keys: every type's question with
// its wrong and right answers, "don't know", confidences, the STRING menu,
// GROUP members, volunteering and overriding, seen on the Output window,
// in the variable records and in "infer.log".
#include "dialogue_support.h"
#include "dialogue_state.h"
#include "shell_state.h"
#include "screen_state.h"

#include "ask_value.h"
#include "chain.h"
#include "explain.h"
#include "fms.h"
#include "fms_state.h"
#include "interp.h"
#include "runfile_load.h"
#include "screens.h"
#include "video.h"
#include "window_io.h"

#include <vector>

using dialogue::DialogueTest;

namespace {

class Asking : public DialogueTest {
protected:
    static void SetUpTestSuite() { build("asks"); }
    static void TearDownTestSuite() { drop_build(); }

    // A fresh set-up for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }

    // Asks for `name` on `script`; the result of ri_ask_variable_value.
    int ask(const std::string &name, const std::string &script) {
        keys(script);
        int got = -1;
        EXPECT_EQ(run([&] { got = orv::ri_ask_variable_value(number(name)); }), 0);
        return got;
    }
};

// One question and what it leaves behind.
struct ask_case {
    const char *what;
    const char *var;
    int conf_on;
    const char *keys;
    int result;
    const char *value;      // value text when answered
    const char *transcript; // the Output window afterwards
};

const ask_case ask_cases[] = {
    {"INTEGER out of range, then in range", "SIZE", 0, "11\n10\n", 1, "10 [CF:100]",
     "\n\nHow big is it?\n\n11Invalid input! Out of range. Try again.\n10"},
    {"INTEGER with one bound unset takes any number", "LOOSE", 0, "500\n", 1, "500 [CF:100]",
     "\n\nAny number\n\n500"},
    {"INTEGER beyond 16 bits is refused, not wrapped", "COUNT", 0, "65636\n-32769\n-32768\n", 1,
     "-32768 [CF:100]", "\nCOUNT ? 65636Enter an integer\n -32769Enter an integer\n -32768"},
    {"INTEGER with a confidence", "COUNT", 1, "7\n150\n80\n", 1, "7 [CF:80]",
     "\nCOUNT ? 7\nConfidence ? 15080"},
    {"a confidence beyond 16 bits is refused, not wrapped to 100", "COUNT", 1, "7\n65636\n90\n", 1,
     "7 [CF:90]", "\nCOUNT ? 7\nConfidence ? 65636Enter an integer\n 90"},
    {"BOOLEAN t, other lines ignored", "DRY", 0, "x\n\nT\n", 1, "True [CF:100]",
     "\nDRY ?  True or False (t/f) ? xT"},
    {"BOOLEAN f without confidence keeps its truth 0", "DRY", 0, "f\n", 1, "True [CF:0]",
     "\nDRY ?  True or False (t/f) ? f"},
    {"BOOLEAN t with confidence 0", "DRY", 1, "t\n0\n", 1, "True [CF:0]",
     "\nDRY ?  True or False (t/f) ? t\nConfidence ? 0"},
    {"BOOLEAN f with confidence 30 gets 70", "DRY", 1, "f\n30\n", 1, "True [CF:70]",
     "\nDRY ?  True or False (t/f) ? f\nConfidence ? 30"},
    {"DOUBLE: text, empty, out of range and NaN beep, then a number", "RATIO", 0,
     "abc\n\n3\nnan\n1.25x\n", 1, "1.250000 [CF:100]", "\n\nRatio\n\nabc3nan1.25x"},
    {"STRING typed, an empty line asks again", "NOTE", 1, "\nsome text\n55\n", 1,
     "some text [CF:55]", "\nNOTE ? some text\nConfidence ? 55"},
    {"STRING menu, second item", "COLOUR", 0, "<Down>\n", 1, "DARK BLUE [CF:100]",
     "\nCOLOUR ? DARK BLUE"},
    {"STRING menu left with Esc, then a typed text", "COLOUR", 0, "<Esc>green paint\n", 1,
     "green paint [CF:100]", "\nCOLOUR ? green paint"},
    {"GROUP of three lines, duplicates kept", "TAGS", 0, "a\nb\na\n\n", 1,
     "a [CF:100],b [CF:100],a [CF:100]",
     "\nTAGS ? a\nYou can enter multiple values\nTerminate input with empty <RETURN>\n\nb\n\na"},
    {"GROUP: an empty first line asks again", "TAGS", 0, "\nonly\n\n", 1, "only [CF:100]",
     "\nTAGS ? only\nYou can enter multiple values\nTerminate input with empty <RETURN>"},
    {"GROUP with confidences, ended by Esc", "TAGS", 1, "a\n80\nb\n60\n<Esc>", 1,
     "a [CF:80],b [CF:60]",
     "\nTAGS ? a\nConfidence ? 80\nYou can enter multiple values\nTerminate input with empty "
     "<RETURN>\n\nb\nConfidence ? 60"},
    {"don't know", "SIZE", 0, "//\n", 0, nullptr, "\n\nHow big is it?\n\nDON'T KNOW"},
    {"don't know a GROUP", "TAGS", 0, "//\n", 0, nullptr, "\nTAGS ? DON'T KNOW"},
};

TEST_F(Asking, EveryTypeOnScriptedKeys) {
    for (const ask_case &c : ask_cases) {
        SCOPED_TRACE(c.what);
        fresh();
        orv::ri_state.conf_on = static_cast<std::uint8_t>(c.conf_on);
        EXPECT_EQ(ask(c.var, c.keys), c.result);
        EXPECT_EQ(output_text(), c.transcript);
        const orv::var_type &v = var(c.var);
        if (c.result == 1) {
            EXPECT_EQ(v.defined, 1);
            EXPECT_EQ(v.explain_flag, orv::EXPLAIN_GIVEN);
            EXPECT_EQ(v.ignorant_flag, 0);
            EXPECT_STREQ(orv::ri_get_variable_value(number(c.var)), c.value);
            EXPECT_EQ(trace(), std::string("USER INPUT: ") + c.var + " = " + c.value + "\n");
        } else {
            EXPECT_EQ(v.defined, 0);
            EXPECT_EQ(v.ignorant_flag, 1);
            EXPECT_EQ(trace(), "");
        }
    }
}

// Once the user did not know, the variable is never asked again: nothing
// is printed and no key is read.
TEST_F(Asking, DontKnowIsNeverAskedAgain) {
    ASSERT_EQ(ask("COUNT", "//\n"), 0);
    std::string after = output_text();
    EXPECT_EQ(ask("COUNT", ""), 0);
    EXPECT_EQ(output_text(), after);
    EXPECT_EQ(var("COUNT").ignorant_flag, 1);
}

// The same through backward chaining: both rules for DRY need LOOSE, the
// question shows once and the goal fails.
TEST_F(Asking, DontKnowInBackwardChaining) {
    keys("//\n");
    int r = -1;
    ASSERT_EQ(run([&] { r = orv::ri_backward_chain(number("DRY")); }), 0);
    EXPECT_EQ(r, orv::CHAIN_FAILED);
    EXPECT_EQ(output_text(), "\n\nAny number\n\nDON'T KNOW");
    EXPECT_EQ(var("LOOSE").ignorant_flag, 1);
}

// The menu: two rows of the two menu strings in the order first used,
// centred, as wide as the longer one plus the frame, in inverse colours;
// the choice echoed in reverse video, the menu gone afterwards.
TEST_F(Asking, StringMenuOnTheScreen) {
    ASSERT_EQ(ask("COLOUR", "\n"), 1);
    std::istringstream menu(screen_at_key(1));
    std::vector<std::string> rows;
    for (std::string line; std::getline(menu, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    // Width 9 + 2 = 11 at column (80 - 11) / 2 = 34, rows 10 to 13.
    EXPECT_NE(rows[11].find("\u2502RED      \u2502"), std::string::npos) << rows[11];
    EXPECT_NE(rows[12].find("\u2502DARK BLUE\u2502"), std::string::npos) << rows[12];
    EXPECT_EQ(var("COLOUR").info.single.value, "RED");
    // "\nCOLOUR ? " leaves the cursor at inner column 9: the echo is there.
    EXPECT_EQ(pc::get_cell(1 + 9, 2).ch, 'R');
    EXPECT_EQ(pc::get_cell(1 + 9, 2).attr, 0x70);
    EXPECT_EQ(pc::get_cell(34, 11).ch, ' '); // the menu is gone
}

// A menu string is shown in at most 50 columns; the value chosen is the
// whole string.
TEST_F(Asking, LongMenuStringIsCutOnlyOnTheScreen) {
    const std::string item =
        "A VERY LONG FINISH NAME THAT RUNS FAR PAST FIFTY UP TO SIXTY CHARACTERS";
    ASSERT_EQ(ask("FINISH", "\n"), 1);
    EXPECT_EQ(var("FINISH").info.single.value, item);
    std::istringstream menu(screen_at_key(1));
    std::vector<std::string> rows;
    for (std::string line; std::getline(menu, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    // 52 columns wide at column 14 over the Output window: the frame, 50
    // characters, the frame.
    const std::string side = "\u2502" + std::string(13, ' ');
    EXPECT_EQ(rows[11],
              side + "\u2502" + item.substr(0, 50) + "\u2502" + std::string(13, ' ') + "\u2502");
}

// The echo of the choice lies where the menu was (columns 34 to 44 of
// rows 10 to 13): it is written after the menu went, so it stays.
TEST_F(Asking, StringMenuEchoUnderTheMenu) {
    orv::wprintf(orv::sh_state.woutput, "\n\n\n\n\n\n\n\n\n");
    ASSERT_EQ(ask("COLOUR OF THE OUTER WALL PAINT", "<Down>\n"), 1);
    // The question is on screen row 11; the echo from column 34 on.
    EXPECT_EQ(output_text().substr(output_text().rfind('\n') + 1),
              "COLOUR OF THE OUTER WALL PAINT ? DARK BLUE");
    EXPECT_EQ(pc::get_cell(34, 11).ch, 'D');
    EXPECT_EQ(pc::get_cell(34, 11).attr, 0x70);
}

// The integer reader on its own: the characters it takes, the 16-bit
// range, empty lines and "//" with and without allow.
struct integer_case {
    int allow;
    const char *keys;
    int value;
    const char *printed;
    const char *left; // int_value_string afterwards
};

const integer_case integer_cases[] = {
    {1, "-12\n", -12, "\n-12", ""},
    {1, "x1\n7\n", 7, "\nx1Enter an integer\n 7", ""},
    {1, "12-\n--3\n3\n", 3, "\n12-Enter an integer\n --3Enter an integer\n 3", ""},
    {1, "\n4\n", 4, "\nEnter an integer\n4", ""},
    // An erased answer is an empty line: its echo paints 100 cells first.
    {1, "ab<Backspace><Backspace>\n4\n", 4, "\n\n                      Enter an integer\n4", ""},
    {1, "-\n", 0, "\n-", ""},
    {1, "//\n5\n", 5, "\nDON'T KNOWEnter an integer\n 5", ""},
    {0, "//\n", 0, "\nDON'T KNOW", "//"},
    {1, "65636\n32767\n", 32767, "\n65636Enter an integer\n 32767", ""},
    {1, "32768\n0000000000000000000012\n", 12, "\n32768Enter an integer\n 0000000000000000000012",
     ""},
};

TEST_F(Asking, IntegerReader) {
    for (const integer_case &c : integer_cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        orv::wprintf(orv::sh_state.woutput, "\n");
        keys(c.keys);
        int got = -99;
        ASSERT_EQ(run([&] { got = orv::ri_get_integer(c.allow); }), 0);
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(output_text(), c.printed);
        EXPECT_EQ(orv::dlg_state.int_value_string, c.left);
    }
}

// Volunteering WET: yes takes the value at once; no lets the rule ask
// for COLOUR and conclude WET.
TEST_F(Asking, VolunteeringAcceptedAndRefused) {
    struct {
        const char *keys;
        const char *transcript;
        const char *value;
        const char *user_input;
    } cases[] = {
        {"maybe\nYes\nf\n",
         "\nThe variable 'WET' is volunteerable\nDo you wish to do so? (y/n)\nmaybeYes\nWET ?  "
         "True or "
         "False (t/f) ? f",
         "True [CF:0]", "USER INPUT: WET = True [CF:0]"},
        {"n\n<Down>\n",
         "\nThe variable 'WET' is volunteerable\nDo you wish to do so? (y/n)\nn\nCOLOUR ? DARK "
         "BLUE",
         "True [CF:100]", "USER INPUT: COLOUR = DARK BLUE [CF:100]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        keys(c.keys);
        int r = -1;
        ASSERT_EQ(run([&] { r = orv::ri_backward_chain(number("WET")); }), 0);
        EXPECT_EQ(r, orv::CHAIN_KNOWN);
        EXPECT_EQ(output_text(), c.transcript);
        EXPECT_STREQ(orv::ri_get_variable_value(number("WET")), c.value);
        EXPECT_NE(trace().find(c.user_input), std::string::npos) << trace();
    }
}

// NOTE is OVERRIDABLE: the rule's value is shown and the user may give
// another one; no keeps the rule's value.
TEST_F(Asking, OverrideAcceptedAndRefused) {
    struct {
        const char *keys;
        const char *value;
        std::int16_t setter;
    } cases[] = {
        {"5\ny\nmy own\n", "my own [CF:100]", orv::EXPLAIN_GIVEN},
        {"5\nn\n", "MANY [CF:100]", 1},
    };
    const std::string asked =
        "\nCOUNT ? 5\nValue of 'NOTE' : MANY  (SINGLE) CF:100\n\nThis value is "
        "overridable. Do you wish to do so? (y/n)\n ";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        keys(c.keys);
        int r = -1;
        ASSERT_EQ(run([&] { r = orv::ri_backward_chain(number("NOTE")); }), 0);
        EXPECT_EQ(r, orv::CHAIN_KNOWN);
        std::string expected = asked + (c.setter == 1 ? "n" : "y\nNOTE ? my own");
        EXPECT_EQ(output_text(), expected);
        EXPECT_STREQ(orv::ri_get_variable_value(number("NOTE")), c.value);
        EXPECT_EQ(var("NOTE").explain_flag, c.setter);
    }
}

// A value goes into the Explain Facility window when it is asked for
// there, into the Output window otherwise.
TEST_F(Asking, ValueIntoTheExplainFacilityWindow) {
    ASSERT_EQ(ask("COUNT", "12\n"), 1);
    std::string before = output_text();
    ASSERT_EQ(orv::popupwindow(-1, -1, 75, 18, "Explain Facility", orv::overlap, &orv::scr_state.defcolors,
                               orv::dlg_state.expwnd),
              1);
    orv::ri_display_variable_value(number("COUNT"), 1);
    // The window's inside starts at column 3 of row 4.
    const std::string shown = "Value of 'COUNT' : 12  (INTEGER) CF:100";
    std::string cells;
    for (int x = 3; x < 3 + static_cast<int>(shown.size()); ++x)
        cells += static_cast<char>(pc::get_cell(x, 4).ch);
    EXPECT_EQ(cells, shown);
    orv::rmvwindow(orv::dlg_state.expwnd);
    orv::dlg_state.expwnd = nullptr;
    EXPECT_EQ(output_text(), before);
    orv::ri_display_variable_value(number("COUNT"), 0);
    EXPECT_EQ(output_text(), before + "\nValue of 'COUNT' : 12  (INTEGER) CF:100");
}

// The override question and the y/n reading on their own.
TEST_F(Asking, OverrideQuestion) {
    keys("\nx\nNo\n");
    int r = -1;
    ASSERT_EQ(run([&] { r = orv::ri_ask_if_override(); }), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(output_text(), "\nThis value is overridable. Do you wish to do so? (y/n)\n xNo");
}

// A GROUP of many long members: the trace line's value text is cut at 499
// characters, the members are all kept.
TEST_F(Asking, LongGroupValueTextIsBounded) {
    std::string member(99, 'm');
    std::string script;
    for (int i = 0; i < 12; ++i)
        script += member + "\n";
    script += "\n";
    ASSERT_EQ(ask("TAGS", script), 1);
    EXPECT_EQ(var("TAGS").info.group.num_value, 12);
    EXPECT_EQ(var("TAGS").info.group.first_value.size(), 12u);
    std::string t = trace();
    std::string head = "USER INPUT: TAGS = ";
    ASSERT_EQ(t.substr(0, head.size()), head);
    EXPECT_EQ(t.size(), head.size() + 499 + 1);
    EXPECT_EQ(t.back(), '\n');
}

// An answer of 99 characters, the most the line editor takes, is kept
// whole; what the screen shows wraps.
TEST_F(Asking, LongestTypedText) {
    std::string text(99, 'q');
    ASSERT_EQ(ask("NOTE", text + "zz\n"), 1);
    EXPECT_EQ(var("NOTE").info.single.value, text);
}

// append_to_group_var adds at the end, equal members included.
TEST(GroupMembers, AppendKeepsOrderAndDuplicates) {
    orv::var_type g;
    g.type = orv::GROUP_TYPE;
    orv::append_to_group_var(g, "x", 10);
    orv::append_to_group_var(g, "y", 20);
    orv::append_to_group_var(g, "x", 30);
    ASSERT_EQ(g.info.group.num_value, 3);
    EXPECT_EQ(g.info.group.first_value[2].value, "x");
    EXPECT_EQ(g.info.group.first_value[2].conf, 30);
    EXPECT_EQ(g.info.group.first_value[1].value, "y");
}

// A frame value that is missing is asked in the consultation screen's
// windows: the prompt in the Output window, the answer in the Input window;
// a DOUBLE answer that is no number is asked again.
TEST_F(Asking, MissingFrameValuesAreAskedInTheConsultationWindows) {
    orv::fms_start(orv::fms_policy::orvante);
    ASSERT_EQ(orv::fms_create_frame("wall"), 1);
    ASSERT_EQ(orv::fms_add_attr("wall", "height", 0), 1);
    ASSERT_EQ(orv::fms_add_attr("wall", "width", 2), 1);
    keys("42\nwide\n2.5\n");
    orv::fms_value_buffer height, width;
    EXPECT_EQ(run([&] {
                  EXPECT_EQ(orv::fms_get_val("wall", "height", 1, height), 0);
                  EXPECT_EQ(orv::fms_get_val("wall", "width", 1, width), 2);
              }),
              0);
    EXPECT_EQ(height.value.Int, 42);
    EXPECT_EQ(width.value.Double, 2.5);
    std::string out = output_text();
    EXPECT_NE(out.find("Input frame value(INT): wall.height"), std::string::npos) << out;
    auto first = out.find("Input frame value(DBL): wall.width");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("Input frame value(DBL): wall.width", first + 1), std::string::npos) << out;
    orv::fms_start(orv::fms_policy::orvante);
}

} // namespace

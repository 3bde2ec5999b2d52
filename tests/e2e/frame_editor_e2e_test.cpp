// The frame editor (Ctrl-F) of orvante run headless on key scripts: each
// case is a list of steps, keys and the screen rows they must leave on the
// screen while the editor waits for the next key. The cases go through
// each menu item's main path and its failure.
#include "runprog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Rows first .. first + n - 1 of a screen's text.
std::string rows(const std::string &screen, int first, int n) {
    std::string out;
    std::size_t at = 0;
    for (int row = 0; row < first + n && at <= screen.size(); ++row) {
        std::size_t eol = screen.find('\n', at);
        if (eol == std::string::npos)
            eol = screen.size();
        if (row >= first)
            out += screen.substr(at, eol - at) + "\n";
        at = eol + 1;
    }
    return out;
}

// Keys in a key script: a <name> is one, every other byte one.
int count_keys(const std::string &s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i, ++n)
        if (s[i] == '<')
            i = s.find('>', i);
    return n;
}

int count_lines(const std::string &s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// Menu item k (1 to 15: five to a column) from the first, chosen.
std::string item(int k) {
    std::string s = "<Home>";
    for (int i = 0; i < (k - 1) / 5; ++i)
        s += "<Right>";
    for (int i = 0; i < (k - 1) % 5; ++i)
        s += "<Down>";
    return s + "<Enter>";
}

// Item k with the line typed in its Input window.
std::string cmd(int k, const std::string &line) { return item(k) + line + "\n"; }

enum items {
    CREATE_BASE = 1, LOAD_BASE, SAVE_BASE, SELECT_BASE, DELETE_BASE, CREATE_FRAME, DELETE_FRAME, ADD_ATTR,
    DEL_ATTR, INSERT_VALUE, DELETE_VALUE, MODIFY_VALUE, VIEW_FRAME, ADD_DEMON, DELETE_DEMON,
};

// The key that takes the message or the view away.
const std::string next = "<Space>";

struct step {
    std::string keys;
    int first_row;
    std::string rows; // what rows first_row, ... show afterwards
};

struct editor_case {
    const char *name;
    const char *what;
    std::vector<step> steps;
};

TEST(FrameEditor, MenuItemsAgainstScreenRows) {
    const editor_case cases[] = {
        {"bases", "create twice, select a missing base, save, delete and load a base, load and save failing",
         {
             {"<C-f>" + cmd(CREATE_BASE, "kb") + cmd(CREATE_BASE, "kb"), 10,
              R"(│GOAL┌─────────────────────────Create Frame Base──────────────────────────┐    │
│RULE│                   Error Code received from FMS                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
             {next + cmd(SELECT_BASE, "kb2"), 10,
              R"(│GOAL┌─────────────────────────Select Frame Base──────────────────────────┐    │
│RULE│                   Error Code received from FMS                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
             {next + cmd(SELECT_BASE, "kb") + cmd(CREATE_FRAME, "wall") + cmd(ADD_ATTR, "wall n 0") +
                  cmd(INSERT_VALUE, "wall n 0 1 1") + cmd(SAVE_BASE, "kb") + cmd(DELETE_BASE, "kb") +
                  cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame does not exist!                                               │    │
│BOOL│                                                                    │    │
│INTE│                                                                    │    │
│DOUB│                                                                    │    │
│STRI│                                                                    │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(DELETE_BASE, "kb"), 10,
              R"(│GOAL┌─────────────────────────Delete Frame Base──────────────────────────┐    │
│RULE│                   Error Code received from FMS                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
             {next + cmd(LOAD_BASE, "kb") + cmd(SELECT_BASE, "kb") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             1,                                    │    │
│DOUB│                                                                    │    │
│STRI│                                                                    │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(LOAD_BASE, "nofile"), 10,
              R"(│GOAL┌──────────────────────────Load Frame Base───────────────────────────┐    │
│RULE│                   Error Code received from FMS                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
             {next + cmd(SAVE_BASE, "nope"), 10,
              R"(│GOAL┌──────────────────────────Save Frame Base───────────────────────────┐    │
│RULE│                   Error Code received from FMS                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
         }},
        {"frames", "a new frame has no attributes; deleting it twice fails the second time",
         {
             {"<C-f>" + cmd(CREATE_FRAME, "wall") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│No attributes yet!                                                  │    │
│DOUB│                                                                    │    │
│STRI│                                                                    │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(DELETE_FRAME, "wall") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame does not exist!                                               │    │
│BOOL│                                                                    │    │
│INTE│                                                                    │    │
│DOUB│                                                                    │    │
│STRI│                                                                    │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(DELETE_FRAME, "wall"), 10,
              R"(│GOAL┌────────────────────────────Delete Frame────────────────────────────┐    │
│RULE│                   Error Code received from FMS                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
         }},
        {"attributes",
         "three attributes without values; a Float taken and viewed, a line of two fields refused; one "
         "deleted, then again and without a name refused",
         {
             {"<C-f>" + cmd(ADD_ATTR, "wall n 0") + cmd(ADD_ATTR, "wall d 2") + cmd(ADD_ATTR, "wall s 3") +
                  cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             No values yet!                        │    │
│DOUB│d                             No values yet!                        │    │
│STRI│s                             No values yet!                        │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(ADD_ATTR, "wall f 1") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             No values yet!                        │    │
│DOUB│d                             No values yet!                        │    │
│STRI│s                             No values yet!                        │    │
│GROU│f                             No values yet!                        │    │
│SET │                                                                    │    │
)"},
             {next + cmd(ADD_ATTR, "wall f"), 5,
              R"(│INTE┌───────────────────────────Add attribute────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DEL_ATTR, "wall d") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             No values yet!                        │    │
│DOUB│s                             No values yet!                        │    │
│STRI│f                             No values yet!                        │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(DEL_ATTR, "wall d"), 5,
              R"(│INTE┌──────────────────────────Delete Attribute──────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DEL_ATTR, "wall"), 5,
              R"(│INTE┌──────────────────────────Delete Attribute──────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
         }},
        {"values",
         "values of the three types viewed; 2.5 modifies the first Double; abc for a Double, 0 for a "
         "Double attribute, x7 for an Integer, a missing attribute and a position with no value refused",
         {
             {"<C-f>" + cmd(ADD_ATTR, "wall n 0") + cmd(INSERT_VALUE, "wall n 0 1 1") +
                  cmd(INSERT_VALUE, "wall n 0 2 7") + cmd(ADD_ATTR, "wall height 2") +
                  cmd(INSERT_VALUE, "wall height 2 1.5 1") + cmd(INSERT_VALUE, "wall height 2 3 2") +
                  cmd(ADD_ATTR, "wall s 3") + cmd(INSERT_VALUE, "wall s 3 red 1") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             1,2,                                  │    │
│DOUB│height                        1.500000,3.000000,                    │    │
│STRI│s                             red,                                  │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(MODIFY_VALUE, "wall height 2 2.5 1") + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             1,2,                                  │    │
│DOUB│height                        2.500000,3.000000,                    │    │
│STRI│s                             red,                                  │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
             {next + cmd(INSERT_VALUE, "wall height 2 abc 1"), 5,
              R"(│INTE┌────────────────────────────Insert value────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DELETE_VALUE, "wall height 0 7"), 5,
              R"(│INTE┌────────────────────────────Delete value────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DELETE_VALUE, "wall n 0 x7"), 5,
              R"(│INTE┌────────────────────────────Delete value────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(INSERT_VALUE, "wall q 0 1 1"), 5,
              R"(│INTE┌────────────────────────────Insert value────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DELETE_VALUE, "wall n 0 1") + cmd(DELETE_VALUE, "wall s 3 red") +
                  cmd(MODIFY_VALUE, "wall n 0 5 9"), 5,
              R"(│INTE┌────────────────────────────Modify value────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│n                             2,                                    │    │
│DOUB│height                        2.500000,3.000000,                    │    │
│STRI│s                             No values yet!                        │    │
│GROU│                                                                    │    │
│SET │                                                                    │    │
)"},
         }},
        {"demons",
         "a demon added and deleted; type 9, a procedure without parenthesis and a missing frame refused "
         "in Add Demon, type 13 and a missing frame in Delete Demon",
         {
             {"<C-f>" + cmd(ADD_ATTR, "wall n 0") + cmd(ADD_DEMON, "wall n 11 p(x)") +
                  cmd(ADD_DEMON, "wall n 9 p(x)"), 5,
              R"(│INTE┌─────────────────────────────Add Demon──────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(ADD_DEMON, "wall n 11 p"), 5,
              R"(│INTE┌─────────────────────────────Add Demon──────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(ADD_DEMON, "roof n 11 p(x)"), 5,
              R"(│INTE┌─────────────────────────────Add Demon──────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DELETE_DEMON, "wall n 11") + cmd(DELETE_DEMON, "wall n 13"), 5,
              R"(│INTE┌────────────────────────────Delete Demon────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + cmd(DELETE_DEMON, "roof n 11"), 5,
              R"(│INTE┌────────────────────────────Delete Demon────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
         }},
        {"demon_question",
         "an IF_ADDED demon whose argument names a value not there asks for it in the consultation "
         "windows; the editor comes back over the source screen and the answer is in the frame",
         {
             {"<C-f>" + cmd(ADD_ATTR, "wall m 0") + cmd(ADD_ATTR, "wall n 0") +
                  cmd(ADD_DEMON, "wall n 11 p(wall.m)") + cmd(INSERT_VALUE, "wall n 0 1 1"), 0,
              R"(┌─────────────────────────────────── Output ───────────────────────────────────┐
│Input frame value(INT): wall.m                                                │
)"},
             {"5\n", 0,
              R"(┌─────Line   1  Col   1────────────────────────────────────────dialogs.rl──────┐
│TITLE DIALOGS┌─────────────────────────────────────────────────┐              │
│# every type │Create FrBase     Create Frame      Delete Value │hes           │
│#       throu│Load FrBase       Delete Frame      Modify Value │              │
│BOOLEAN answe│Save FrBase       Add Attribute     View Frame   │              │
│INTEGER COUNT│Select FrBase     Del Attribute     Add Demon    │              │
│DOUBLE SIZE  │Delete FrBase     Insert Value      Delete Demon │              │
│STRING COLOUR└─────────────────────────────────────────────────┘              │
│GROUP PARTS                                                                   │
│SET BASE                                                                      │
│GOAL answer                                                                   │
│RULE R1                                                                       │
│IF FLAG                                                                       │
)"},
             {cmd(VIEW_FRAME, "wall"), 2,
              R"(│# ev┌─────────────────────────────View Frame─────────────────────────────┐    │
│#   │Frame Name: wall                                                    │    │
│BOOL│                                                                    │    │
│INTE│m                             5,                                    │    │
│DOUB│n                             1,                                    │    │
│STRI│                                                                    │    │
)"},
         }},
        {"instructions",
         "each kind of message window with its instructions, and the Input window, before a line is typed",
         {
             {"<C-f>" + item(LOAD_BASE), 10,
              R"(│GOAL┌──────────────────────────Load Frame Base───────────────────────────┐    │
│RULE│                     Enter the frame base name                      │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
│THEN┌───────────────────────────────Input────────────────────────────────┐    │
│RULE│                                                                    │    │
│IF B│                                                                    │    │
│THEN└────────────────────────────────────────────────────────────────────┘    │
)"},
             {"<Esc>" + item(ADD_ATTR), 5,
              R"(│INTE┌───────────────────────────Add attribute────────────────────────────┐    │
│DOUB│                                                                    │    │
│STRI│Enter as follows(use spaces as shown):                              │    │
│GROU│                 Frame_name , attr_name , attr_type                 │    │
│SET │                                                                    │    │
│GOAL│Attr types are  :                                                   │    │
│RULE│                 Integer: 0                                         │    │
│IF F│                 Double : 2                                         │    │
│THEN│                 String : 3                                         │    │
│RULE│                                                                    │    │
│IF B│                                                                    │    │
│THEN└────────────────────────────────────────────────────────────────────┘    │
│RULE┌───────────────────────────────Input────────────────────────────────┐    │
│IF C│                                                                    │    │
└────└────────────────────────────────────────────────────────────────────┘────┘
)"},
             {"<Esc>" + item(DEL_ATTR), 5,
              R"(│INTE┌──────────────────────────Delete Attribute──────────────────────────┐    │
│DOUB│Enter as follows(use spaces as shown):                              │    │
│STRI│           Frame_name , attr_name                                   │    │
│GROU│                                                                    │    │
│SET └────────────────────────────────────────────────────────────────────┘    │
│GOAL┌───────────────────────────────Input────────────────────────────────┐    │
│RULE│                                                                    │    │
│IF F│                                                                    │    │
│THEN└────────────────────────────────────────────────────────────────────┘    │
)"},
             {"<Esc>" + item(INSERT_VALUE), 5,
              R"(│INTE┌────────────────────────────Insert value────────────────────────────┐    │
│DOUB│                                                                    │    │
│STRI│Enter as follows(use spaces as shown):                              │    │
│GROU│Frame_name , attr_name , type ,value , position                     │    │
│SET │                                                                    │    │
│GOAL│Attr types are  :                                                   │    │
│RULE│                 Integer: 0                                         │    │
│IF F│                 Double : 2                                         │    │
│THEN│                 String : 3                                         │    │
│RULE│Position codes are:                                                 │    │
│IF B│                   Beginning:   1                                   │    │
│THEN│                   Last     : > 1                                   │    │
│RULE│                                                                    │    │
│IF C│                                                                    │    │
└────└────────────────────────────────────────────────────────────────────┘────┘
┌────┌───────────────────────────────Input────────────────────────────────┐────┐
│    │                                                                    │    │
│    │                                                                    │    │
│    └────────────────────────────────────────────────────────────────────┘    │
)"},
             {"<Esc>" + item(DELETE_VALUE), 5,
              R"(│INTE┌────────────────────────────Delete value────────────────────────────┐    │
│DOUB│Enter as follows(use spaces as shown):                              │    │
│STRI│Frame_name , attr_name , type ,value                                │    │
│GROU│                                                                    │    │
│SET │Attr types are  :                                                   │    │
│GOAL│                 Integer: 0                                         │    │
│RULE│                 Double : 2                                         │    │
│IF F│                 String : 3                                         │    │
│THEN│                                                                    │    │
│RULE└────────────────────────────────────────────────────────────────────┘    │
│IF B┌───────────────────────────────Input────────────────────────────────┐    │
│THEN│                                                                    │    │
│RULE│                                                                    │    │
│IF C└────────────────────────────────────────────────────────────────────┘    │
)"},
             {"<Esc>" + item(MODIFY_VALUE), 5,
              R"(│INTE┌────────────────────────────Modify value────────────────────────────┐    │
│DOUB│Enter as follows(use spaces as shown):                              │    │
│STRI│Frame_name , attr_name , type ,value , position                     │    │
│GROU│                                                                    │    │
│SET │Attr types are  :                                                   │    │
│GOAL│                 Integer: 0                                         │    │
│RULE│                 Double : 2                                         │    │
│IF F│                 String : 3                                         │    │
│THEN│                                                                    │    │
│RULE└────────────────────────────────────────────────────────────────────┘    │
│IF B┌───────────────────────────────Input────────────────────────────────┐    │
│THEN│                                                                    │    │
│RULE│                                                                    │    │
│IF C└────────────────────────────────────────────────────────────────────┘    │
)"},
             {"<Esc>" + item(VIEW_FRAME), 10,
              R"(│GOAL┌─────────────────────────────View Frame─────────────────────────────┐    │
│RULE│                       Enter the frame name                         │    │
│IF F│                                                                    │    │
│THEN│                                                                    │    │
│RULE└────────────────────────────────────────────────────────────────────┘    │
│IF B┌───────────────────────────────Input────────────────────────────────┐    │
│THEN│                                                                    │    │
│RULE│                                                                    │    │
│IF C└────────────────────────────────────────────────────────────────────┘    │
)"},
             {"<Esc>" + item(ADD_DEMON), 5,
              R"(│INTE┌─────────────────────────────Add Demon──────────────────────────────┐    │
│DOUB│                                                                    │    │
│STRI│Enter as follows(use spaces as shown):                              │    │
│GROU│Frame_name , attr_name , type , procedure                           │    │
│SET │                                                                    │    │
│GOAL│Demon types are 10,11,12 for IF_NEEDED,IF_ADDED,IF_DELETED          │    │
│RULE│syntax for procedure is:                                            │    │
│IF F│proc_name(arg1,arg2,...)                                            │    │
│THEN│                                                                    │    │
│RULE└────────────────────────────────────────────────────────────────────┘    │
│IF B┌───────────────────────────────Input────────────────────────────────┐    │
│THEN│                                                                    │    │
│RULE│                                                                    │    │
│IF C│                                                                    │    │
└────└────────────────────────────────────────────────────────────────────┘────┘
)"},
             {"<Esc>" + item(DELETE_DEMON), 5,
              R"(│INTE┌────────────────────────────Delete Demon────────────────────────────┐    │
│DOUB│                                                                    │    │
│STRI│Enter as follows(use spaces as shown):                              │    │
│GROU│Frame_name , attr_name , type , procedure                           │    │
│SET │                                                                    │    │
│GOAL│Demon types are 10,11,12 for IF_NEEDED,IF_ADDED,IF_DELETED          │    │
│RULE│                                                                    │    │
│IF F│                                                                    │    │
│THEN│                                                                    │    │
│RULE└────────────────────────────────────────────────────────────────────┘    │
│IF B┌───────────────────────────────Input────────────────────────────────┐    │
│THEN│                                                                    │    │
│RULE│                                                                    │    │
│IF C│                                                                    │    │
└────└────────────────────────────────────────────────────────────────────┘────┘
)"},
         }},
        {"escape_and_quit",
         "Esc at the input after a failed command shows no message; Esc on the menu and n returns to it; "
         "Esc and Y leave the editor and the source screen shows as before",
         {
             {"<C-f>" + cmd(ADD_ATTR, "wall n"), 5,
              R"(│INTE┌───────────────────────────Add attribute────────────────────────────┐    │
│DOUB│                   Error Code received from FMS                     │    │
)"},
             {next + item(ADD_ATTR) + "<Esc>", 1,
              R"(│TITLE DIALOGS┌─────────────────────────────────────────────────┐              │
│# every type │Create FrBase     Create Frame      Delete Value │hes           │
│#       throu│Load FrBase       Delete Frame      Modify Value │              │
│BOOLEAN answe│Save FrBase       Add Attribute     View Frame   │              │
│INTEGER COUNT│Select FrBase     Del Attribute     Add Demon    │              │
│DOUBLE SIZE  │Delete FrBase     Insert Value      Delete Demon │              │
│STRING COLOUR└─────────────────────────────────────────────────┘              │
│GROUP PARTS                                                                   │
│SET BASE                                                                      │
│GOAL answer                                                                   │
│RULE R1                                                                       │
│IF FLAG                                                                       │
)"},
             {"<Esc>", 10,
              R"(│GOAL┌────────────────────────────────────────────────────────────────────┐    │
│RULE│                    Really want to quit ? (Y/N)                     │    │
│IF F└────────────────────────────────────────────────────────────────────┘    │
)"},
             {"n", 1,
              R"(│TITLE DIALOGS┌─────────────────────────────────────────────────┐              │
│# every type │Create FrBase     Create Frame      Delete Value │hes           │
│#       throu│Load FrBase       Delete Frame      Modify Value │              │
│BOOLEAN answe│Save FrBase       Add Attribute     View Frame   │              │
│INTEGER COUNT│Select FrBase     Del Attribute     Add Demon    │              │
│DOUBLE SIZE  │Delete FrBase     Insert Value      Delete Demon │              │
│STRING COLOUR└─────────────────────────────────────────────────┘              │
│GROUP PARTS                                                                   │
│SET BASE                                                                      │
│GOAL answer                                                                   │
│RULE R1                                                                       │
│IF FLAG                                                                       │
)"},
             {"<Esc>Y", 0,
              R"(┌─────Line   1  Col   1────────────────────────────────────────dialogs.rl──────┐
│TITLE DIALOGS                                                                 │
│# every type of variable, and a goal that backward chaining reaches           │
│#       through FLAG (a tab opens this line)                                  │
│BOOLEAN answer, FLAG, BASE                                                    │
│INTEGER COUNT, FREE                                                           │
│DOUBLE SIZE                                                                   │
│STRING COLOUR                                                                 │
│GROUP PARTS                                                                   │
│SET BASE                                                                      │
│GOAL answer                                                                   │
│RULE R1                                                                       │
│IF FLAG                                                                       │
)"},
         }},
    };
    const fs::path rule_base = fs::path(FIXTURE_DIR) / "dialogs" / "dialogs.rl";
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        scratch_dir dir;
        dir.write("dialogs.rl", read_file(rule_base));
        ASSERT_EQ(run_program({VLX_PATH, "dialogs"}, dir.path()).status, 0);
        ASSERT_EQ(run_program({VLXLINK_PATH, "dialogs"}, dir.path()).status, 0);
        std::string script;
        for (const step &s : c.steps)
            script += s.keys;
        auto r = run_program({ORVANTE_PATH}, dir.path(), script);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "key script ended while a key was awaited (key " + std::to_string(count_keys(script) + 1) +
                             ")\n");
        auto shown = screens_by_header(r.out);
        int keys = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const step &s = c.steps[i];
            keys += count_keys(s.keys);
            const std::string header = "=== key " + std::to_string(keys + 1) + " ===";
            ASSERT_EQ(shown.count(header), 1u) << header;
            EXPECT_EQ(rows(shown[header], s.first_row, count_lines(s.rows)), s.rows)
                << "step " << i + 1 << ", " << header;
        }
    }
}

} // namespace

// The status, goal-stack and rule-list displays. Each waits for Esc,
// ignoring other keys, then discards pending input and goes.
#include "displays.h"
#include "screen_state.h"

#include <cstdint>
#include <string>

#include "chain.h"
#include "console.h"
#include "engine_state.h"
#include "popup.h"
#include "scrnio.h"
#include "window_io.h"

namespace orv {

namespace {

constexpr std::uint8_t info_attr = 0x0A;

void until_escape(wptr &w) {
    int k = 0;
    do
        getkey(k);
    while (k != 27);
    pc::discard_keys();
    rmvwindow(w);
    w = nullptr;
}

// One status line from the window's column 0; the format buffer bounds it.
void status_line(int row, const std::string &text) {
    prthz(0, row, text.c_str(), info_attr, static_cast<int>(text.size()));
}

} // namespace

void print_status_info() {
    wptr w = nullptr;
    if (!popupwindow(-1, -1, 75, 22, "", overlap, &scr_state.defcolors, w))
        return;
    const engine_state &s = ri_state;
    if (!s.title.empty())
        prthz(-1, 0, s.title.c_str(), 0, static_cast<int>(s.title.size()));
    const char *rule = ri_get_rule_name(s.curr_rule_num);
    status_line(2, "current rule base    : " + s.curr_rbase + ".rl");
    status_line(3, "current top goal     : " + s.Goalvar);
    status_line(4, std::string("current rule         : ") + (rule != nullptr ? rule : ""));
    status_line(5, "goal stack height    : " + std::to_string(s.goal_stack.size()));
    status_line(6, "op stack height      : " + std::to_string(s.opstack_pos));
    status_line(7, "instruction pointer  : " + std::to_string(s.IP));
    status_line(9, std::string("confidence           : ") + (s.conf_on ? "ON" : "OFF"));
    status_line(10, "threshold            : " + std::to_string(s.threshold));
    status_line(11, std::string("goalselect           : ") + (s.goalsel_on ? "ON" : "OFF"));
    static constexpr char chains[][9] = {"BACKWARD", "FORWARD", "HYBRID"};
    status_line(12, std::string("chainmode            : ") + chains[s.chain < 3 ? s.chain : 0]);
    status_line(14, "number of global vars: " + std::to_string(s.globvar.size()));
    status_line(15, "number of local vars : " + std::to_string(s.locvar.size()));
    status_line(16, "number of rules      : " + std::to_string(s.rulelist.size()));
    status_line(17, "number of top goals  : " + std::to_string(s.top_goal.size()));
    until_escape(w);
}

// The goal pursued on row 1, then the suspended goals from the top of the
// stack down, one a line; the window scrolls when they are more.
void print_goalstack_info() {
    wptr w = nullptr;
    if (!popupwindow(34, -1, 45, 23, "View Goal stack", overlap, &scr_state.defcolors, w))
        return;
    prthz(0, 1, ri_state.Currvar.c_str(), 0x8A, static_cast<int>(ri_state.Currvar.size()));
    wprintf(w, "\n");
    for (auto e = ri_state.goal_stack.rbegin(); e != ri_state.goal_stack.rend(); ++e)
        wprintf(w, "%s\n", ri_get_variable_name(e->var_num));
    until_escape(w);
}

// The rules still to be tried for the goal pursued, front first.
void print_rulelist_info() {
    wptr w = nullptr;
    if (!popupwindow(34, -1, 45, 23, "View Rule list", overlap, &scr_state.defcolors, w))
        return;
    wprintf(w, "\n");
    for (std::uint16_t r : ri_state.rule_queue) {
        const char *name = ri_get_rule_name(r);
        wprintf(w, "%s\n", name != nullptr ? name : "");
    }
    until_escape(w);
}

} // namespace orv

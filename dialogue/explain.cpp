// Goal selection before a consultation, the goal failure reports, and the
// explanations after it: What, How and What If in run mode, and the
// environment's Explain Facility.
#include "explain.h"
#include "dialogue_state.h"
#include "screen_state.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ask_value.h"
#include "chain.h"
#include "control.h"
#include "dialogue.h"
#include "interp.h"
#include "popup.h"
#include "runfile_load.h"
#include "shellvars.h"
#include "window_io.h"

namespace orv {

namespace {

constexpr int NO_VARIABLE = 12345;

int wait_key() {
    int k = 0;
    getkey(k);
    return k;
}

// One level of the goal tree being walked by the selection dialogue.
struct goal_level {
    const std::vector<goal_type> *goals;
    int level;
};

bool has_subgoals(const goal_type &g) { return g.num_subgoals > 0; }

const char *goal_name(std::uint16_t var_num) { return variable_by_number(var_num).name.c_str(); }

goal_list_type *make_goal_list(const std::vector<std::uint16_t> &nums) {
    goal_list_type *head = nullptr, **tail = &head;
    for (std::uint16_t n : nums) {
        *tail = new goal_list_type{n, nullptr};
        tail = &(*tail)->next;
    }
    return head;
}

// Option (a): the goals the user picks at this level, in the order picked.
std::vector<std::uint16_t> select_at_level(const goal_level &lv) {
    ri_display_goals(*lv.goals, static_cast<int>(lv.goals->size()), lv.level);
    wprintf(output_window(), "Select the goals required. 0 to terminate\n\n");
    std::vector<int> chosen;
    for (;;) {
        int n = ri_get_integer(1);
        if (n == 0)
            break;
        if (n < 0 || n > static_cast<int>(lv.goals->size()))
            wprintf(output_window(), "Invalid choice!. Ignored!\n");
        else if (std::find(chosen.begin(), chosen.end(), n) != chosen.end())
            wprintf(output_window(), "Goal already selected!\n");
        else {
            wprintf(output_window(), "\n");
            chosen.push_back(n);
        }
    }
    std::vector<std::uint16_t> nums;
    for (int n : chosen)
        nums.push_back((*lv.goals)[static_cast<std::size_t>(n - 1)].var_num);
    return nums;
}

// Option (b): the goal to go into, or -1 to stay at this level.
int goal_to_enter(const goal_level &lv, int with_subgoals) {
    const auto &goals = *lv.goals;
    if (with_subgoals == 1) {
        for (std::size_t i = 0; i < goals.size(); ++i)
            if (has_subgoals(goals[i]))
                return static_cast<int>(i);
    }
    ri_display_goals(goals, static_cast<int>(goals.size()), lv.level);
    wprintf(output_window(), "Select the goal you want to go into : (0 to stay at this level)\n\n");
    int n;
    for (;;) {
        n = ri_get_integer(1);
        if (n >= 0 && n <= static_cast<int>(goals.size()))
            break;
        wprintf(output_window(), "Invalid choice!\n");
    }
    if (n == 0)
        return -1;
    if (!has_subgoals(goals[static_cast<std::size_t>(n - 1)])) {
        wprintf(output_window(), "\nSorry, there are no more subgoals for the goal you have chosen\n");
        wprintf(output_window(), "Strike any key to continue...\n");
        wait_key();
        return -1;
    }
    return n - 1;
}

// The goal selection dialogue over the goal tree.
goal_list_type *select_goals() {
    wprintf(output_window(), "\n\nGoalselect is ON. Select one or more goals\n");
    wprintf(output_window(), "Press any key...\n");
    wait_key();
    std::vector<goal_level> levels{{&ri_state.top_goal, 1}};
    for (;;) {
        goal_level &lv = levels.back();
        int k = ri_display_goals(*lv.goals, static_cast<int>(lv.goals->size()), lv.level);
        char option = (lv.level == 1 && k == 0) ? 'a' : ri_get_required_option(*lv.goals, k, lv.level);
        if (option == 'a') {
            auto nums = select_at_level(lv);
            if (!nums.empty())
                return make_goal_list(nums);
            wprintf(output_window(), "You must select atleast one goal! Press any key.\n");
            wait_key();
        } else if (option == 'b') {
            int i = goal_to_enter(lv, k);
            if (i >= 0)
                levels.push_back({&(*lv.goals)[static_cast<std::size_t>(i)].subgoal, lv.level + 1});
        } else if (levels.size() == 1) {
            wprintf(output_window(), "Invalid option!. No more higher level goals!\n");
            wprintf(output_window(), "Strike any key to continue\n");
            wait_key();
        } else {
            levels.pop_back();
        }
    }
}

// The defined variables that are not hidden, in variable-number order.
std::vector<std::uint16_t> listable_variables() {
    std::vector<std::uint16_t> nums;
    for (std::size_t v = 0; v < ri_state.maptable.size(); ++v) {
        const var_type &var = variable_by_number(static_cast<unsigned>(v));
        if (var.defined && !var.hide)
            nums.push_back(static_cast<std::uint16_t>(v));
    }
    return nums;
}

void list_variables(wptr w, const std::vector<std::uint16_t> &nums) {
    for (std::size_t i = 0; i < nums.size(); ++i)
        wprintf(w, "(%u.) %s  ", static_cast<unsigned>(i + 1), variable_by_number(nums[i]).name.c_str());
}

// A number from 1 to n read with the integer reader.
int read_choice(int n) {
    for (;;) {
        int k = ri_get_integer(1);
        if (k >= 1 && k <= n)
            return k;
        wprintf(output_window(), "\nWrong Choice ! Ignored !\n");
    }
}

// A number from 1 to n typed into a small "Input" pop-up; anything else beeps.
int read_choice_in_popup(int n) {
    wptr in = nullptr;
    popupwindow(-1, 21, 75, 3, "Input", overlap, &scr_state.defcolors, in);
    int k = 0;
    for (;;) {
        clear_window(in);
        const char *line = wgets(in, 0);
        std::string text = line ? line : "";
        bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
        k = digits ? std::stoi(text) : 0;
        if (k >= 1 && k <= n)
            break;
        beep();
    }
    rmvwindow(in);
    return k;
}

// How: who gave the variable its value. A global concluded before a
// switch of rule bases is named by the rule that concluded it there.
void print_setter(wptr w, std::uint16_t v, const char *prefix) {
    const var_type &var = variable_by_number(v);
    if (var.explain_flag == EXPLAIN_GIVEN || var.explain_flag == EXPLAIN_NO_SETTER) {
        wprintf(w, "\n%sFrom the user\n", prefix);
        return;
    }
    const char *rule = var.explain_flag == EXPLAIN_EARLIER_RBASE
                           ? ri_earlier_rule_name(&var)
                           : ri_get_rule_name(static_cast<unsigned>(var.explain_flag));
    wprintf(w, "\n%sFrom the rule \"%s\"\n", prefix, rule != nullptr ? rule : "");
}

} // namespace

// The goals to pursue: all top goals, or the user's choice with goal selection on.
goal_list_type *ri_get_goal_list() {
    if (!ri_state.goalsel_on) {
        std::vector<std::uint16_t> nums;
        for (const goal_type &g : ri_state.top_goal)
            nums.push_back(g.var_num);
        return make_goal_list(nums);
    }
    return select_goals();
}

// Shows one level of the goal tree; returns how many of its goals have sub-goals.
int ri_display_goals(const std::vector<goal_type> &goals, int n, int level) {
    clear_window(output_window());
    wprintf(output_window(), n == 1 ? "Goal (level %d):\n\n" : "Goals (level %d):\n\n", level);
    int with_subgoals = 0;
    for (int i = 0; i < n; ++i) {
        const goal_type &g = goals[static_cast<std::size_t>(i)];
        if (has_subgoals(g))
            ++with_subgoals;
        wprintf(output_window(), "%s", has_subgoals(g) ? "   *" : "    ");
        wprintf(output_window(), "(%d) %s\n", i + 1, goal_name(g.var_num));
    }
    wprintf(output_window(), with_subgoals > 0 ? "\nA * before a goal indicates the existence of subgoals.\n\n"
                                       : "\nNo further lower level goals along this branch.\n\n");
    return with_subgoals;
}

// Offers the options of a level and returns the letter chosen.
char ri_get_required_option(const std::vector<goal_type> &, int k, int level) {
    wprintf(output_window(), "Select an option:\n");
    wprintf(output_window(), "(a) Select goals at this level\n");
    if (k > 0)
        wprintf(output_window(), "(b) Go further into a goal\n");
    if (level > 1)
        wprintf(output_window(), "(c) Select goals at the previous level\n");
    for (;;) {
        int c = wait_key();
        if (c == 'a' || c == 'A')
            return 'a';
        if ((c == 'b' || c == 'B') && k > 0)
            return 'b';
        if ((c == 'c' || c == 'C') && level > 1)
            return 'c';
    }
}

// Reports a goal that failed (1) or that no rule concludes (2).
void ri_display_chain_error(int kind, std::uint16_t goal) {
    if (kind != 1 && kind != 2)
        return;
    const char *name = goal_name(goal);
    wprintf(output_window(), kind == 1 ? "\nUnable to reach goal \"%s\"\n" : "\nNo rules found for goal \"%s\"\n",
            name);
    if (env_flag != 1)
        return;
    dialogue_shell_of().switchto(1);
    int width = std::clamp(static_cast<int>(std::strlen(name)), 30, 70);
    wptr box = nullptr;
    if (popupwindow(-1, -1, width, 6, "", overlap, &scr_state.errcolors, box)) {
        std::string shown(name, std::min<std::size_t>(std::strlen(name), static_cast<std::size_t>(width - 2)));
        std::string head = kind == 1 ? "Unable to reach goal:" : "NO rules found for goal:";
        prthz(-1, 0, head.substr(0, static_cast<std::size_t>(width - 2)).c_str(), 0x4F, 0);
        prthz(-1, 1, shown.c_str(), 0x4F, 0);
        prthz(-1, 3, "Press any key...", 0x4F, 0);
        wait_key();
        rmvwindow(box);
    }
    dialogue_shell_of().switchto(0);
}

// The explanations of run mode: What, How and What If until Exit Session.
void ri_activate_explain_facility() {
    wprintf(output_window(), "\n\nInferencing Over !!!\n");
    for (;;) {
        wprintf(output_window(), "\n\nStrike any key to continue\n");
        wait_key();
        clear_window(output_window());
        wprintf(output_window(), "\n\n\nMake your choice :\n\n");
        wprintf(output_window(), "1. What ?\n");
        wprintf(output_window(), "2. How ?\n");
        wprintf(output_window(), "3. What If ?\n");
        wprintf(output_window(), "4. Exit Session\n");
        int c;
        while ((c = wait_key()) < '1' || c > '4')
            wprintf(output_window(), "\nInvalid Choice !. Ignored !\n");
        if (c == '4')
            return;
        if (c == '1' || c == '2') {
            int v = ri_display_all_variables(0);
            if (v == NO_VARIABLE)
                continue;
            ri_display_variable_value(static_cast<std::uint16_t>(v), 0);
            if (c == '2')
                print_setter(output_window(), static_cast<std::uint16_t>(v), "");
            continue;
        }
        int v = ri_display_input_variables();
        if (v == NO_VARIABLE)
            continue;
        ri_what_if_reset(static_cast<unsigned>(v));
        ri_start_inferencing();
    }
}

// The environment's Explain Facility pop-up: What and How.
void ri_give_explanations() {
    popupwindow(-1, -1, 75, 18, "Explain Facility", overlap, &scr_state.defcolors, dlg_state.expwnd);
    for (;;) {
        wprintf(dlg_state.expwnd, "\n\n\n");
        wprintf(dlg_state.expwnd, "1. What ?\n");
        wprintf(dlg_state.expwnd, "2. How ?\n");
        wprintf(dlg_state.expwnd, "3. Return to main menu\n\n");
        int c;
        for (;;) {
            c = wait_key();
            if (c == 27)
                c = '3';
            if (c >= '1' && c <= '3')
                break;
            beep();
        }
        if (c != '3') {
            int v = ri_display_all_variables(1);
            if (v == NO_VARIABLE) {
                rmvwindow(dlg_state.expwnd);
                return;
            }
            ri_display_variable_value(static_cast<std::uint16_t>(v), 1);
            if (c == '2')
                print_setter(dlg_state.expwnd, static_cast<std::uint16_t>(v), ">>>");
        }
        putstratrabs(50, 18, "Press any key...", 0x0A, 16);
        wait_key();
        clear_window(dlg_state.expwnd);
        if (c == '3')
            break;
    }
    rmvwindow(dlg_state.expwnd);
}

// Lets the user choose a defined, not hidden variable; its variable number.
int ri_display_all_variables(int popup) {
    auto nums = listable_variables();
    wptr w = popup ? dlg_state.expwnd : output_window();
    if (popup)
        dialogue_shell_of().switchto(1);
    clear_window(w);
    list_variables(w, nums);
    if (nums.empty()) {
        // Run mode has no list to choose from either: say so and go back.
        if (popup)
            beep();
        wprintf(w, "No inferences available\n");
        if (popup) {
            wprintf(w, "\nPress any key to quit explain facility\n");
            wait_key();
        }
        return NO_VARIABLE;
    }
    wprintf(w, "\n\nSelect the variable required :\n");
    int k = popup ? read_choice_in_popup(static_cast<int>(nums.size()))
                  : read_choice(static_cast<int>(nums.size()));
    return nums[static_cast<std::size_t>(k - 1)];
}

// Lets the user choose a variable whose value came from the user, an initial
// value or READ; its variable number.
int ri_display_input_variables() {
    std::vector<std::uint16_t> nums;
    for (std::size_t v = 0; v < ri_state.maptable.size(); ++v)
        if (variable_by_number(static_cast<unsigned>(v)).explain_flag == EXPLAIN_GIVEN)
            nums.push_back(static_cast<std::uint16_t>(v));
    clear_window(output_window());
    list_variables(output_window(), nums);
    if (nums.empty()) {
        wprintf(output_window(), "No inputs available\n");
        return NO_VARIABLE;
    }
    wprintf(output_window(), "\n\nSelect the variable required :\n");
    return nums[static_cast<std::size_t>(read_choice(static_cast<int>(nums.size())) - 1)];
}

} // namespace orv

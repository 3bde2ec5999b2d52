// The three chaining strategies, the goal stack and rule queues they work
// on, and the accessors of variables and rules by number.
#include "chain.h"

#include <algorithm>

#include "check.h"
#include "interp.h"
#include "runfile_load.h"
#include "dialogue_host.h"
#include "shellvars.h"

namespace orv {

// ---- Accessors -------------------------------------------------------------

var_type *ri_get_variable_pointer(unsigned v) { return &variable_by_number(v); }

const char *ri_get_variable_name(unsigned v) { return variable_by_number(v).name.c_str(); }

var_type *get_var_pointer(const std::string &name) {
    for (std::size_t v = 0; v < ri_num_variables() && v < ri_state.maptable.size(); ++v) {
        var_type *p = ri_get_variable_pointer(static_cast<unsigned>(v));
        if (p->name == name)
            return p;
    }
    return nullptr;
}

const char *ri_get_rule_name(unsigned r) {
    return r < ri_state.rulelist.size() ? ri_state.rulelist[r].rule_name.c_str() : nullptr;
}

std::int32_t ri_get_rule_code_offset(unsigned r) {
    return r < ri_state.rulelist.size() ? ri_state.rulelist[r].code_offset : -1;
}

int get_rule_startline_no(unsigned r) {
    return r < ri_state.rulelist.size() ? ri_state.rulelist[r].startline : -1;
}

// ---- Rule queue and goal stack --------------------------------------------

void ri_enqueue(std::uint16_t rule) { ri_state.rule_queue.push_back(rule); }

void ri_dequeue() {
    if (!ri_state.rule_queue.empty())
        ri_state.rule_queue.pop_front();
}

void ri_push_stack(goal_stack_data_type data) {
    ri_state.goal_stack.push_back(std::move(data));
}

void ri_pop_stack() {
    if (!ri_state.goal_stack.empty())
        ri_state.goal_stack.pop_back();
}

// A goal left on the stack by a cycle failure or an interrupted chain would
// otherwise keep its `trying` flag and fail at once when pursued again.
void ri_clear_goal_stack() {
    for (const goal_stack_data_type &e : ri_state.goal_stack)
        if (e.var_num < ri_state.maptable.size() && e.var_num < ri_num_variables())
            ri_get_variable_pointer(e.var_num)->trying = 0;
    ri_state.goal_stack.clear();
    ri_state.rule_queue.clear();
}

// ---- Retry helpers ---------------------------------------------------------

namespace {

// Rule r of the loaded base; a number outside it ends the program.
rule_type &rule_at(std::uint16_t r) {
    if (r >= ri_state.rulelist.size())
        report_internal_error("rule number out of range");
    return ri_state.rulelist[r];
}

} // namespace

// The failed antecedent has an OR alternative right behind it.
int rule_can_be_retried(std::uint16_t r) {
    rule_type &rule = rule_at(r);
    std::size_t next = rule.antc_index + 1u;
    if (rule.status != RULE_IN_IF || next >= rule.no_antc || next >= rule.antc.size() ||
        rule.antc[next].connection != 2)
        return 0;
    rule.antc_index = static_cast<std::uint16_t>(next);
    return 1;
}

std::int32_t get_next_antc_code_offset(std::uint16_t r) {
    rule_type &rule = rule_at(r);
    if (rule.antc_index >= rule.antc.size())
        report_internal_error("antecedent out of range");
    return rule.antc[rule.antc_index].IP_pos;
}

std::uint16_t get_this_antc_opstk_ht(std::uint16_t r) {
    rule_type &rule = rule_at(r);
    if (rule.antc_index == 0 || rule.antc_index > rule.antc.size())
        report_internal_error("antecedent out of range");
    return rule.antc[rule.antc_index - 1u].opstk_ht;
}

// ---- Shared steps ------------------------------------------------------------

namespace {

var_type &var_at(unsigned v) { return *ri_get_variable_pointer(v); }

// The dialogue's question for v's value, and its offer to volunteer v.
int ask_user(unsigned v) { return ri_dialogue().ask_variable_value(v); }
int offers(unsigned v) { return ri_dialogue().volunteering(v); }

// The trace line of a control statement's result, for results 3 to 5.
void trace_control(int r) {
    if (r == EXEC_STOP)
        ri_trace("STOP statement encountered\n");
    else if (r == EXEC_RESTART)
        ri_trace("RESTARTING inference\n");
    else if (r == EXEC_LOAD)
        ri_trace("SWITCHING knowledge base\n");
}

bool is_control(int r) {
    return r == EXEC_STOP || r == EXEC_RESTART || r == EXEC_LOAD || r == EXEC_USER_LOAD ||
           r == EXEC_USER_RESET;
}

// The GOAL line and the dash line of the strategy.
void trace_goal(const var_type &g, const char *dashes) {
    ri_trace("\n\n\n\nGOAL:\t%s\n", g.name.c_str());
    ri_trace("%s", dashes);
}

// The user gives a VOLUNTEERABLE variable's value before any rule runs.
bool volunteered(unsigned v) {
    return var_at(v).volunteerable && offers(v) == 1 && ask_user(v) == 1;
}

// Cuts the operand stack back to height h (never raises it) and returns
// the height now.
long cut_opstack(long h) {
    ORV_CHECK(h >= 0 && h <= ri_state.opstack_pos);
    ri_state.opstack_pos = std::min(h, ri_state.opstack_pos);
    return ri_state.opstack_pos;
}

// Runs rule i from `at` with the given stack height.
int run_rule(std::uint16_t i, std::int32_t at, long height) {
    ri_state.curr_rule_num = i;
    ri_trace("\nTRYING RULE: %s\n", ri_state.rulelist[i].rule_name.c_str());
    ri_state.IP = at;
    return ri_execute_code(height);
}

// ---- Backward chaining ----------------------------------------------------

// The state of one backward chain: goal G, rule R, resume point P,
// expected height H, and the height found at entry.
struct backward_state {
    unsigned G = 0;
    std::uint16_t R = 0;
    std::int32_t P = 0;
    long H = 0;
    long H0 = 0;
};

// Where the chain goes after a step.
enum class next_step { run, established, backtrack, resume, done };

// The queue := g's concluding rules, in list order.
void queue_concluding_rules(unsigned g) {
    ri_state.rule_queue.clear();
    const var_type &v = var_at(g);
    for (std::size_t k = 0; k < v.rule_cons.size() && k < v.num_rule_cons; ++k)
        ri_enqueue(v.rule_cons[k]);
}

// R := the queue's front, from its start, at the current height.
void start_front(backward_state &s) {
    s.R = ri_state.rule_queue.front();
    s.P = rule_at(s.R).code_offset;
    s.H = ri_state.opstack_pos;
    ri_state.actv_line = ri_state.rulelist[s.R].startline;
}

// The height expected below the top entry: that of the entry below it, or
// the height found at entry.
long height_below_top(const backward_state &s) {
    return ri_state.goal_stack.size() >= 2 ? ri_state.goal_stack[ri_state.goal_stack.size() - 2].op_stack_pos : s.H0;
}

// The parent goal on top of the stack becomes G again and its suspended
// rule resumes at the suspended instruction.
void resume_parent(backward_state &s, bool rule_start_line) {
    goal_stack_data_type &e = ri_state.goal_stack.back();
    s.G = e.var_num;
    ri_state.Currvar = var_at(s.G).name;
    ri_state.rule_queue = std::move(e.ruleQ);
    s.R = ri_state.rule_queue.front();
    s.P = e.inst_ptr;
    s.H = e.op_stack_pos;
    ri_state.actv_line = rule_start_line ? ri_state.rulelist[s.R].startline : e.line;
    var_at(s.G).trying = 0;
    ri_pop_stack();
}

// The goal G was established: the chain ends or its parent resumes.
next_step established(backward_state &s) {
    if (ri_state.goal_stack.empty()) {
        ri_trace("Chaining Over!\n");
        return next_step::done;
    }
    resume_parent(s, true);
    return next_step::run;
}

// Backtracking: the goals on the stack, top first, try their suspended
// rule's OR alternative or their next rule. Returns run, established, or
// done (the chain failed).
next_step backtrack(backward_state &s) {
    ri_trace("No more rules available to establish the fact. BACKTRACKING\n");
    for (;;) {
        if (ri_state.goal_stack.empty()) {
            ri_trace("Chaining Over! Unable to reach the goal\n");
            return next_step::done;
        }
        goal_stack_data_type &e = ri_state.goal_stack.back();
        s.G = e.var_num;
        ri_state.Currvar = var_at(s.G).name;
        ri_state.actv_line = e.line;
        ri_state.rule_queue = std::move(e.ruleQ);
        long below = height_below_top(s);
        if (var_at(s.G).defined) {
            cut_opstack(below);
            var_at(s.G).trying = 0;
            ri_pop_stack();
            ri_dequeue();
            if (ri_state.rule_queue.empty())
                return next_step::established;
            start_front(s);
            return next_step::run;
        }
        std::uint16_t R0 = ri_state.rule_queue.front();
        if (rule_can_be_retried(R0)) {
            s.H = cut_opstack(get_this_antc_opstk_ht(R0));
            s.P = get_next_antc_code_offset(R0);
            s.R = R0;
            var_at(s.G).trying = 0;
            ri_pop_stack();
            return next_step::run;
        }
        ri_dequeue();
        cut_opstack(below);
        var_at(s.G).trying = 0;
        ri_pop_stack();
        if (!ri_state.rule_queue.empty()) {
            start_front(s);
            return next_step::run;
        }
    }
}

// The rule ended (result 0): G concluded, or the rule failed.
next_step after_rule_end(backward_state &s) {
    var_type &g = var_at(s.G);
    if (!g.defined) {
        ri_trace("RESULT: Failed\n");
        ri_dequeue();
        if (ri_state.rule_queue.empty())
            return next_step::backtrack;
        start_front(s);
        return next_step::run;
    }
    ri_trace("RESULT: %s = %s\n", g.name.c_str(), ri_get_variable_value(s.G));
    if (ri_state.conf_on && ri_state.rule_queue.size() > 1) {
        // Every concluding rule gets its chance to raise G's confidence.
        ri_dequeue();
        start_front(s);
        return next_step::run;
    }
    return next_step::established;
}

// The rule needs V (result 1): G is suspended and V pursued. Returns
// run, resume, backtrack, or done with *result 1 for a cycle.
next_step after_rule_needs(backward_state &s, int *result) {
    unsigned V = ri_state.var_reqd;
    var_type &v = var_at(V);
    ri_trace("RESULT: %s NOT KNOWN\n", v.name.c_str());
    var_type &g = var_at(s.G);
    if (g.trying) {
        *result = CHAIN_FAILED;
        return next_step::done;
    }
    g.trying = 1;
    goal_stack_data_type e;
    e.line = ri_state.actv_line;
    e.var_num = static_cast<std::uint16_t>(s.G);
    e.op_stack_pos = static_cast<std::uint16_t>(ri_state.opstack_pos);
    e.inst_ptr = ri_state.IP;
    e.ruleQ = std::move(ri_state.rule_queue);
    ri_push_stack(std::move(e));
    s.G = V;
    ri_state.Currvar = v.name;
    queue_concluding_rules(V);
    if (ri_state.rule_queue.empty() || (v.volunteerable && offers(V) == 1))
        return ask_user(V) == 1 ? next_step::resume : next_step::backtrack;
    start_front(s);
    return next_step::run;
}

// Runs the rules of the chain from state s until it ends.
int backward_loop(backward_state &s) {
    for (;;) {
        int r = run_rule(s.R, s.P, s.H);
        next_step n;
        int result = CHAIN_KNOWN;
        if (r == EXEC_RULE_ENDED) {
            n = after_rule_end(s);
        } else if (r == EXEC_NEEDS_VAR) {
            n = after_rule_needs(s, &result);
        } else {
            trace_control(r);
            return r;
        }
        if (n == next_step::backtrack) {
            n = backtrack(s);
            result = CHAIN_FAILED;
        }
        if (n == next_step::established) {
            n = established(s);
            result = CHAIN_KNOWN;
        }
        if (n == next_step::resume) {
            resume_parent(s, false);
            n = next_step::run;
        }
        if (n == next_step::done)
            return result;
    }
}

} // namespace

int ri_backward_chain(unsigned g) {
    var_type &goal = var_at(g);
    ri_state.Goalvar = goal.name;
    trace_goal(goal, "------------\n");
    if (goal.defined) {
        ri_trace("Fact already known!\n");
        ri_trace("No line of reasoning available\n");
        return CHAIN_KNOWN;
    }
    ri_clear_goal_stack();
    if (volunteered(g)) {
        ri_trace("Fact is volunteerable. User volunteered the fact.\n");
        ri_trace("No line of reasoning available\n");
        return CHAIN_KNOWN;
    }
    ri_state.Currvar = goal.name;
    queue_concluding_rules(g);
    if (ri_state.rule_queue.empty()) {
        ri_trace("No rules establishing the fact!\n");
        ri_trace("No line of reasoning available\n");
        return CHAIN_NO_RULES;
    }
    backward_state s;
    s.G = g;
    s.H0 = ri_state.opstack_pos;
    start_front(s);
    return backward_loop(s);
}

// ---- Forward chaining -----------------------------------------------------

namespace {

// What a forward or hybrid cycle returns when the chain goes on with
// another cycle; the chain's own results are never negative.
constexpr int CYCLE_GOES_ON = -1;
// What the hybrid chain does with a rule after a nested backward chain:
// the next rule, or the same rule again.
constexpr int NEXT_RULE = -1;
constexpr int RUN_AGAIN = -2;

// Runs rule i from its start on an empty operand stack.
int run_from_start(std::uint16_t i) {
    if (ri_state.opstack_pos != 0)
        ri_clear_opstack();
    ri_state.actv_line = ri_state.rulelist[i].startline;
    ri_state.new_assignment = 0;
    return run_rule(i, ri_state.rulelist[i].code_offset, 0);
}

// The needed variable V may be asked: it has no concluding rules, or the
// user volunteers it.
bool may_ask(unsigned v) {
    const var_type &var = var_at(v);
    return var.num_rule_cons == 0 || (var.volunteerable && offers(v) == 1);
}

// One forward cycle over the rules that have not fired. Returns
// CYCLE_GOES_ON with *new_facts counted, or the chain's result.
int forward_cycle(unsigned g, int *new_facts) {
    for (std::uint16_t i = 0; i < ri_state.rulelist.size(); ++i) {
        if (ri_state.rulelist[i].status == RULE_FIRED)
            continue;
        for (;;) {
            int r = run_from_start(i);
            if (r == EXEC_RULE_ENDED) {
                if (ri_state.new_assignment && ri_state.num_assigns != ri_state.prev_num_assigns)
                    ++*new_facts;
                if (var_at(g).defined) {
                    ri_trace("Chaining Over. Goal reached\n");
                    return CHAIN_KNOWN;
                }
            } else if (r == EXEC_NEEDS_VAR) {
                unsigned v = ri_state.var_reqd;
                if (!may_ask(v)) {
                    ri_trace("RESULT: Failed\n");
                } else if (ask_user(v) == 1) {
                    ++ri_state.num_assigns;
                    continue; // the rule runs again from its start
                }
            } else {
                trace_control(r);
                return r;
            }
            break;
        }
    }
    return CYCLE_GOES_ON;
}

} // namespace

int ri_forward_chain(unsigned g) {
    var_type &goal = var_at(g);
    trace_goal(goal, "-----------\n");
    if (goal.defined) {
        ri_trace("Fact is already known!\n");
        return CHAIN_KNOWN;
    }
    if (volunteered(g)) {
        ri_trace("Fact is volunteerable. User volunteered the fact.\n");
        ri_trace("No line of reasoning available\n");
        return CHAIN_KNOWN;
    }
    for (;;) {
        int new_facts = 0;
        ri_state.prev_num_assigns = ri_state.num_assigns;
        if (int r = forward_cycle(g, &new_facts); r != CYCLE_GOES_ON)
            return r;
        if (new_facts == 0)
            break;
    }
    ri_trace("No new facts deduced in this cycle\n");
    ri_trace("Chaining over\n");
    ri_trace("Unable to reach goal: %s \n", goal.name.c_str());
    return CHAIN_FAILED;
}

// ---- Hybrid chaining --------------------------------------------------------

namespace {

// What the variables hold: each one's defined flag and value text. A
// hybrid cycle whose assignments leave this unchanged deduced nothing.
std::string variables_state() {
    std::string s;
    unsigned n = static_cast<unsigned>(std::min(ri_state.maptable.size(), ri_num_variables()));
    for (unsigned v = 0; v < n; ++v) {
        s += var_at(v).defined ? '1' : '0';
        if (var_at(v).defined)
            s += ri_get_variable_value(v);
        s += '\n';
    }
    return s;
}

// Rule i needs V: a nested backward chain pursues it. Returns -2 to run
// rule i again, NEXT_RULE for the next rule, or the chain's result.
int hybrid_needs(unsigned g, unsigned V) {
    if (volunteered(g))
        return CHAIN_KNOWN;
    long h = ri_state.opstack_pos;
    int b = ri_backward_chain(V);
    ri_state.opstack_pos = h;
    if (b == CHAIN_KNOWN)
        return RUN_AGAIN;
    if (b == CHAIN_FAILED || is_control(b))
        return b;
    if (b == CHAIN_NO_RULES) {
        if (var_at(V).ignorant_flag == 1)
            return NEXT_RULE;
        // Without a value and without "don't know" the rule would need V
        // again for ever: it is given up for this cycle instead.
        if (ask_user(V) != 1 && var_at(V).ignorant_flag != 1)
            return NEXT_RULE;
    }
    return RUN_AGAIN;
}

// One hybrid cycle over all rules, fired ones included. Returns
// CYCLE_GOES_ON with *productive set, or the chain's result.
int hybrid_cycle(unsigned g, bool *productive) {
    for (std::uint16_t i = 0; i < ri_state.rulelist.size(); ++i) {
        for (;;) {
            int r = run_from_start(i);
            if (r == EXEC_RULE_ENDED) {
                if (ri_state.new_assignment && ri_state.num_assigns != ri_state.prev_num_assigns)
                    *productive = true;
                if (var_at(g).defined)
                    return CHAIN_KNOWN;
                break;
            }
            if (r != EXEC_NEEDS_VAR)
                return r;
            int n = hybrid_needs(g, ri_state.var_reqd);
            if (n == RUN_AGAIN)
                continue;
            if (n != NEXT_RULE)
                return n;
            break;
        }
    }
    return CYCLE_GOES_ON;
}

} // namespace

// A cycle counts as productive only when it changed the assignment count
// and what the variables hold, so rules that assign the same values on
// every cycle end the chain instead of running it for ever.
int ri_hybrid_chain(unsigned g) {
    var_type &goal = var_at(g);
    trace_goal(goal, "-----------\n");
    if (goal.defined) {
        ri_trace("Fact is already known!\n");
        return CHAIN_KNOWN;
    }
    if (goal.volunteerable && offers(g) == 1 && ask_user(g) == 1) {
        ri_trace("Fact is volunteerable. User volunteered the fact.\n");
        ri_trace("No line of reasoning available\n");
        return CHAIN_KNOWN;
    }
    for (;;) {
        bool productive = false;
        ri_state.prev_num_assigns = ri_state.num_assigns;
        std::string before = variables_state();
        if (int r = hybrid_cycle(g, &productive); r != CYCLE_GOES_ON)
            return r;
        if (!productive || variables_state() == before)
            return CHAIN_FAILED;
    }
}

} // namespace orv

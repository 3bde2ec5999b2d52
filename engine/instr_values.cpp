// Value, comparison and assignment instructions, the statement marker and
// the stop test.
#include "instr_values.h"

#include <cstring>
#include <string>

#include "chain.h"
#include "dialogue_host.h"
#include "interp.h"
#include "opcodes.h"
#include "runfile_load.h"
#include "shellvars.h"

namespace orv {

namespace {

// Code offset of the instruction `code` that has just been read in full.
std::int32_t start_of(ops::opcode code) {
    // IP already stands behind the opcode and its operand, so the start is IP less the whole
    // instruction: with IP at 103 and a 3-byte instruction the result is 100. The answer is wrong
    // once a handler has moved IP.
    return ri_state.IP - static_cast<std::int32_t>(ops::instruction_size(*ops::lookup(code)));
}

void push_truth(int conf) { push_opstack(OPS_TRUTH, int_data(1), static_cast<std::uint8_t>(conf)); }

// A line number that is no line (-1) never matches.
bool at_line(std::int16_t line) { return line != -1 && ri_state.actv_line == line; }

// Whether the engine stops here; `line_changed` is false for a second
// statement marker on the same source line.
bool wants_stop(bool line_changed) {
    // Without this flag the test fails at once, and stop_loop returns 0 before it touches a screen
    // or reads a command.
    if (env_flag != 1)
        return false;
    // Step mode decides alone here; the breakpoint and stop line are not looked at while it is on.
    if (ri_state.stepmode == 1)
        return line_changed;
    return at_line(ri_state.brkpt_line) || at_line(ri_state.stop_line);
}

// The stop: the environment screen shows the stop position, then command
// codes are read until one lets the engine go on or ends the run. 6003
// asks for the test again.
int stop_loop(bool line_changed) {
    for (;;) {
        // Tested again on every outer pass, because a command handled below may have changed the
        // step or stop state.
        if (!wants_stop(line_changed))
            return 0;
        const dialogue_host &d = ri_dialogue();
        if (!d.environment_shown())
            d.select_screen(1);
        d.process_key(CMD_STEP);
        for (;;) {
            int k = d.next_command();
            if (k == CMD_GO) {
                // Leaving step mode means that only the breakpoint or the stop line can halt the
                // engine from now on.
                ri_state.stepmode = 0;
                return CMD_GO;
            }
            if (k == CMD_STEP) {
                ri_state.stepmode = 1;
                return CMD_STEP;
            }
            // The break leaves only the inner loop. The stop test then runs on the state
            // process_key left behind: either the engine goes on with 0, or the stop position is
            // shown anew.
            if (k == CMD_GOTO_CURSOR) {
                d.process_key(CMD_GOTO_CURSOR);
                break;
            }
            // Other codes go to the host, and its answer r decides, not the key k. A load ends the
            // stop only if a rule base was really chosen; otherwise the next command is read.
            int r = d.process_key(k);
            if (r == CMD_GO) {
                ri_state.stepmode = 0;
                return CMD_GO;
            }
            if (r == CMD_RESET)
                return CMD_RESET;
            if (r == CMD_LOAD && d.choose_rule_base())
                return CMD_LOAD;
        }
    }
}

// Finds the statement whose marker ends at IP and makes it current.
void locate_statement(rule_type &r) {
    const std::int32_t pos = start_of(ops::OP_LNUM);
    // Marks statement i of a part when its OP_LNUM is the one just run.
    auto find = [&](auto &part, std::uint16_t &index, rule_status status) {
        for (std::size_t i = 0; i < part.size(); ++i)
            if (part[i].IP_pos == pos) {
                // The index is that of the statement itself. note_action_result later moves it one
                // further, and exec_op_end_rule compares it with the number of statements to see
                // whether the part was completed.
                index = static_cast<std::uint16_t>(i);
                r.status = status;
                part[i].opstk_ht = static_cast<std::uint16_t>(ri_state.opstack_pos);
                return true;
            }
        return false;
    };
    // The parts are searched in order and the search ends at the first hit, so the indexes of the
    // other parts keep their values.
    if (find(r.antc, r.antc_index, RULE_IN_IF) || find(r.tcons, r.tcons_index, RULE_IN_THEN) ||
        find(r.econs, r.econs_index, RULE_IN_ELSE))
        return;
    report_internal_error("Error while trying to locate stmt in OP_LNUM\n");
}

// Pops a numeric operand as a double; `is_int` tells whether it was one.
double pop_number(const char *msg, bool &is_int, std::int16_t &as_int, std::uint8_t &conf) {
    std::uint8_t t = type_top_opstack();
    if (t != OPS_INT && t != OPS_DOUBLE)
        report_internal_error(msg);
    // Value and confidence are taken before the pop, while the entry is still the top one.
    opstack_data_type d = data_top_opstack();
    conf = conf_top_opstack();
    pop_opstack();
    is_int = t == OPS_INT;
    // For a double this is only a filler 0; callers must look at is_int before using it.
    as_int = is_int ? d.Int : 0;
    return is_int ? d.Int : d.Double;
}

// Pops a string operand, returning a copy of its text.
std::string pop_text(const char *msg, std::uint8_t &conf) {
    if (type_top_opstack() != OPS_STRING)
        report_internal_error(msg);
    std::string s = data_top_opstack().Char;
    conf = conf_top_opstack();
    pop_opstack();
    return s;
}

} // namespace

// Passing true makes step mode stop before the first instruction of a run, even if the active line
// is unchanged.
int pause_inferencing() { return stop_loop(true); }

// Go, Step and 0 (no stop) all lead to EXEC_CONTINUE; only Load and Reset leave the interpreter.
int stop_result(int command) {
    if (command == CMD_LOAD)
        return EXEC_USER_LOAD;
    if (command == CMD_RESET)
        return EXEC_USER_RESET;
    return EXEC_CONTINUE;
}

int exec_op_lnum(std::uint16_t line) {
    bool same_line = line - 1 == ri_state.actv_line;
    if (!same_line)
        ri_state.actv_line = static_cast<std::int16_t>(line - 1);
    locate_statement(current_rule());
    return stop_result(stop_loop(!same_line));
}

// Pushes a reference, not a value: the mapped number is negative for a global and positive for a
// local variable, so -1 means globvar[0] and 1 means locvar[0]. The check must come first because
// v indexes the map table.
void exec_op_var(std::uint16_t v) {
    check_variable_number(v);
    push_opstack(OPS_VAR, int_data(ri_state.maptable[v]), 100);
}

void exec_op_int(std::int16_t n) { push_opstack(OPS_INT, int_data(n), 100); }
void exec_op_dou(double d) { push_opstack(OPS_DOUBLE, double_data(d), 100); }
void exec_op_str(std::int32_t offset) { push_opstack(OPS_STRING, text_data(checked_string(offset)), 100); }

int exec_op_val(std::uint16_t v) {
    var_type &t = variable_by_number(v);
    if (!t.defined) {
        // Nothing has been pushed yet, so setting IP back to the opcode lets the whole instruction
        // run again once the variable has a value.
        ri_state.IP = start_of(ops::OP_VAL);
        ri_state.var_reqd = v;
        return EXEC_NEEDS_VAR;
    }
    const var_info_type &i = t.info;
    switch (t.type) {
    case BOOLEAN_TYPE:
        // The truth entry holds the confidence that the variable is true: True at 80 pushes 80,
        // False at 80 pushes 20.
        push_truth(i.bool_val.value == 1 ? i.bool_val.conf : 100 - i.bool_val.conf);
        break;
    case INTEGER_TYPE: push_opstack(OPS_INT, int_data(i.intnum.value), i.intnum.conf); break;
    case DOUBLE_TYPE: push_opstack(OPS_DOUBLE, double_data(i.doublenum.value), i.doublenum.conf); break;
    case STRING_TYPE: push_opstack(OPS_STRING, text_data(i.single.value.c_str()), i.single.conf); break;
    default: report_internal_error("value of group variable is undefined");
    }
    return EXEC_CONTINUE;
}

void exec_op_relop(std::uint8_t opcode) {
    const char *msg = "you can only compare two numeric values";
    bool ri, li;
    std::int16_t rn, ln;
    std::uint8_t rc, lc;
    // The right operand was pushed last and so comes off first; swapping these two pops would turn
    // < into >.
    double right = pop_number(msg, ri, rn, rc);
    double left = pop_number(msg, li, ln, lc);
    bool holds = false;
    switch (opcode) {
    case ops::OP_LT: holds = left < right; break;
    case ops::OP_GT: holds = left > right; break;
    case ops::OP_LE: holds = left <= right; break;
    case ops::OP_GE: holds = left >= right; break;
    default: holds = left != right; break; // OP_NE
    }
    push_truth(holds ? 100 : 0);
}

void exec_op_eq() {
    const char *msg = "you can only compare two numeric values";
    bool ri, li;
    std::int16_t rn, ln;
    std::uint8_t rc, lc;
    double right = pop_number(msg, ri, rn, rc);
    double left = pop_number(msg, li, ln, lc);
    // Two integers are compared as integers; any other pair is compared as doubles, exactly and
    // without a tolerance.
    bool equal = ri && li ? rn == ln : left == right;
    // With confidence on, equality is only as sure as its weaker operand: equal values at 70 and
    // 90 push 70.
    if (!equal)
        push_truth(0);
    else
        push_truth(ri_state.conf_on ? std::min(rc, lc) : 100);
}

// Both operands must be strings; anything else would be no text at all.
void exec_op_is() {
    std::uint8_t rc, lc;
    std::string right = pop_text("unknown error", rc);
    std::string left = pop_text("unknown error", lc);
    if (left != right)
        push_truth(0);
    else
        push_truth(ri_state.conf_on ? rc : 100);
}

// Expects, from the top, the GROUP reference, a count n and n texts. The reference is popped only
// after the group is known to be defined, so a suspended rule finds its operands in place when the
// instruction runs again.
int exec_op_ct() {
    const char *msg = "unknown error in op_ct";
    if (type_top_opstack() != OPS_VAR)
        report_internal_error(msg);
    int mapped = data_top_opstack().Int;
    var_type &g = variable_by_mapped(mapped);
    if (!g.defined) {
        ri_state.IP = start_of(ops::OP_CT);
        ri_state.var_reqd = reverse_map(mapped);
        return EXEC_NEEDS_VAR;
    }
    pop_opstack();
    if (type_top_opstack() != OPS_INT || data_top_opstack().Int < 0)
        report_internal_error(msg);
    int n = data_top_opstack().Int;
    pop_opstack();
    int found = 0, m = 100;
    // Every text is popped even after one was not found, so the stack height does not depend on
    // the result.
    for (int k = 0; k < n; ++k) {
        std::uint8_t c;
        std::string s = pop_text(msg, c);
        for (const group_val_list &member : g.info.group.first_value)
            if (member.value == s) {
                ++found;
                m = std::min<int>(m, member.conf);
                break;
            }
    }
    // All n texts must be members. With confidence on, members at 80 and 60 give 60, and a single
    // missing text gives 0. For n = 0 the result is 100.
    push_truth(found < n ? 0 : ri_state.conf_on ? m : 100);
    return EXEC_CONTINUE;
}

namespace {

// The GROUP part of an assignment: every text raises an equal member to
// `e` or becomes a new member with `e`.
void assign_group(var_type &t, int e) {
    const char *msg = "unknown error in op-ass";
    if (type_top_opstack() != OPS_INT || data_top_opstack().Int < 0)
        report_internal_error(msg);
    int n = data_top_opstack().Int;
    pop_opstack();
    group_value_info &g = t.info.group;
    for (int k = 0; k < n; ++k) {
        std::uint8_t c;
        std::string s = pop_text(msg, c);
        bool seen = false;
        for (group_val_list &member : g.first_value)
            if (member.value == s) {
                seen = true;
                // Confidence only rises: a member at 60 becomes 80 for e = 80 and stays at 60 for
                // e = 40.
                if (member.conf < e)
                    member.conf = static_cast<std::uint8_t>(e);
            }
        // A text repeated in the same statement finds the member just added, so it is not entered
        // twice. num_value must follow the list's size.
        if (!seen) {
            g.first_value.push_back({s, static_cast<std::uint8_t>(e)});
            g.num_value = static_cast<std::uint16_t>(g.first_value.size());
        }
    }
}

// Stores the value operand on top into a BOOLEAN, INTEGER, DOUBLE or
// STRING target with confidence `t`, and pops it.
void assign_single(var_type &v, std::uint8_t t) {
    std::uint8_t type = type_top_opstack();
    opstack_data_type d = data_top_opstack();
    var_info_type &i = v.info;
    switch (v.type) {
    case BOOLEAN_TYPE:
        if (type != OPS_TRUTH)
            report_internal_error("unknown error in op-ass");
        // The truth values pushed in this code carry the data 1 and express falsehood through
        // confidence 0. A false result is thus stored as value 1 with confidence 0, which
        // exec_op_val turns back into 0. The confidence comes from the operand, not from t.
        i.bool_val.value = static_cast<std::uint8_t>(d.Int);
        i.bool_val.conf = conf_top_opstack();
        break;
    case INTEGER_TYPE:
        if (type != OPS_INT && type != OPS_DOUBLE)
            report_internal_error("you can assign only numeric value to an int variable");
        // A double loses its fraction and keeps the low 16 bits: 3.9 becomes 3, and 40000.0
        // becomes -25536.
        i.intnum.value = type == OPS_INT ? d.Int : ri_double_to_int(d.Double);
        i.intnum.conf = t;
        break;
    case DOUBLE_TYPE:
        if (type != OPS_INT && type != OPS_DOUBLE)
            report_internal_error("you can assign only numeric value to a double variable");
        i.doublenum.value = type == OPS_INT ? d.Int : d.Double;
        i.doublenum.conf = t;
        break;
    default: // STRING
        if (type != OPS_STRING)
            report_internal_error("unknown error in op-ass");
        i.single.value = d.Char;
        i.single.conf = t;
        break;
    }
    pop_opstack();
}

// The rule's conclusion on a BOOLEAN, INTEGER, DOUBLE or STRING target,
// with the keep test under confidence handling.
void assign_value(var_type &t, int cf) {
    std::uint8_t conf = 100;
    if (ri_state.conf_on) {
        // The rule's cf is scaled by the confidence of its antecedents: cf 80 with antecedents at
        // 50 gives 40.
        conf = evaluate_input_conf(cf);
        // A surer old value stays; at equal confidence the new one replaces it. The unused operand
        // must still be popped, and the count raised by exec_op_ass is taken back.
        if (t.defined && var_conf(t) > conf) {
            pop_opstack();
            --ri_state.num_assigns;
            return;
        }
    } else if (t.defined) {
        // Giving a new value to a defined variable does not count as a further assignment, so the
        // caller's increment is undone.
        --ri_state.num_assigns;
    }
    assign_single(t, conf);
    t.defined = 1;
    t.explain_flag = static_cast<std::int16_t>(ri_state.curr_rule_num);
}

} // namespace

// Expects the target reference on top and the value below it, or for a GROUP a count and its
// texts. Both assignment marks are set first; assign_value may lower the count again, but
// new_assignment stays set.
void exec_op_ass(std::uint8_t cf) {
    ri_state.new_assignment = 1;
    ++ri_state.num_assigns;
    if (type_top_opstack() != OPS_VAR)
        report_internal_error("unknown error in op_ass");
    int mapped = data_top_opstack().Int;
    var_type &t = variable_by_mapped(mapped);
    pop_opstack();
    if (t.type == GROUP_TYPE) {
        assign_group(t, ri_state.conf_on ? evaluate_input_conf(cf) : 100);
        t.defined = 1;
        t.explain_flag = static_cast<std::int16_t>(ri_state.curr_rule_num);
    } else if (t.type == BOOLEAN_TYPE || t.type == INTEGER_TYPE || t.type == DOUBLE_TYPE ||
               t.type == STRING_TYPE) {
        assign_value(t, cf);
    } else {
        report_internal_error("unknown error in op_ass");
    }
    // The dialogue and the value text work with variable numbers, not with the mapped number from
    // the stack.
    std::uint16_t v = reverse_map(mapped);
    if (t.overridable) {
        const dialogue_host &d = ri_dialogue();
        d.display_variable_value(v, 0);
        if (d.ask_if_override())
            d.ask_variable_value(v);
    }
    // Traced after the override question, so the line shows the value the variable finally holds.
    if (ri_state.chain == 1)
        ri_trace("RESULT: %s = %s\n", t.name.c_str(), ri_get_variable_value(v));
    // Moves the rule's part past this statement; without it the index would fall short of the
    // statement count and exec_op_end_rule would not mark the rule as fired.
    note_action_result();
}

} // namespace orv

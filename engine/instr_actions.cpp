// Arithmetic, confidence, truth values, jumps, the ends of a rule's parts
// and the statements UNDEFINE, ASK, DISPLAY, RUN, WRITE, READ and SHOW.
#include "instr_actions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "command.h"
#include "console.h"
#include "control.h"
#include "dialogue_host.h"
#include "graphics.h"
#include "interp.h"
#include "opcodes.h"
#include "runfile_load.h"
#include "services_host.h"
#include "shellvars.h"
#include "video.h"

namespace orv {

namespace {

void push_truth(int conf) { push_opstack(OPS_TRUTH, int_data(1), static_cast<std::uint8_t>(conf)); }
void push_double(double v) { push_opstack(OPS_DOUBLE, double_data(v), 100); }

bool is_number(std::uint8_t type) { return type == OPS_INT || type == OPS_DOUBLE; }

// A numeric entry as a double.
double as_double(const opstack_struct &e) { return e.type == OPS_INT ? e.data.Int : e.data.Double; }

// Pops the top entry after checking that it is numeric.
opstack_struct pop_numeric(const char *msg) {
    if (!is_number(type_top_opstack()))
        report_internal_error(msg);
    opstack_struct e{type_top_opstack(), conf_top_opstack(), data_top_opstack()};
    pop_opstack();
    return e;
}

// The entry `depth` places below the top (0 is the top).
const opstack_struct &entry_below(long depth) {
    if (depth < 0 || depth >= ri_state.opstack_pos)
        report_internal_error("OpStack Underflow.");
    return ri_state.opstack_ptr[static_cast<std::size_t>(ri_state.opstack_pos - 1 - depth)];
}

// Pops the top truth value; anything else is an error.
int pop_truth() {
    if (type_top_opstack() != OPS_TRUTH)
        report_internal_error("unknown error");
    int k = conf_top_opstack();
    pop_opstack();
    return k;
}

// A file of the current folder, closed when it goes out of scope (also on
// a fatal end).
struct file_closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

} // namespace

// ---- Variable statements -------------------------------------------------

void exec_op_undef(std::uint16_t v) {
    check_variable_number(v);
    ri_undefine_variable(v);
    note_action_result();
}

void exec_op_ask(std::uint16_t v) {
    if (!variable_by_number(v).defined && ri_dialogue().ask_variable_value(v)) {
        ri_state.new_assignment = 1;
        ++ri_state.num_assigns;
    }
    note_action_result();
}

// ---- Arithmetic ----------------------------------------------------------

void exec_op_mul_pow(std::uint8_t opcode) {
    const char *msg = "non-numeric quantity in expression";
    double right = as_double(pop_numeric(msg));
    double left = as_double(pop_numeric(msg));
    push_double(opcode == ops::OP_POW ? std::pow(left, right) : left * right);
}

// The divisor is checked before the dividend is looked at.
void exec_op_div() {
    const char *msg = "non-numeric quantity in expression";
    std::uint8_t t = type_top_opstack();
    opstack_data_type d = data_top_opstack();
    if ((t == OPS_INT && d.Int == 0) || (t == OPS_DOUBLE && d.Double > -1e-09 && d.Double < 1e-09))
        report_internal_error("denominator is zero in expression");
    double right = as_double(pop_numeric(msg));
    double left = as_double(pop_numeric(msg));
    push_double(left / right);
}

// Two integers stay an integer, wrapping at 16 bits.
void exec_op_add_sub(std::uint8_t opcode) {
    const char *msg = "non-numeric quantity in expression";
    opstack_struct right = pop_numeric(msg);
    opstack_struct left = pop_numeric(msg);
    bool add = opcode == ops::OP_ADD;
    if (left.type == OPS_INT && right.type == OPS_INT) {
        int r = add ? left.data.Int + right.data.Int : left.data.Int - right.data.Int;
        push_opstack(OPS_INT, int_data(static_cast<std::int16_t>(r)), 100);
    } else {
        double l = as_double(left), r = as_double(right);
        push_double(add ? l + r : l - r);
    }
}

void exec_op_sin_cos(std::uint8_t opcode) {
    double x = as_double(pop_numeric("non-numeric quantity as argument to SIN/COS"));
    push_double(opcode == ops::OP_SIN ? std::sin(x) : std::cos(x));
}

// Only the positive odd multiples of 1.5708 up to 199 of them count as poles.
void exec_op_tan() {
    double x = as_double(pop_numeric("non-numeric quantity as argument to TAN"));
    for (int j = 0; j < 100; ++j)
        if (std::fabs((2 * j + 1) * 1.5708 - x) < 1e-06)
            report_internal_error("TAN value tending to infinity");
    push_double(std::tan(x));
}

void exec_op_abs() {
    opstack_struct e = pop_numeric("non-numeric quantity as argument to ABS");
    if (e.type == OPS_INT)
        e.data.Int = static_cast<std::int16_t>(e.data.Int < 0 ? -e.data.Int : e.data.Int);
    else
        e.data.Double = std::fabs(e.data.Double);
    push_opstack(e.type, e.data, e.conf);
}

void exec_op_neg() {
    opstack_struct e = pop_numeric("negation of a non-numeric quantity");
    if (e.type == OPS_INT)
        e.data.Int = static_cast<std::int16_t>(-e.data.Int);
    else
        e.data.Double = -e.data.Double;
    push_opstack(e.type, e.data, e.conf);
}

// ---- Confidence ----------------------------------------------------------

void exec_op_chk_conf(std::uint8_t t) {
    if (!ri_state.conf_on)
        return;
    push_truth(pop_truth() < t ? 0 : 100);
}

void exec_op_var_conf(std::uint16_t number) {
    const var_type &v = variable_by_number(number);
    if (!v.defined)
        report_internal_error("confidence of variable is undefined");
    if (v.type == GROUP_TYPE)
        report_internal_error("unknown error");
    push_opstack(OPS_INT, int_data(var_conf(v)), 100);
}

void exec_op_is_def(std::uint16_t v) { push_truth(variable_by_number(v).defined ? 100 : 0); }

// ---- Truth values and jumps ----------------------------------------------

void exec_op_false() { push_truth(0); }
void exec_op_true() { push_truth(100); }
void exec_op_reverse() { push_truth(100 - pop_truth()); }

// AND: to the ELSE part when the antecedent failed.
void exec_op_if_false(std::int32_t target) {
    int k = pop_truth();
    note_antc_result(k);
    bool jump = ri_state.conf_on ? k < ri_state.threshold && net_OR_result() == 0 : k < 100;
    if (jump)
        ri_state.IP = target;
}

// OR: past the rest of the group when the antecedent held; with confidence
// on every member of the group is evaluated.
void exec_op_if_true(std::int32_t target) {
    int k = pop_truth();
    note_antc_result(k);
    if (!ri_state.conf_on && k == 100)
        ri_state.IP = target;
}

void exec_op_end_ant() { current_rule().status = RULE_IF_PASSED; }

void exec_op_end_rule() {
    rule_type &r = current_rule();
    if (r.status == RULE_IN_IF)
        r.status = RULE_FAILED;
    else if (r.status == RULE_IN_THEN && r.tcons_index == r.no_tcons)
        r.status = RULE_FIRED;
    else if (r.status == RULE_IN_ELSE && r.econs_index == r.no_econs)
        r.status = RULE_FIRED;
}

// ---- Actions -------------------------------------------------------------

// The command runs on the cleared operating-system screen.
void exec_op_run(std::int32_t command) {
    const char *line = checked_string(command);
    ri_dialogue().select_screen(3);
    pc::clear_screen();
    pc::run_command(line);
    ri_dialogue().select_screen(0);
    note_action_result();
}

void exec_op_display(std::uint16_t d) {
    if (d >= ri_state.displaylist.size())
        report_internal_error("display number out of range");
    ri_dialogue().display_with_format(d, ri_state.displaylist[d].display_offset);
    ri_dialogue().read_key();
    pc::discard_keys();
    note_action_result();
}

namespace {

// The checked counts of WRITE: m texts on top, n numbers below them.
void write_counts(long &n, long &m) {
    const opstack_struct &top = entry_below(0);
    if (top.type != OPS_INT || top.data.Int < 0)
        report_internal_error("unknown error");
    m = top.data.Int;
    const opstack_struct &count = entry_below(m + 1);
    if (count.type != OPS_INT || count.data.Int < 0)
        report_internal_error("unknown error");
    n = count.data.Int;
    entry_below(n + m + 1); // all the numbers are there
}

// Checks every operand of WRITE before anything is written.
void check_write_operands(long n, long m) {
    for (long k = 0; k < n; ++k)
        if (!is_number(entry_below(m + 2 + k).type))
            report_internal_error("unknown error");
    for (long k = 0; k < m; ++k)
        if (entry_below(1 + k).type != OPS_STRING)
            report_internal_error("unknown error");
}

} // namespace

// Numbers first, each on a line, then the texts; the file grows at its end.
void exec_op_write(std::int32_t file) {
    const char *name = checked_string(file);
    file_ptr f(std::fopen(name, "a"));
    if (!f)
        report_internal_error("unable to open file for writing");
    long n = 0, m = 0;
    write_counts(n, m);
    check_write_operands(n, m);
    bool ok = true;
    for (long k = n - 1; k >= 0; --k) {
        const opstack_struct &e = entry_below(m + 2 + k);
        int w = e.type == OPS_INT ? std::fprintf(f.get(), "%d\n", e.data.Int)
                                  : std::fprintf(f.get(), "%lf\n", e.data.Double);
        ok = ok && w >= 0;
    }
    for (long k = m - 1; k >= 0; --k)
        ok = ok && std::fprintf(f.get(), "%s\n", entry_below(1 + k).data.Char) >= 0;
    ri_state.opstack_pos -= n + m + 2;
    if (std::fclose(f.release()) != 0 || !ok)
        report_internal_error("error while writing data to file");
    note_action_result();
}

namespace {

// Reads one value of the file into variable `v`.
void read_one(std::FILE *f, var_type &v) {
    const char *msg = "error while reading data from file";
    switch (v.type) {
    case INTEGER_TYPE: {
        long long x = 0;
        if (std::fscanf(f, "%lld\n", &x) != 1)
            report_internal_error(msg);
        v.info.intnum.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(x & 0xFFFF));
        v.info.intnum.conf = 100;
        break;
    }
    case DOUBLE_TYPE:
        if (std::fscanf(f, "%lf\n", &v.info.doublenum.value) != 1)
            report_internal_error(msg);
        v.info.doublenum.conf = 100;
        break;
    case STRING_TYPE: {
        char line[199];
        if (std::fgets(line, sizeof line, f) == nullptr)
            report_internal_error(msg);
        std::string text(line, std::min<std::size_t>(std::strlen(line), 99));
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        v.info.single.value = text;
        v.info.single.conf = 100;
        break;
    }
    default: report_internal_error("unknown error");
    }
    v.defined = 1;
    v.explain_flag = EXPLAIN_GIVEN;
}

} // namespace

// The variables are read in written order, the file from its beginning.
void exec_op_read(std::int32_t file) {
    const char *name = checked_string(file);
    file_ptr f(std::fopen(name, "r"));
    if (!f)
        report_internal_error("reading from file: not found");
    const opstack_struct &top = entry_below(0);
    if (top.type != OPS_INT || top.data.Int < 0)
        report_internal_error("unknown error");
    long n = top.data.Int;
    entry_below(n); // all the references are there
    for (long k = n; k >= 1; --k) {
        const opstack_struct &e = entry_below(k);
        if (e.type != OPS_VAR)
            report_internal_error("only variables can be listed in a read stmt");
        read_one(f.get(), variable_by_mapped(e.data.Int));
    }
    ri_state.opstack_pos -= n + 1;
    f.reset();
    ri_state.new_assignment = 1;
    ++ri_state.num_assigns;
    note_action_result();
}

// A picture file shown over the whole screen until a key; a file that
// cannot be opened shows nothing.
void exec_op_show(std::int32_t file) {
    const char *name = checked_string(file);
    file_ptr f(std::fopen(name, "rb"));
    if (f) {
        ri_dialogue().select_screen(3);
        pc::clear_screen();
        pc::initgraph();
        pc::picture pic;
        if (pc::read_picture(f.get(), pic) == pc::picture_result::ok) {
            pc::putimage(pic);
            ri_dialogue().read_key();
            pc::cleardevice();
        }
        pc::closegraph();
        f.reset();
        ri_dialogue().select_screen(0);
    }
    note_action_result();
}

// Builds the argument frame from the n arguments on the stack, calls the
// function on the operating-system screen and pushes its result.
void exec_op_call(std::int32_t name_offset) {
    const char *name = checked_string(name_offset);
    if (ri_services().make_call_frame == nullptr)
        report_internal_error("CALL statement: user functions are not part of this program yet");
    if (type_top_opstack() != OPS_INT || data_top_opstack().Int < 0)
        report_internal_error("unknown error");
    int n = data_top_opstack().Int;
    pop_opstack();
    ri_services().make_call_frame(n);
    orv_funcptr_type f = orv_get_proc(name);
    if (f == nullptr)
        report_opstack_error("user function [%s] not found", name);
    ri_dialogue().select_screen(3);
    pc::clear_screen();
    int type = f();
    ri_dialogue().select_screen(0);
    switch (type) {
    case OPS_INT: push_opstack(OPS_INT, int_data(orv_proc_value.Int), 100); break;
    case OPS_DOUBLE: push_double(orv_proc_value.Double); break;
    case OPS_STRING: {
        // The function's text, whole but never read beyond the buffer.
        std::string text(orv_proc_value.String, strnlen(orv_proc_value.String, sizeof orv_proc_value.String));
        push_opstack(OPS_STRING, text_data(text.c_str()), 100);
        break;
    }
    default: report_internal_error("user function did not return valid value");
    }
}

} // namespace orv

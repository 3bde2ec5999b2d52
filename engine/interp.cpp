// The interpreter loop, code fetch, operand stack, rule bookkeeping and the
// fatal end of rule code.
#include "interp.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "check.h"
#include "dbms_host.h"
#include "dialogue_host.h"
#include "instr_actions.h"
#include "instr_values.h"
#include "lerecord.h"
#include "opcodes.h"
#include "orvexit.h"
#include "runfile_load.h"
#include "services_host.h"
#include "shellvars.h"
#include "text_output.h"
#include "tty.h"
#include "video.h"

namespace orv {

namespace {

constexpr ORV_userfn no_user_functions[] = {{"END_MARKER", nullptr}};

} // namespace

std::span<const ORV_userfn> ORV_userfn_Rec = no_user_functions;
orv_proc_value_type orv_proc_value{};

// ---- Fatal end -----------------------------------------------------------

// Closes the run file and the inference trace.
void close_all_files() {
    ri_close_files();
    if (ri_state.logfile != nullptr) {
        std::fclose(ri_state.logfile);
        ri_state.logfile = nullptr;
    }
}

namespace {

// Clears the screen, closes the run file and the trace, prints the text
// and ends the program with status 1.
[[noreturn]] void end_with(const std::string &text) {
    pc::clear_screen();
    close_all_files();
    pc::tty_write(text);
    orv_exit(1);
}

} // namespace

void report_internal_error(const char *msg) { end_with(msg); }

// The message's one "%s" is replaced by `arg`.
void report_opstack_error(const char *msg, const char *arg) {
    std::string text = msg;
    if (auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, arg);
    end_with(text);
}

void fatal_error(const char *msg) { end_with(msg); }

// ---- Code fetch ----------------------------------------------------------

namespace {

// The next `n` bytes at IP, which moves past them; the code's end is the
// loaded code size (never beyond the buffer).
const unsigned char *fetch(std::size_t n) {
    long end = std::min<long>(ri_state.size_code, static_cast<long>(ri_state.code_ptr.size()));
    if (ri_state.IP < 0 || static_cast<long>(ri_state.IP) + static_cast<long>(n) > end)
        report_internal_error("instruction pointer out of range");
    const unsigned char *p = ri_state.code_ptr.data() + ri_state.IP;
    ri_state.IP += static_cast<std::int32_t>(n);
    return p;
}

} // namespace

// Opcodes and 8-bit operands share the width of one byte; every operand
// takes the bytes of its type.
std::uint8_t char_code() { return *fetch(sizeof(std::uint8_t)); }
std::int16_t int_code() { return le::load_i16(fetch(sizeof(std::int16_t))); }
std::uint16_t uint_code() { return le::load_u16(fetch(sizeof(std::uint16_t))); }
std::int32_t long_code() { return le::load_i32(fetch(sizeof(std::int32_t))); }
double double_code() { return le::load_f64(fetch(sizeof(double))); }

// ---- Variables -----------------------------------------------------------

void check_variable_number(unsigned v) {
    if (v >= ri_num_variables() || v >= ri_state.maptable.size())
        report_internal_error("variable number out of range");
}

var_type &variable_by_mapped(int mapped) {
    if (mapped < 0 && static_cast<std::size_t>(-mapped) <= ri_state.globvar.size() && ri_state.globvar[-mapped - 1])
        return *ri_state.globvar[static_cast<std::size_t>(-mapped - 1)];
    if (mapped > 0 && static_cast<std::size_t>(mapped) <= ri_state.locvar.size() && ri_state.locvar[mapped - 1])
        return *ri_state.locvar[static_cast<std::size_t>(mapped - 1)];
    report_internal_error("variable number out of range");
}

var_type &variable_by_number(unsigned v) {
    check_variable_number(v);
    return variable_by_mapped(ri_state.maptable[v]);
}

int var_is_defined(int mapped) { return variable_by_mapped(mapped).defined ? 1 : 0; }

std::uint8_t var_conf(const var_type &v) {
    switch (v.type) {
    case BOOLEAN_TYPE: return v.info.bool_val.conf;
    case INTEGER_TYPE: return v.info.intnum.conf;
    case DOUBLE_TYPE: return v.info.doublenum.conf;
    default: return v.info.single.conf;
    }
}

// The loader's inverse answers at once; a map table set up without one is
// searched.
std::uint16_t reverse_map(int mapped) {
    std::size_t n = std::min(ri_state.maptable.size(), ri_num_variables());
    std::size_t slot = static_cast<std::size_t>(mapped + static_cast<long>(ri_state.globvar.size()));
    if (slot < ri_state.unmaptable.size()) {
        std::uint16_t v = ri_state.unmaptable[slot];
        if (v < n && ri_state.maptable[v] == mapped)
            return v;
    }
    for (std::size_t v = 0; v < n; ++v)
        if (ri_state.maptable[v] == mapped)
            return static_cast<std::uint16_t>(v);
    return static_cast<std::uint16_t>(n);
}

const char *checked_string(std::int32_t offset) {
    long end = std::min<long>(ri_state.size_string, static_cast<long>(ri_state.string_ptr.size()));
    if (offset < 0 || offset >= end)
        report_internal_error("string offset out of range");
    return ri_state.string_ptr.data() + offset;
}

std::int16_t ri_double_to_int(double d) {
    if (std::isnan(d))
        return 0;
    std::int64_t wide;
    if (d >= 9223372036854775807.0)
        wide = std::numeric_limits<std::int64_t>::max();
    else if (d <= -9223372036854775808.0)
        wide = std::numeric_limits<std::int64_t>::min();
    else
        wide = static_cast<std::int64_t>(d);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFF));
}

// ---- Rule bookkeeping ----------------------------------------------------

rule_type &current_rule() {
    if (ri_state.curr_rule_num >= ri_state.rulelist.size())
        report_internal_error("rule number out of range");
    return ri_state.rulelist[ri_state.curr_rule_num];
}

// An antecedent beyond the rule's list is not noted (hand-made code only).
void note_antc_result(int conf) {
    rule_type &r = current_rule();
    if (r.antc_index >= r.antc.size())
        return;
    r.antc[r.antc_index].conf = static_cast<std::int8_t>(conf);
    if (++r.antc_index >= r.no_antc)
        r.status = RULE_IF_PASSED;
}

void note_action_result() {
    rule_type &r = current_rule();
    if (r.status == RULE_IN_IF)
        note_antc_result(100);
    if (r.status == RULE_IN_THEN)
        ++r.tcons_index;
    if (r.status == RULE_IN_ELSE)
        ++r.econs_index;
}

// The highest noted confidence from the current antecedent back to the
// head of its OR group.
int net_OR_result() {
    rule_type &r = current_rule();
    int best = -1;
    for (long i = std::min<long>(r.antc_index, static_cast<long>(r.antc.size())) - 1; i >= 0; --i) {
        best = std::max<int>(best, r.antc[static_cast<std::size_t>(i)].conf);
        if (r.antc[static_cast<std::size_t>(i)].connection == 1)
            break;
    }
    return best > 0 ? 1 : 0;
}

// The minimum over the AND-joined groups of each group's maximum, times cf.
std::uint8_t evaluate_input_conf(int cf) {
    rule_type &r = current_rule();
    int low = 100, group = 0;
    bool or_seen = false;
    for (long i = std::min<long>(r.antc_index, static_cast<long>(r.antc.size())) - 1; i >= 0; --i) {
        const antc_type &a = r.antc[static_cast<std::size_t>(i)];
        if (a.stmt_type != 0)
            continue;
        if (a.connection == 2) {
            or_seen = true;
            group = std::max<int>(group, a.conf);
        } else if (a.connection == 1) {
            if (or_seen) {
                group = std::max<int>(group, a.conf);
                low = std::min(low, group);
                group = 0;
                or_seen = false;
            } else {
                low = std::min<int>(low, a.conf);
            }
        }
    }
    return static_cast<std::uint8_t>(static_cast<std::int16_t>(cf * low / 100));
}

// ---- User functions and memory -------------------------------------------

orv_funcptr_type orv_get_proc(const char *name) {
    for (const ORV_userfn &row : ORV_userfn_Rec) {
        if (row.name == nullptr || std::strcmp(row.name, "END_MARKER") == 0)
            break;
        if (std::strcmp(row.name, name) == 0)
            return row.func;
    }
    return nullptr;
}

void *ie_malloc(std::size_t size) {
    if (size == 0)
        return nullptr;
    if (void *p = std::malloc(size))
        return p;
    ri_dialogue().select_screen(2);
    ri_output("Out of Memory! Press a key!");
    ri_dialogue().read_key();
    end_with("");
}

// ---- The interpreter -----------------------------------------------------

namespace {

// Each opcode byte's table entry (null: unassigned) and the bytes of its
// whole instruction, looked up once.
struct opcode_entry {
    const ops::opinfo *info = nullptr;
    std::int32_t size = 0;
};

const std::array<opcode_entry, 256> &opcode_entries() {
    static const std::array<opcode_entry, 256> table = [] {
        std::array<opcode_entry, 256> t{};
        for (const ops::opinfo &info : ops::instruction_table())
            t[info.code] = {&info, static_cast<std::int32_t>(ops::instruction_size(info))};
        return t;
    }();
    return table;
}

bool is_frame_instruction(std::uint8_t code) {
    using namespace ops;
    return code == OP_FDEL_FBASE || (code >= OP_FCREATE_FRAME && code <= OP_FCREATE_FBASE);
}

// Whether the program carries out instruction `code`: the frame
// instructions end it while no executor is installed, before their
// operands are read.
void check_supported(std::uint8_t code) {
    if (is_frame_instruction(code) && ri_services().frame_interpreter == nullptr)
        report_internal_error("frame instruction: the frame system is not part of this program yet");
}

// The operand of the kind the instruction table gives, read at IP.
ops::operand read_operand(ops::operand_kind kind) {
    ops::operand x;
    switch (kind) {
    case ops::operand_kind::none: break;
    case ops::operand_kind::u8: x.i = char_code(); break;
    case ops::operand_kind::i16: x.i = int_code(); break;
    case ops::operand_kind::u16: x.i = uint_code(); break;
    case ops::operand_kind::i32: x.i = long_code(); break;
    case ops::operand_kind::f64: x.d = double_code(); break;
    }
    return x;
}

// Carries out one instruction whose opcode was just fetched: its operand is
// decoded here, once, and handed to its handler. Returns EXEC_CONTINUE to
// go on, or the interpreter's result.
int dispatch(const opcode_entry &entry) {
    using namespace ops;
    const opinfo &info = *entry.info;
    check_supported(info.code);
    const std::int32_t at = ri_state.IP;
    const operand x = read_operand(info.operand);
    // The operand was read whole: IP stands behind it.
    ORV_CHECK(ri_state.IP == at + entry.size - 1);
    const auto u8 = static_cast<std::uint8_t>(x.i);
    const auto u16 = static_cast<std::uint16_t>(x.i);
    switch (info.code) {
    case OP_VAR: exec_op_var(u16); break;
    case OP_INT: exec_op_int(static_cast<std::int16_t>(x.i)); break;
    case OP_DOU: exec_op_dou(x.d); break;
    case OP_STR: exec_op_str(x.i); break;
    case OP_VAL: return exec_op_val(u16);
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_NE: exec_op_relop(info.code); break;
    case OP_EQ: exec_op_eq(); break;
    case OP_IS: exec_op_is(); break;
    case OP_CT: return exec_op_ct();
    case OP_ASS: exec_op_ass(u8); break;
    case OP_UNDEF: exec_op_undef(u16); break;
    case OP_ASK: exec_op_ask(u16); break;
    case OP_POW:
    case OP_MUL: exec_op_mul_pow(info.code); break;
    case OP_DIV: exec_op_div(); break;
    case OP_ADD:
    case OP_SUB: exec_op_add_sub(info.code); break;
    case OP_SIN:
    case OP_COS: exec_op_sin_cos(info.code); break;
    case OP_TAN: exec_op_tan(); break;
    case OP_ABS: exec_op_abs(); break;
    case OP_NEG: exec_op_neg(); break;
    case OP_CONF: // statements like the others: the rule's part moves on
        ri_state.conf_on = u8;
        note_action_result();
        break;
    case OP_THRESH:
        ri_state.threshold = u8;
        note_action_result();
        break;
    case OP_CHK_CONF: exec_op_chk_conf(u8); break;
    case OP_VAR_CONF: exec_op_var_conf(u16); break;
    case OP_IS_DEF: exec_op_is_def(u16); break;
    case OP_FALSE: exec_op_false(); break;
    case OP_TRUE: exec_op_true(); break;
    case OP_REVERSE: exec_op_reverse(); break;
    case OP_IF_TRUE: exec_op_if_true(x.i); break;
    case OP_IF_FALSE: exec_op_if_false(x.i); break;
    case OP_END_ANT: exec_op_end_ant(); break;
    case OP_STOP: return EXEC_STOP;
    case OP_RESTART: return EXEC_RESTART;
    case OP_LOAD:
        ri_state.rulebase_name_offset = x.i;
        checked_string(ri_state.rulebase_name_offset);
        return EXEC_LOAD;
    case OP_RUN: exec_op_run(x.i); break;
    case OP_DISPLAY: exec_op_display(u16); break;
    case OP_READ: exec_op_read(x.i); break;
    case OP_WRITE: exec_op_write(x.i); break;
    case OP_CALL: exec_op_call(x.i); break;
    case OP_END_RULE: exec_op_end_rule(); return EXEC_RULE_ENDED;
    case OP_LNUM: return exec_op_lnum(u16);
    case OP_SHOW: exec_op_show(x.i); break;
    case OP_DBMS: ri_dbms().exec_op_dbms(x.i); break; // goes on whether a tuple was found or not
    default:
        if (!is_frame_instruction(info.code))
            report_internal_error("unknown opcode"); // every code of the table is handled
        // The executor fetches the opcode itself and takes its operands
        // from the stack; its result is not used.
        ri_state.IP -= 1;
        ri_services().frame_interpreter();
    }
    return EXEC_CONTINUE;
}

} // namespace

int ri_execute_code(long expected) {
    if (expected != ri_state.opstack_pos)
        report_internal_error("Wrong stack position received from chain\n");
    if (int stop = stop_result(pause_inferencing()); stop != EXEC_CONTINUE)
        return stop;
    if (current_rule().status == RULE_NOT_TRIED)
        current_rule().status = RULE_IN_IF;
    const std::array<opcode_entry, 256> &opcodes = opcode_entries();
    for (;;) {
        std::int32_t at = ri_state.IP;
        const opcode_entry &entry = opcodes[char_code()];
        if (entry.info == nullptr)
            report_internal_error("unknown opcode");
        int r = dispatch(entry);
        // The stack's height stays inside its buffer, whatever the
        // instruction did.
        ORV_CHECK(ri_state.opstack_pos >= 0 &&
                  static_cast<std::size_t>(ri_state.opstack_pos) <= ri_state.opstack_ptr.size());
        if (r != EXEC_CONTINUE)
            return r;
        // Every handler that neither jumps nor returns read exactly the
        // operand the instruction table gives.
        ORV_CHECK(entry.info->code == ops::OP_IF_TRUE || entry.info->code == ops::OP_IF_FALSE ||
                  ri_state.IP == at + entry.size);
    }
}

} // namespace orv

// The synthesis engine with its odometer, planning rules, goal stack,
// outside programs and solution files (see mld_synthesis.h).
#include "mld_synthesis.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "check.h"
#include "command.h"
#include "vtwriter.h"
#include "fms.h"
#include "mld.h"
#include "mld_constraints.h"
#include "mld_copy.h"
#include "mld_core.h"
#include "mld_eval.h"
#include "mld_frames.h"
#include "mld_functions.h"
#include "mld_interpret.h"
#include "strformat.h"

namespace mld {

namespace {

std::int32_t name_value_count(const attr_type *a) {
    std::int32_t n = 0;
    for (const value_type *v = a->first_value; v != nullptr; v = v->next_value)
        if (v->type == T_STRING)
            ++n;
    return n;
}

std::int32_t value_count(const attr_type *a) {
    std::int32_t n = 0;
    for (const value_type *v = a->first_value; v != nullptr; v = v->next_value)
        ++n;
    return n;
}

[[noreturn]] void too_many(const std::string &name) {
    mld_print("FATAL ERROR: system '%s' has more than %lld combinations\n", name.c_str(),
              static_cast<long long>(MAX_COMBINATIONS));
    mld_exit(1);
}

// The product of the value counts of the ONE_OF attributes from `a` on,
// each count at least 1.
std::int64_t later_product(const attr_type *a, const std::string &sys) {
    std::int64_t p = 1;
    for (; a != nullptr; a = a->next_attr)
        if (a->type == T_ONE_OF) {
            std::int32_t n = value_count(a);
            p *= n < 1 ? 1 : n;
            if (p > MAX_COMBINATIONS)
                too_many(sys);
        }
    return p;
}

// Listing lines are assembled here and written as they stand.
std::string &line_buffer() {
    ds.line.clear();
    return ds.line;
}

void append_int(std::string &s, long v) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    s.append(digits, r.ptr);
}



// Listing lines are put together from their pieces in a small buffer and
// handed over at once; a line too long for it is assembled in ds.line.
class list_text {
  public:
    list_text &put(std::string_view t) {
        if (t.size() <= sizeof buf_ - n_) {
            std::memcpy(buf_ + n_, t.data(), t.size());
            n_ += t.size();
        } else {
            spill().append(t);
        }
        return *this;
    }
    list_text &put_int(long v) {
        char digits[24];
        auto r = std::to_chars(digits, digits + sizeof digits, v);
        return put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
    }
    // As %s: up to the first zero byte.
    list_text &put_c(const std::string &t) { return put(std::string_view(t.c_str())); }
    void emit() {
        if (long_)
            mld_list_bytes(ds.line.data(), ds.line.size());
        else
            mld_list_bytes(buf_, n_);
    }

  private:
    std::string &spill() {
        if (!long_) {
            std::string &line = line_buffer();
            line.assign(buf_, n_);
            long_ = true;
        }
        return ds.line;
    }
    char buf_[256];
    std::size_t n_ = 0;
    bool long_ = false;
};

// A listing line without conversions, its length known here.
template <std::size_t N> void list_literal(const char (&text)[N]) { mld_list_bytes(text, N - 1); }

void write_attempt_header() {
    mld_designs_attempt();
    ++ds.sol_att_num;
    list_text line;
    line.put("\n\n solution attempt no: ").put_int(ds.sol_att_num).put("\n-------------------------------\n").emit();
}

// "attribute K.A[ having value V] violated an attribute constraint".
void list_violation(const system_type *k, const attr_type *a, const value_type *v) {
    list_text line;
    line.put("attribute ").put_c(k->name).put(".").put_c(a->name);
    if (v != nullptr)
        line.put(" having value ").put_c(v->name);
    line.put(" violated an attribute constraint\n").emit();
}

[[noreturn]] void work_file_failure(const std::string &program) {
    mld_print("\n Unknown error while trying to open 'moldar.tmp' \n");
    mld_print(" Error occured in connection with ext.program: '%s' \n", program.c_str());
    mld_exit(1);
}

// "static.fil": writing at the position overwrites and never truncates.
void sf_put(std::string_view text) {
    std::string &b = ds.static_bytes;
    const std::size_t pos = ds.static_pos;
    if (pos > b.size())
        b.resize(pos, '\0');
    // The bytes there are overwritten and the rest appended.
    const std::size_t over = std::min(text.size(), b.size() - pos);
    if (over > 0)
        std::memcpy(b.data() + pos, text.data(), over);
    b.append(text.data() + over, text.size() - over);
    ds.static_pos = pos + text.size();
}

void sf_write(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void sf_write(const char *fmt, ...) {
    std::va_list ap;
    va_start(ap, fmt);
    std::string text = pc::vformat(fmt, ap);
    va_end(ap);
    sf_put(text);
}

// The line "sys.attr=" of a value, without formatting.
std::string &sf_line_start(const std::string &sys, const std::string &attr) {
    std::string &line = line_buffer();
    // As %s: each part up to its first zero byte.
    line.append(sys.c_str()).append(1, '.').append(attr.c_str()).append(1, '=');
    return line;
}

// "sys.attr=text", each part as %s, written over the bytes at the position
// when they are there already (the same region is rewritten at every
// attempt), else assembled and put.
void sf_write_text(const std::string &sys, const std::string &attr, const std::string &text) {
    const std::string_view parts[] = {sys.c_str(), attr.c_str(), text.c_str()};
    const std::size_t total = parts[0].size() + parts[1].size() + parts[2].size() + 3;
    std::string &b = ds.static_bytes;
    if (ds.static_pos <= b.size() && total <= b.size() - ds.static_pos) {
        char *p = b.data() + ds.static_pos;
        const char seps[] = {'.', '=', '\n'};
        for (int i = 0; i < 3; ++i) {
            std::memcpy(p, parts[i].data(), parts[i].size());
            p += parts[i].size();
            *p++ = seps[i];
        }
        ds.static_pos += total;
        return;
    }
    std::string &line = sf_line_start(sys, attr);
    line.append(parts[2]).append(1, '\n');
    sf_put(line);
}

// The line start "sys.attr=" of attribute `a` of copy `k`, made once for as
// long as the two names stay the same.
const std::string &line_start_of(const system_type *k, attr_type *a) {
    const std::int32_t sys = mld_name_id(k), attr = mld_name_id(a);
    if (a->line_system.id != sys || a->line_attr.id != attr || a->line_system.epoch != k->key.epoch ||
        a->line_attr.epoch != a->key.epoch) {
        a->line_start = sf_line_start(k->name, a->name);
        a->line_system = k->key;
        a->line_attr = a->key;
    }
    return a->line_start;
}

// sf_write_text with the line start made already.
void sf_write_started(const std::string &start, const std::string &text) {
    const std::string_view value(text.c_str());
    const std::size_t total = start.size() + value.size() + 1;
    std::string &b = ds.static_bytes;
    if (ds.static_pos <= b.size() && total <= b.size() - ds.static_pos) {
        char *p = b.data() + ds.static_pos;
        std::memcpy(p, start.data(), start.size());
        std::memcpy(p + start.size(), value.data(), value.size());
        p[total - 1] = '\n';
        ds.static_pos += total;
        return;
    }
    std::string &line = line_buffer();
    line.append(start).append(value).append(1, '\n');
    sf_put(line);
}

void sf_write_int(const std::string &sys, const std::string &attr, int v) {
    std::string &line = sf_line_start(sys, attr);
    append_int(line, v);
    line.append(1, '\n');
    sf_put(line);
}

// Copies lines of `b` from its start in pieces of at most `piece` - 1
// characters, stopping at the end byte (when asked) or the end of the
// bytes, or before a piece that would start at `limit`.
template <class Out>
void copy_pieces(const std::string &b, std::size_t piece, std::size_t limit, bool stop_at_end_byte, Out out) {
    std::size_t i = 0;
    while (i < b.size() && i < limit) {
        if (stop_at_end_byte && b[i] == END_BYTE)
            return;
        std::size_t nl = b.find('\n', i);
        std::size_t len = std::min(nl == std::string::npos ? b.size() - i : nl - i + 1, piece - 1);
        out(b.data() + i, len);
        i += len;
    }
}

// Where copy_pieces with the end byte stops over all of `b`: the bytes
// before it are what the pieces hold, in one run.
std::size_t end_of_pieces(const std::string &b, std::size_t piece) {
    const std::size_t step = piece - 1;
    std::size_t i = 0;
    while (i < b.size()) {
        if (b[i] == END_BYTE)
            return i;
        std::size_t nl = b.find('\n', i);
        std::size_t line_end = nl == std::string::npos ? b.size() : nl + 1;
        // A line longer than a piece goes in several; each piece start is
        // looked at.
        for (i += step; i < line_end; i += step)
            if (b[i] == END_BYTE)
                return i;
        i = line_end;
    }
    return b.size();
}

// The same over "static.fil".
template <class Out> void copy_static(std::size_t piece, std::size_t limit, bool stop_at_end_byte, Out out) {
    copy_pieces(ds.static_bytes, piece, limit, stop_at_end_byte, out);
}


void write_to(std::FILE *f, const char *p, std::size_t n) { std::fwrite(p, 1, n, f); }

// Stores a value into the frame of the copy and its line into "static.fil";
// a type other than integer, double and text stores nothing.
// The frame and attribute are given by their names' numbers and texts.
void store_value(std::int32_t frame, std::int32_t attr_id, const std::string &sys, const std::string &attr,
                 std::int16_t type, const opstack_data_type &v) {
    switch (type) {
    case T_INTEGER:
        mld_frame_set(frame, attr_id, orv::FMS_INTEGER, v);
        sf_write_int(sys, attr, v.Int);
        break;
    case T_DOUBLE:
        mld_frame_set(frame, attr_id, orv::FMS_DOUBLE, v);
        sf_write("%s.%s=%lf\n", sys.c_str(), attr.c_str(), v.Double);
        break;
    case T_STRING:
        mld_frame_set(frame, attr_id, orv::FMS_STRING, v);
        sf_write_text(sys, attr, v.String);
        break;
    default: break;
    }
}

void store_value(const system_type *k, const attr_type *a, std::int16_t type, const opstack_data_type &v) {
    store_value(mld_name_id(k), mld_name_id(a), k->name, a->name, type, v);
}

// A SYSTEM or ONE_OF attribute's chosen name as its frame value (no line).
void store_name(const system_type *k, const attr_type *a, const std::string &name) {
    mld_frame_set_text(mld_name_id(k), mld_name_id(a), name);
}

// A ONE_OF attribute's chosen name into the frame and "static.fil".
void store_text(const system_type *k, attr_type *a, const std::string &text) {
    mld_frame_set_text(mld_name_id(k), mld_name_id(a), text);
    sf_write_started(line_start_of(k, a), text);
}

bool is_number(std::int16_t t) { return t == T_INTEGER || t == T_DOUBLE; }

// A planning rule's conditions: every one must hold; a failed evaluation or
// a number compared with a text stops the test.
bool rule_holds(const rule_type *r) {
    for (const antc_type *a = r->first_antc; a != nullptr; a = a->next_antc) {
        if (mld_evaluate_expression(a->expr1, MODEL_MODE) != EVAL_SUCCESS)
            return false;
        expression left = expr_value;
        if (mld_evaluate_expression(a->expr2, MODEL_MODE) != EVAL_SUCCESS)
            return false;
        bool mixed = (is_number(left.type) && expr_value.type == T_STRING) ||
                     (left.type == T_STRING && is_number(expr_value.type));
        if (mixed || !mld_compare(left.type, left.value, expr_value.type, expr_value.value, a->opcode))
            return false;
    }
    return true;
}

// A REPEAT bound: an integer or a truncated double of at least 1.
std::optional<int> repeat_bound(std::int32_t offset) {
    if (mld_evaluate_expression(offset, MODEL_MODE) != EVAL_SUCCESS)
        return std::nullopt;
    if (expr_value.type == T_INTEGER && expr_value.value.Int >= 1)
        return expr_value.value.Int;
    if (expr_value.type == T_DOUBLE && expr_value.value.Double >= 1)
        return mld_to_int16(expr_value.value.Double);
    return std::nullopt;
}

program_list_type *find_or_create_program(const std::string &name) {
    program_list_type **link = &ms.first_program;
    while (*link != nullptr) {
        if ((*link)->name == name)
            return *link;
        link = &(*link)->next_program;
    }
    *link = mld_new<program_list_type>();
    (*link)->name = name;
    return *link;
}

opstack_data_type data_of(const program_list_type *p) {
    opstack_data_type d;
    d.Int = p->value.Int;
    d.Double = p->value.Double;
    d.String = p->value.String;
    return d;
}

// The recorded result of a program, when it has one, into the frame and
// "static.fil".
void use_recorded(const program_list_type *p, const std::string &sys, const std::string &attr) {
    store_value(mld_name_id(sys), mld_name_id(attr), sys, attr, p->retval_type, data_of(p));
}

// Evaluates the arguments of a call in order; false with the offset of the
// first one that fails.
bool evaluate_arguments(const program_type *p, std::vector<expression> &out, std::int32_t &failed) {
    out.clear();
    for (const arg_type *a = p->first_arg; a != nullptr; a = a->next_arg) {
        if (mld_evaluate_expression(a->expr_offset, MODEL_MODE) != EVAL_SUCCESS) {
            failed = a->expr_offset;
            return false;
        }
        out.push_back(expr_value);
    }
    return true;
}

// The work file with the evaluated arguments, read back into the cache.
bool write_work_file(const program_type *p, std::int32_t &failed) {
    std::vector<expression> args;
    io.work = std::fopen(WORK_FILE, "w+");
    if (io.work == nullptr)
        work_file_failure(p->name);
    if (!evaluate_arguments(p, args, failed)) {
        std::fclose(io.work);
        io.work = nullptr;
        return false;
    }
    for (const expression &e : args) {
        if (e.type == T_INTEGER)
            std::fprintf(io.work, "268 %d\n", e.value.Int);
        else if (e.type == T_DOUBLE)
            std::fprintf(io.work, "269 %lf\n", e.value.Double);
        else if (e.type == T_STRING)
            std::fprintf(io.work, "270 %s\n", e.value.String.c_str());
    }
    std::fprintf(io.work, "-1\n");
    std::rewind(io.work);
    mld_record_arguments(p->name);
    std::fclose(io.work);
    io.work = nullptr;
    return true;
}

// Runs the program and records what the work file holds afterwards, even
// when that is what it held before (a result equal to the first argument,
// or to the previous program's); the exit status is not looked at. A
// program that could not be started or that a signal ended gives no
// result: the file still holds the arguments it never answered.
void run_and_record(const std::string &name, const std::string &sys, const std::string &attr) {
    mld_designs_flush(); // the program may read what was found
    if (pc::run_program_by_name(name) == -1) {
        find_or_create_program(name)->retval_type = 0;
        return;
    }
    mld_record_program_value(name, sys, attr);
}

bool same_argument(const expression &e, const prog_arg_type *r) {
    if (e.type != r->type)
        return false;
    switch (e.type) {
    case T_INTEGER: return e.value.Int == r->value.Int;
    case T_DOUBLE: return e.value.Double == r->value.Double;
    case T_STRING: return e.value.String == r->value.String;
    default: return false;
    }
}

// What the operator may look at while a question waits is on disk: the
// listing, the designs and the question itself.
void flush_before_question() {
    mld_list_flush();
    mld_designs_flush();
    if (io.asmf != nullptr)
        std::fflush(io.asmf);
    if (io.tf != nullptr)
        std::fflush(io.tf);
    std::fflush(io.out);
}

// Reads one character of an answer and the rest of its line; EOF at the end
// of the input.
int read_answer() {
    flush_before_question();
    int c = std::fgetc(io.in);
    int rest = c;
    while (rest != '\n' && rest != EOF)
        rest = std::fgetc(io.in);
    return c;
}

// "solution.fil" for appending: opened at the first design and kept open;
// the designs go to it through the queue (mld_designs_add).
std::FILE *solution_file() {
    if (io.tf == nullptr) {
        io.tf = std::fopen(SOLUTION_FILE, "a");
        if (io.tf != nullptr)
            mld_designs_open(fileno(io.tf));
    }
    if (io.tf == nullptr) {
        mld_print("\n Unknown error while trying to open 'solution.fil' \n");
        mld_exit(1);
    }
    return io.tf;
}

// The design's pending bytes join the designs waiting for "solution.fil".
void write_design_bytes() {
    mld_designs_add(ds.design_bytes);
    ds.design_bytes.clear();
}

void clear_screen() { mld_print("%s", pc::vt_clear_screen().c_str()); }

// Runs a function of the decomposition as its callers do: the arguments
// already on the argument stack, variables reset and the stack emptied
// after it whatever the result.
std::int16_t call_function(const std::string &name) {
    mld_designs_flush(); // a function may run long: what was found goes out first
    fn_ptr = mld_get_func(name);
    std::int16_t r = fn_ptr == nullptr ? std::int16_t{EVAL_ERROR} : ei_interpret(fn_ptr->first_stmt);
    mld_reset_func_vars();
    ds.argstack.clear();
    return r;
}

// The copy a call owns; released when the call ends, unless it is the
// root's copy, which lives until the next combination of the root.
struct copy_owner {
    system_type *s = nullptr;
    system_type *k = nullptr;
    ~copy_owner() {
        if (k != nullptr && k != ms.final_system)
            mld_give_back_copy(s, k);
    }
};

attr_type *first_system_attr(system_type *k) {
    for (attr_type *a = k->first_attr; a != nullptr; a = a->next_attr)
        if (a->type == T_SYSTEM)
            return a;
    return nullptr;
}

system_type *system_of(const attr_type *a) {
    return a != nullptr && a->first_value != nullptr ? a->first_value->value.System : nullptr;
}

// Every combination of `w`, expanded from attribute `a` of copy `x`.
void expand(system_type *w, attr_type *a, system_type *x) {
    if (w == nullptr)
        return;
    std::int32_t n = mld_system_combinations(w);
    for (std::int32_t k = 0; k < n; ++k) {
        mld_synthesise_system(w, k, a, x);
        mld_frame_delete(mld_name_id(w));
    }
}

// A pending goal taken from the stack: its frame value and the expansion
// of its system.
void expand_top_goal(attr_type *parent_attr, bool set_pending) {
    attr_type *a = mld_goal_stack_attrdata();
    system_type *x = mld_goal_stack_systdata();
    if (a != nullptr && x != nullptr && a->first_value != nullptr)
        store_name(x, a, a->first_value->name);
    mld_pop_goal_stack();
    system_type *w = system_of(a);
    if (set_pending && parent_attr != nullptr)
        parent_attr->next_synthesis_attr = a;
    if (w != nullptr)
        w->file_offset = static_cast<std::int32_t>(ds.static_pos);
    expand(w, a, x);
}

// A complete design: the constraining functions, then the files and the
// dialogue. False when a constraining function rejects it.
bool complete_design() {
    for (const proc_list_type *p = ms.proc_list_ptr; p != nullptr; p = p->next_proc) {
        if (p->type != PROC_CONSTRAINING)
            continue;
        ds.argstack.clear();
        if (call_function(p->name) == EI_RETURNED && fn_value.type == T_INTEGER && fn_value.value.Int == R_FALSE) {
            mld_list("constraining function %s returned FALSE\n", p->name.c_str());
            return false;
        }
    }
    list_literal("successfully completed \n");
    write_attempt_header();
    ++ds.solution_count;
    std::string &header = ds.design_bytes;
    header.clear();
    header.append("\n\n\n\n\nSOLUTION NO: ");
    append_int(header, ds.solution_count);
    header.append("\n----------------------\n");
    solution_file();
    sf_put(std::string_view("\x1a", 1));
    if (ds.option == OPT_ASK || ds.option == OPT_DUMP) {
        // The heading is on disk while the question waits.
        write_design_bytes();
        clear_screen();
        mld_print("SOLUTION NO: %d\n", ds.solution_count);
        mld_print("----------------------\n");
        mld_show_solution_and_ask();
        if (ds.option == OPT_DUMP)
            mld_dump_frame_base();
    }
    mld_append_files();
    return true;
}

} // namespace

// ---- counting and the odometer

std::int32_t mld_system_combinations(const system_type *s) {
    if (s == nullptr || s->preset_flag == 0)
        return 0;
    return static_cast<std::int32_t>(later_product(s->first_attr, s->name));
}

std::int32_t mld_choices_at_attribute_level(const attr_type *a) {
    if (a == nullptr || a->preset_flag == 0)
        return 1;
    std::int64_t p = 1;
    for (; a != nullptr; a = a->next_attr) {
        std::int32_t n = name_value_count(a) + (a->type != T_ONE_OF ? 1 : 0);
        p *= n < 1 ? 1 : n;
        if (p > MAX_COMBINATIONS)
            too_many(a->name);
    }
    return static_cast<std::int32_t>(p);
}

void mld_assign_counters(system_type *s) {
    if (s == nullptr || s->preset_flag == 0)
        return;
    // A system with too many combinations is refused here by its own name;
    // no count below it can be larger.
    mld_system_combinations(s);
    for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr) {
        auto c = static_cast<std::int16_t>(mld_choices_at_attribute_level(a->next_attr));
        for (value_type *v = a->first_value; v != nullptr; v = v->next_value) {
            v->max_counter = v->counter = c;
            if (v->type == T_SYSTEM)
                mld_assign_counters(v->value.System);
        }
    }
}

void mld_assign_cycles(system_type *s) {
    if (s == nullptr || s->preset_flag == 0)
        return;
    std::int64_t before = 1;
    for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr) {
        for (value_type *v = a->first_value; v != nullptr; v = v->next_value) {
            v->cycles = static_cast<std::int16_t>(before);
            if (v->type == T_SYSTEM)
                mld_assign_cycles(v->value.System);
        }
        std::int32_t n = name_value_count(a);
        before *= n < 1 ? 1 : n;
        if (before > MAX_COMBINATIONS)
            too_many(s->name);
    }
}

value_type *mld_current_value(attr_type *a) {
    for (value_type *v = a->first_value; v != nullptr; v = v->next_value)
        if (v->counter > 0)
            return v;
    if (a->first_value == nullptr)
        return nullptr;
    for (value_type *v = a->first_value; v != nullptr; v = v->next_value)
        if (v->cycles < 2) {
            mld_print("Unknown error in synthesis. counter&cycles both zero");
            mld_exit(1);
        }
    for (value_type *v = a->first_value; v != nullptr; v = v->next_value) {
        --v->cycles;
        v->counter = v->max_counter;
    }
    return a->first_value;
}

void mld_reduce_all_counters_of_syste(system_type *copy, std::int32_t steps) {
    for (std::int32_t i = 0; i < steps; ++i)
        for (attr_type *a = copy->first_attr; a != nullptr; a = a->next_attr)
            if (a->type == T_ONE_OF)
                if (value_type *v = mld_current_value(a)) {
                    // The current value is the first with a counter above 0.
                    ORV_CHECK(v->counter > 0);
                    --v->counter;
                }
}

namespace {

// The copy's ONE_OF attributes with their values, in order, and the
// product of the counts after each (-1 once it is too large).
void lay_out_odometer(system_type *copy) {
    copy->odometer_values.clear();
    copy->odometer.clear();
    for (attr_type *a = copy->first_attr; a != nullptr; a = a->next_attr) {
        if (a->type != T_ONE_OF)
            continue;
        odometer_digit d;
        d.attr = a;
        d.first = static_cast<std::uint32_t>(copy->odometer_values.size());
        for (value_type *v = a->first_value; v != nullptr; v = v->next_value)
            copy->odometer_values.push_back(v);
        d.count = static_cast<std::uint32_t>(copy->odometer_values.size() - d.first);
        copy->odometer.push_back(d);
    }
    std::int64_t later = 1;
    for (auto d = copy->odometer.rbegin(); d != copy->odometer.rend(); ++d) {
        d->later = later;
        if (later > 0) {
            later *= d->count < 1 ? 1 : d->count;
            if (later > MAX_COMBINATIONS)
                later = -1;
        }
    }
    copy->odometer_ready = true;
}

// The mixed-radix digit of each ONE_OF attribute: the values before the
// chosen one are used up, the chosen one is current. A system with too
// many combinations is refused at its first attribute with values.
void set_odometer(system_type *copy, std::int32_t index) {
    ORV_CHECK(index >= 0);
    value_type *const *values = copy->odometer_values.data();
    bool first = true;
    for (odometer_digit &d : copy->odometer) {
        d.chosen = nullptr;
        if (d.count == 0)
            continue;
        if (first && d.later < 0)
            too_many(copy->name);
        first = false;
        ORV_CHECK(d.later >= 1);
        const auto digit = static_cast<std::uint32_t>((index / d.later) % d.count);
        value_type *const *v = values + d.first;
        for (std::uint32_t pos = 0; pos < digit; ++pos)
            v[pos]->counter = 0;
        v[digit]->counter = 1;
        for (std::uint32_t pos = digit + 1; pos < d.count; ++pos)
            v[pos]->counter = v[pos]->max_counter;
        // The chosen value is the one a step would make current: those
        // before it are used up.
        d.chosen = v[digit];
    }
}

} // namespace

void mld_select_combination(system_type *copy, std::int32_t index) {
    ORV_CHECK(index >= 0);
    lay_out_odometer(copy);
    set_odometer(copy, index);
}

void mld_choose_combination(system_type *copy, std::int32_t index) {
    ORV_CHECK(index >= 0);
    if (!copy->odometer_ready)
        lay_out_odometer(copy);
    set_odometer(copy, index);
}

// ---- planning rules

void mld_evaluate_reschedule_planning() {
    for (system_type *s = ms.first_system; s != nullptr; s = s->next_system) {
        if (s->preset_flag == 0)
            continue;
        for (rule_type *r = s->first_rule; r != nullptr; r = r->next_rule)
            if (r->order_list != nullptr && rule_holds(r))
                mld_enforce_reschedule_planning_(s, r);
    }
}

// The system's own attribute records are relinked in the order of the list,
// so that a subsystem rescheduled later is still the one its parent refers
// to.
void mld_enforce_reschedule_planning_(system_type *s, rule_type *r) {
    attr_type *first = nullptr;
    attr_type **link = &first;
    std::vector<attr_type *> old;
    for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        old.push_back(a);
    for (const string_list_type *n = r->order_list; n != nullptr; n = n->next_string)
        for (attr_type *&a : old)
            if (a != nullptr && a->name == n->name) {
                *link = a;
                link = &a->next_attr;
                a = nullptr;
                break;
            }
    *link = nullptr;
    s->first_attr = first;
}

void mld_evaluate_repeat_planning_rul(system_type *copy) {
    for (rule_type *r = copy->first_rule; r != nullptr; r = r->next_rule)
        if (r->order_list == nullptr && r->action.has_index && rule_holds(r))
            mld_enforce_repeat_planning_rule(copy, r);
}

void mld_enforce_repeat_planning_rule(system_type *copy, rule_type *r) {
    if (copy->first_rule == nullptr || copy->preset_flag == 0)
        return;
    for (attr_type *a = copy->first_attr; a != nullptr; a = a->next_attr) {
        system_type *sub = a->type == T_SYSTEM ? system_of(a) : nullptr;
        if (sub == nullptr || sub->name != r->action.sysname)
            continue;
        index_list_type *index = mld_get_index(r->action.indexname);
        std::optional<int> start = repeat_bound(r->action.start);
        if (!start)
            continue;
        std::optional<int> end = repeat_bound(r->action.end);
        if (!end)
            continue;
        if (*start >= *end || index == nullptr)
            return;
        index->min_index = static_cast<std::int16_t>(*start);
        index->max_index = static_cast<std::int16_t>(*end);
        index->curr_index = static_cast<std::int16_t>(*start);
        copy->odometer_ready = false;
        copy->refresh_ready = false;
        attr_type *prev = a;
        for (int j = *start; j < *end; ++j) {
            attr_type *c = mld_generate_one_attr_only(a);
            c->next_attr = prev->next_attr;
            prev->next_attr = c;
            prev = c;
        }
        attr_type *p = a;
        for (int k = *start; k <= *end; ++k, p = p->next_attr) {
            p->name = mld_join_and_rename(p->name, k);
            p->key = name_key{};
            if (system_type *s = system_of(p)) {
                s->name = mld_join_and_rename(s->name, k);
                s->key = name_key{};
                s->stamp = mld_new_stamp();
                s->multi_flag = 1;
                s->index_name = index->name;
                s->has_index = true;
            }
        }
        return;
    }
}

// ---- indexes

void mld_add_and_adjust_index(index_list_type *index, int serial) {
    indx *n = mld_alloc<indx>();
    n->no = static_cast<std::int16_t>(serial);
    n->next_indx = index->first_indx;
    index->first_indx = n;
    index->curr_index = n->no;
}

void mld_delete_and_adjust_index(index_list_type *index, int) {
    indx *top = index->first_indx;
    if (top != nullptr) {
        index->first_indx = top->next_indx;
        mld_release(top);
    }
    index->curr_index = index->first_indx != nullptr ? index->first_indx->no : std::int16_t{-1};
}

int mld_get_serial_no(const std::string &name) {
    std::size_t open = name.find('[');
    if (open == std::string::npos)
        return -1;
    std::size_t close = name.find(']', open);
    return std::atoi(name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1).c_str());
}

// ---- the goal stack

// A goal is an attribute still to be expanded.
void mld_push_goal_stack(attr_type *attr, system_type *sys) {
    ORV_CHECK(attr != nullptr);
    if (ds.goal_stack.size() == ds.goal_stack.capacity())
        mld_grow(ds.goal_stack, 500, "memory allocation failure");
    ds.goal_stack.push_back(goal_struct{attr, sys});
}

namespace {
[[noreturn]] void goal_underflow() {
    mld_print("goal_stack in expression evaluation underflow");
    mld_exit(1);
}
} // namespace

void mld_pop_goal_stack() {
    if (ds.goal_stack.empty())
        goal_underflow();
    ds.goal_stack.pop_back();
}

attr_type *mld_goal_stack_attrdata() {
    if (ds.goal_stack.empty())
        goal_underflow();
    return ds.goal_stack.back().attr;
}

system_type *mld_goal_stack_systdata() {
    if (ds.goal_stack.empty())
        goal_underflow();
    return ds.goal_stack.back().sys;
}

void mld_connect_subsystems(attr_type *attr) {
    if (attr == nullptr)
        return;
    attr_type *prev = attr;
    for (attr_type *a = attr->next_attr; a != nullptr; a = a->next_attr)
        if (a->type == T_SYSTEM) {
            prev->next_system_attr = a;
            prev = a;
        }
    prev->next_system_attr = nullptr;
}

// ---- the engine

namespace {
index_list_type *index_of(const system_type *s) {
    return s->multi_flag == 1 ? mld_get_index(s->index_name) : nullptr;
}
} // namespace

void mld_abort_synthesis(system_type *s, system_type *k, system_type *) {
    ORV_CHECK(s != nullptr && k != nullptr);
    if (index_list_type *i = index_of(s))
        mld_delete_and_adjust_index(i, mld_get_serial_no(s->name));
    ds.argstack.clear();
    ds.opstack.clear();
    mld_frame_delete(mld_name_id(k));
    if (k != ms.final_system)
        mld_give_back_copy(s, k);
    list_literal("solution run aborted \n");
    write_attempt_header();
}

void mld_synthesise_system(system_type *s, std::int32_t i, attr_type *p, system_type *y) {
    if (s == nullptr)
        return;
    // An abandoned attempt takes back the goals it pushed, never more.
    const std::size_t goal_depth = ds.goal_stack.size();
    if (index_list_type *ix = index_of(s))
        mld_add_and_adjust_index(ix, mld_get_serial_no(s->name));
    ds.static_pos = static_cast<std::size_t>(s->file_offset);
    copy_owner owner;
    system_type *k = nullptr;
    if (s == ms.second_system) {
        system_type *old = ms.final_system;
        ms.final_system = nullptr;
        k = mld_regenerate_system_downwards(old, s);
        ms.final_system = k;
    } else {
        k = mld_take_copy(s);
    }
    owner.s = s;
    owner.k = k;
    auto abandon = [&] {
        if (ds.goal_stack.size() > goal_depth)
            ds.goal_stack.resize(goal_depth);
        ORV_CHECK(ds.goal_stack.size() <= goal_depth);
        owner.k = nullptr;
        mld_abort_synthesis(s, k, y);
    };
    mld_choose_combination(k, i);
    mld_frame_create(mld_name_id(k));
    // The ONE_OF attributes come in the order of the odometer's digits.
    const odometer_digit *digit = k->odometer.data();
    const odometer_digit *const digits_end = digit + k->odometer.size();

    for (attr_type *a = k->first_attr; a != nullptr; a = a->next_attr) {
        if (a->type == T_SYSTEM)
            continue;
        value_type *v = a->first_value;
        switch (a->type) {
        case T_ONE_OF: {
            ORV_CHECK(digit != digits_end && digit->attr == a);
            v = (digit++)->chosen;
            if (v == nullptr)
                break;
            store_text(k, a, v->name);
            if (mld_evaluate_constraints(k, a) == R_FALSE) {
                list_violation(k, a, v);
                return abandon();
            }
            break;
        }
        case T_EXPRESSION:
            if (v == nullptr)
                break;
            if (mld_evaluate_expression(v->value.expr_offset, MODEL_MODE) != EVAL_SUCCESS) {
                mld_list("error occured while evaluating expression at offset %ld\n", long{v->value.expr_offset});
                return abandon();
            }
            store_value(k, a, expr_value.type, expr_value.value);
            if (mld_evaluate_constraints(k, a) == R_FALSE) {
                list_violation(k, a, nullptr);
                return abandon();
            }
            break;
        case T_PROCEDURE: {
            if (v == nullptr || v->value.Procedure == nullptr)
                break;
            const procedure_type *proc = v->value.Procedure;
            for (const arg_type *g = proc->first_arg; g != nullptr; g = g->next_arg) {
                if (mld_evaluate_expression(g->expr_offset, MODEL_MODE) != EVAL_SUCCESS) {
                    mld_list("error occured while evaluating expression at offset %ld\n", long{g->expr_offset});
                    return abandon();
                }
                if (expr_value.type == T_INTEGER || expr_value.type == T_DOUBLE || expr_value.type == T_STRING)
                    mld_push_argstack(opstack_struct{expr_value.type, expr_value.value});
            }
            if (call_function(proc->name) != EI_RETURNED) {
                mld_list("error occured while executing function %s\n", proc->name.c_str());
                return abandon();
            }
            store_value(k, a, fn_value.type, fn_value.value);
            if (mld_evaluate_constraints(k, a) == R_FALSE) {
                list_violation(k, a, nullptr);
                return abandon();
            }
            break;
        }
        case T_PROGRAM: {
            std::int32_t failed = 0;
            if (!mld_program_value(k, a, failed)) {
                mld_list("error occured while evaluating expression at offset %ld\n", long{failed});
                return abandon();
            }
            if (mld_evaluate_constraints(k, a) == R_FALSE) {
                list_violation(k, a, nullptr);
                return abandon();
            }
            break;
        }
        default: break;
        }
        if (mld_evaluate_meta_constraints() == R_FALSE) {
            patch_the_solution();
            return abandon();
        }
    }

    mld_evaluate_repeat_planning_rul(k);

    if (p != nullptr) {
        mld_connect_subsystems(p);
        if (p->next_system_attr != nullptr)
            mld_push_goal_stack(p->next_system_attr, y);
    }

    if (attr_type *t = first_system_attr(k)) {
        auto r = static_cast<std::int32_t>(ds.static_pos);
        if (p != nullptr)
            p->next_synthesis_attr = t;
        while (t->first_value != nullptr) {
            value_type *v = t->first_value;
            store_name(k, t, v->name);
            if (mld_evaluate_constraints(k, t) == R_FALSE) {
                list_violation(k, t, v);
                return abandon();
            }
            if (v->value.System != nullptr)
                v->value.System->file_offset = r;
            expand(v->value.System, t, k);
            t->first_value = v->next_value;
            v->next_value = nullptr;
            mld_free_value(v);
            if (p != nullptr) {
                p->next_synthesis_attr = nullptr;
                if (t->first_value != nullptr && p->next_system_attr != nullptr)
                    mld_push_goal_stack(p->next_system_attr, y);
            }
        }
    } else if (!ds.goal_stack.empty()) {
        expand_top_goal(p, true);
    } else {
        if (p != nullptr && p->next_synthesis_attr != nullptr)
            mld_push_goal_stack(p->next_synthesis_attr, y);
        if (!ds.goal_stack.empty()) {
            expand_top_goal(p, false);
        } else if (!complete_design()) {
            return abandon();
        }
    }

    if (index_list_type *ix = index_of(s))
        mld_delete_and_adjust_index(ix, mld_get_serial_no(s->name));
}

// ---- outside programs

program_list_type *mld_get_program(const std::string &name) {
    for (program_list_type *p = ms.first_program; p != nullptr; p = p->next_program)
        if (p->name == name)
            return p;
    return nullptr;
}

void mld_record_arguments(const std::string &name) {
    program_list_type *p = find_or_create_program(name);
    prog_arg_type **link = &p->first_arg;
    prog_arg_type *last = nullptr;
    int type = 0;
    while (std::fscanf(io.work, "%d", &type) == 1 && type != -1) {
        if (*link == nullptr)
            *link = mld_new<prog_arg_type>();
        prog_arg_type *a = *link;
        a->type = static_cast<std::int16_t>(type);
        bool ok = false;
        if (type == T_INTEGER) {
            int v = 0;
            ok = std::fscanf(io.work, "%d", &v) == 1;
            a->value.Int = static_cast<std::int16_t>(v);
        } else if (type == T_DOUBLE) {
            ok = std::fscanf(io.work, "%lf", &a->value.Double) == 1;
        } else if (type == T_STRING) {
            char word[110] = {0};
            ok = std::fscanf(io.work, "%109s", word) == 1;
            a->value.String = word;
        }
        if (!ok)
            break;
        last = a;
        link = &a->next_arg;
    }
    // The recorded list ends with the arguments just read.
    if (last == nullptr)
        p->first_arg = nullptr;
    else
        last->next_arg = nullptr;
}

// A result that is not a usable first line leaves the entry without a
// result, so that a later call with the same arguments gives none either.
int mld_record_program_value(const std::string &name, const std::string &sys, const std::string &attr) {
    program_list_type *p = find_or_create_program(name);
    io.work = std::fopen(WORK_FILE, "r");
    if (io.work == nullptr)
        work_file_failure(name);
    int type = 0;
    bool ok = false;
    if (std::fscanf(io.work, "%d", &type) == 1) {
        if (type == T_INTEGER) {
            int v = 0;
            ok = std::fscanf(io.work, "%d", &v) == 1;
            p->value.Int = static_cast<std::int16_t>(v);
        } else if (type == T_DOUBLE) {
            ok = std::fscanf(io.work, "%lf", &p->value.Double) == 1;
        } else if (type == T_STRING) {
            char word[110] = {0};
            ok = std::fscanf(io.work, "%109s", word) == 1;
            p->value.String = word;
        }
    }
    std::fclose(io.work);
    io.work = nullptr;
    p->retval_type = ok ? static_cast<std::int16_t>(type) : std::int16_t{0};
    use_recorded(p, sys, attr);
    return 1;
}

bool mld_program_value(system_type *k, attr_type *a, std::int32_t &failed) {
    const program_type *prog = a->first_value != nullptr ? a->first_value->value.Program : nullptr;
    if (prog == nullptr)
        return true;
    program_list_type *entry = mld_get_program(prog->name);
    if (prog->first_arg == nullptr) {
        if (entry != nullptr)
            use_recorded(entry, k->name, a->name);
        else
            run_and_record(prog->name, k->name, a->name);
        return true;
    }
    if (entry != nullptr) {
        std::vector<expression> args;
        if (!evaluate_arguments(prog, args, failed))
            return false;
        bool differ = false;
        const prog_arg_type *r = entry->first_arg;
        for (std::size_t n = 0; n < args.size() && r != nullptr && !differ; ++n, r = r->next_arg)
            differ = !same_argument(args[n], r);
        if (!differ) {
            use_recorded(entry, k->name, a->name);
            return true;
        }
    }
    if (!write_work_file(prog, failed))
        return false;
    run_and_record(prog->name, k->name, a->name);
    return true;
}

// ---- solution files and the dialogue

void mld_flush_static_file() {
    if (io.sf == nullptr)
        return;
    std::rewind(io.sf);
    std::fwrite(ds.static_bytes.data(), 1, ds.static_bytes.size(), io.sf);
    std::fflush(io.sf);
}

// The copy goes to "int.fil" as to a file created anew for it, but it is
// kept in memory and the file written once, when synthesis ends: the file
// is created at the first copy, and when that fails no copy is ever made.
void patch_the_solution() {
    if (ds.int_file_state == INT_FILE_UNTRIED) {
        io.intf = std::fopen(INT_FILE, "w+");
        ds.int_file_state = io.intf != nullptr ? INT_FILE_OPEN : INT_FILE_FAILED;
    }
    if (ds.int_file_state != INT_FILE_OPEN)
        return;
    std::string &copy = ds.int_bytes;
    copy.clear();
    copy_static(240, ds.static_pos, false, [&](const char *p, std::size_t n) { copy.append(p, n); });
    // The listing takes the copy's lines up to the end byte in one run.
    if (io.asmf != nullptr)
        mld_list_bytes(copy.data(), end_of_pieces(copy, 249));
}

void mld_write_int_file() {
    if (io.intf == nullptr)
        return;
    std::fwrite(ds.int_bytes.data(), 1, ds.int_bytes.size(), io.intf);
    std::fclose(io.intf);
    io.intf = nullptr;
}

void mld_append_files() {
    solution_file();
    ds.design_bytes.append(ds.static_bytes, 0, end_of_pieces(ds.static_bytes, 249));
    write_design_bytes();
}

// The end of the input answers "n".
void mld_show_solution_and_ask() {
    copy_static(249, std::string::npos, true, [](const char *p, std::size_t n) { write_to(io.out, p, n); });
    mld_print("\n\nCONTINUE WITH SYNTHESIS?(Y/N):");
    for (;;) {
        int c = read_answer();
        if (c == 'n' || c == 'N' || c == EOF) {
            mld_append_files();
            mld_exit(1);
        }
        if (c == 'y' || c == 'Y')
            return;
        mld_print("Invalid input.Try Again(Y/N):");
    }
}

// The end of the input answers "n"; a dump file that cannot be written is
// reported and the dialogue goes on.
void mld_dump_frame_base() {
    mld_print("\n\n DUMP THE SOLUTION TO DISK ? (Y/N):");
    for (;;) {
        int c = read_answer();
        if (c == 'n' || c == 'N' || c == EOF)
            return;
        if (c == 'q' || c == 'Q') {
            mld_flush_static_file();
            std::fclose(io.sf);
            io.sf = nullptr;
            mld_exit(1);
        }
        if (c == 'y' || c == 'Y') {
            mld_print("\n\n DUMP TO FILE(give the name of the file):");
            char name[101] = {0};
            flush_before_question();
            if (std::fscanf(io.in, "%100s", name) != 1)
                return;
            for (int rest = 0; rest != '\n' && rest != EOF;)
                rest = std::fgetc(io.in);
            mld_frames_write_out();
            if (orv::fms_save_fr_base(name) != 1)
                mld_print("\n unable to create the dump file '%s' \n", name);
            return;
        }
        mld_print("Invalid input. Try Again(Y/N):");
    }
}

} // namespace mld

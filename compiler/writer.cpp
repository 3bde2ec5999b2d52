// The tail of the compiled rule base, written after a successful parse, and
// the header that finally replaces the placeholder. Every write goes to the
// current end of the output, field by field, little-endian.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lerecord.h"
#include "rbs_format.h"
#include "vlx.h"
#include "vlx_state.h"
#include "parse_actions.h"
#include "symtab.h"
#include "writer.h"
#include "vlxytab.hpp"

namespace vlx {

// The compiler's flag bits and statement codes are those of the file.
namespace {

// The tail is gathered in memory and appended to the output a block at a
// time, so that a field costs no call into the stream; a section's records
// move on once a block is full, so the memory held stays one block.
constexpr std::size_t TAIL_BLOCK = 1 << 16;
std::string tail;

// Appends what the current section gathered to the output.
void flush_tail() {
    if (tail.capacity() < TAIL_BLOCK + TAIL_BLOCK / 8)
        tail.reserve(TAIL_BLOCK + TAIL_BLOCK / 8); // a record or two past a block, without doubling
    if (!tail.empty())
        std::fwrite(tail.data(), 1, tail.size(), cs.file);
    tail.clear();
}

// The concluding rules of one variable while they are sorted, the room
// reused from variable to variable.
std::vector<rule_ref_type> concluding;

// Called after each record: appends a full block to the output.
void flush_full_tail() {
    if (tail.size() >= TAIL_BLOCK)
        flush_tail();
}

// The end of the output, where the stream stands: everything is appended,
// and a look back at a text returns to where writing stood. (Seeking to the
// end made the stream read back the last block of the file each time.) The
// parse's counted position is no longer used once the tail is written.
std::int32_t output_end() {
    flush_tail();
    cs.output_pos = -1;
    return static_cast<std::int32_t>(std::ftell(cs.file));
}

// The listing's lines are formatted only when it was asked for.
bool listing() { return cs.dbg_flag == 1 && cs.asmf != nullptr; }

void put_u8(int v) { tail.push_back(static_cast<char>(static_cast<std::uint8_t>(v))); }
void put_u16(unsigned v) {
    unsigned char b[2];
    le::store_u16(b, static_cast<std::uint16_t>(v));
    tail.append(reinterpret_cast<const char *>(b), sizeof b);
}
void put_i16(int v) { put_u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
void put_i32(std::int32_t v) {
    unsigned char b[4];
    le::store_i32(b, v);
    tail.append(reinterpret_cast<const char *>(b), sizeof b);
}
void put_f64(double v) {
    unsigned char b[8];
    le::store_f64(b, v);
    tail.append(reinterpret_cast<const char *>(b), sizeof b);
}

// The file's type code of a declared type.
int type_code(const var_list_type *v) {
    switch (v->type) {
    case BOOLEAN: return rbs::T_BOOLEAN;
    case INTEGER: return rbs::T_INTEGER;
    case DOUBLE: return rbs::T_DOUBLE;
    case STRING: return rbs::T_STRING;
    case GROUP: return rbs::T_GROUP;
    default:
        flush_tail();
        bug("Invalid variable type Type: %d", v->type);
    }
}

// The type's word in the listing, with two blanks behind it.
std::string type_word(int code) {
    return std::string(rbs::type_name(static_cast<std::uint8_t>(code))) + "  ";
}

void list_flags(const var_list_type *v, int code) {
    debug("%3u:Name: %ld (`%s`)  ", v->num, static_cast<long>(v->name_offset), v->name);
    debug("FLAGS: %x %x  ", v->flag, code);
    debug("%s", (v->flag & VAR_GLOBAL) ? "GLOBAL  " : "LOCAL  ");
    if (v->flag & VAR_CLEAR)
        debug("CLEAR  ");
    if (v->flag & VAR_HIDE)
        debug("HIDE  ");
    if (v->flag & VAR_EXTERN)
        debug("EXTERN  ");
    if (v->flag & VAR_OVERRIDABLE)
        debug("OVERRIDABLE  ");
    if (v->flag & VAR_VOLUNTEERABLE)
        debug("VOLUNTEERABLE  ");
    debug("QUERY: %ld, EXPLAIN: %ld  ", static_cast<long>(v->ask), static_cast<long>(v->explain));
    debug("QUERY range: [%lf , %lf]  ", v->low, v->high);
    debug("%s", type_word(code).c_str());
}

// The initial value by type, with its confidence.
void write_value(const var_list_type *v, int code) {
    const value_type &val = v->value;
    int conf = v->value_confidence;
    switch (code) {
    case rbs::T_BOOLEAN:
        put_u8(val.Boolean ? 1 : 0);
        put_u8(conf);
        if (listing()) {
            debug("\n\tInitial Value: %s", val.Boolean ? "TRUE" : "FALSE");
            debug("  Confidence: %d", conf);
        }
        break;
    case rbs::T_INTEGER:
        put_i16(val.Integer);
        put_u8(conf);
        if (listing()) {
            debug("\n\tInitial value: %d", val.Integer);
            debug("   Confidence: %d ", conf);
        }
        break;
    case rbs::T_DOUBLE:
        put_f64(val.Double);
        put_u8(conf);
        if (listing()) {
            debug("\n\tInitial value: %lf", val.Double);
            debug("  Confidence: %d", conf);
        }
        break;
    case rbs::T_STRING:
        put_i32(v->value_single_offset);
        put_u8(conf);
        if (listing()) {
            debug("\n\tInitial value: %ld (`%s`)", static_cast<long>(v->value_single_offset),
                  val.Single);
            debug("   Confidence: %d", conf);
        }
        break;
    default:
        std::vector<grval_list_type> group = group_members(*v);
        put_u16(static_cast<unsigned>(group.size()));
        for (const grval_list_type &g : group) {
            put_i32(g.str_offset);
            put_u8(g.confidence);
        }
        if (listing()) {
            debug("\n\tNumber of Initial values: %d ", static_cast<int>(group.size()));
            for (const grval_list_type &g : group) {
                debug("\n\t\t%ld (`%s`)", static_cast<long>(g.str_offset), g.str);
                debug("  Confidence: %d ", g.confidence);
            }
        }
    }
}

void write_testing_rules(const var_list_type *v) {
    unsigned n = 0;
    chain_visit(cs.rule_refs, v->first_antc, [&n](const rule_ref_type &) { ++n; });
    put_u16(n);
    chain_visit(cs.rule_refs, v->first_antc, [](const rule_ref_type &r) { put_u16(r.rule_no); });
    if (listing()) {
        debug("\nRules: %u -", n);
        chain_visit(cs.rule_refs, v->first_antc, [](const rule_ref_type &r) { debug(" %u", r.rule_no); });
        debug("\n");
    }
}

// Concluding rules by descending confidence, equal ones in list order.
void write_concluding_rules(const var_list_type *v) {
    std::vector<rule_ref_type> &rules = concluding;
    rules.clear();
    chain_visit(cs.rule_refs, v->first_cons, [](const rule_ref_type &r) { rules.push_back(r); });
    auto n = static_cast<unsigned>(rules.size());
    put_u16(n);
    std::stable_sort(rules.begin(), rules.end(), [](const rule_ref_type &a, const rule_ref_type &b) {
        return a.confidence > b.confidence;
    });
    for (const rule_ref_type &c : rules)
        put_u16(c.rule_no);
    if (listing()) {
        debug("\nRules: %u -", n);
        for (const rule_ref_type &c : rules)
            debug(" %u", c.rule_no);
        debug("\n");
    }
}

void write_menu(const var_list_type *v) {
    std::vector<offset_list_type> menu = menu_strings(*v);
    put_u16(static_cast<unsigned>(menu.size()));
    for (const offset_list_type &m : menu)
        put_i32(m.offset);
    if (cs.dbg_flag == 1) {
        debug("\n\tNumber of menu strings: %d ", static_cast<int>(menu.size()));
        for (const offset_list_type &m : menu)
            debug("\n\t\t%ld (`%s`)", static_cast<long>(m.offset), vlx_read_string(m.offset).c_str());
        debug("\n");
    }
}

// Statement kind line of the rule listing; an unknown kind is refused.
void check_stmt_type(int stmt_type) {
    if (stmt_type != STMT_CONDITION && stmt_type != STMT_ACTION && stmt_type != STMT_FRAME) {
        flush_tail();
        std::fprintf(cs.yyerrfp, "unknown stmt type while writing rule info\n");
        vlx_exit(1);
    }
    if (listing())
        debug("%s", stmt_type == STMT_CONDITION ? "\tNORMAL STMT\n"
                : stmt_type == STMT_ACTION  ? "\tACTION STMT\n"
                                            : "\tFRAME STMT\n");
}

void write_consequents(const std::vector<cons_type> &part, unsigned count, const char *heading) {
    put_u16(count);
    bool list = listing();
    if (list)
        debug(heading, count);
    unsigned i = 1;
    for (const cons_type &c : part) {
        if (list)
            debug("Tcons %u: ", i++);
        check_stmt_type(c.stmt_type);
        put_u8(c.stmt_type);
        put_i32(c.IP_pos);
        if (list)
            debug("Code Offset: %ld\n", static_cast<long>(c.IP_pos));
    }
}

} // namespace

// Writes the code still held to the code temporary file and closes it;
// false when the file refused a byte.
bool vlx_save_code() {
    cs.code.write_before(cs.codef, cs.code.size());
    bool ok = cs.code.ok();
    ok = std::fflush(cs.codef) == 0 && std::ferror(cs.codef) == 0 && ok;
    ok = std::fclose(cs.codef) == 0 && ok;
    cs.codef = nullptr;
    return ok;
}

// Completes the code temporary file, then appends its bytes to the output,
// a block at a time.
void vlx_copy_code() {
    cs.code.write_before(cs.codef, cs.code.size());
    if (!cs.code.ok() || std::fflush(cs.codef) != 0 || std::ferror(cs.codef) != 0)
        vlx_write_failed("temporary code file");
    cs.code_offset = output_end();
    std::rewind(cs.codef);
    auto block = std::make_unique_for_overwrite<char[]>(byte_store::HELD);
    std::size_t left = cs.code.size();
    while (left != 0) {
        std::size_t got = std::fread(block.get(), 1, std::min(left, byte_store::HELD), cs.codef);
        if (got == 0)
            vlx_write_failed("temporary code file");
        std::fwrite(block.get(), 1, got, cs.file);
        left -= got;
    }
    bool closed = std::fclose(cs.codef) == 0;
    cs.codef = nullptr;
    if (!closed)
        vlx_write_failed("temporary code file");
    cs.code_size = output_end() - cs.code_offset;
}

// The variable section: the counts, then one record per variable.
void vlx_write_variable_info() {
    cs.var_info_offset = output_end();
    unsigned n_global = 0, n_local = 0;
    for (const var_list_type &v : cs.variables)
        ++((v.flag & VAR_GLOBAL) ? n_global : n_local);
    put_u16(n_global);
    put_u16(n_local);
    bool list = listing();
    if (list)
        debug("No of glob var: %u, loc var: %u\n", n_global, n_local);
    for (var_list_type &var : cs.variables) {
        var_list_type *v = &var;
        int code = type_code(v);
        put_u8(v->flag);
        put_u8(code);
        put_i32(v->name_offset);
        put_i32(v->ask);
        put_i32(v->explain);
        put_f64(v->low);
        put_f64(v->high);
        if (list)
            list_flags(v, code);
        if (rbs::has_value_bytes(v->flag))
            write_value(v, code);
        write_testing_rules(v);
        write_concluding_rules(v);
        if (code == rbs::T_STRING)
            write_menu(v);
        flush_full_tail();
    }
    flush_tail();
}

// The four switches, each taking its default when the source set none.
void vlx_write_switches() {
    int confidence = cs.vlx_confidence == -1 ? rbs::CONFIDENCE_DEFAULT : cs.vlx_confidence;
    int threshold = cs.vlx_threshold == -1 ? rbs::THRESHOLD_DEFAULT : cs.vlx_threshold;
    int goalselect = cs.vlx_goalselect == -1 ? rbs::GOALSELECT_DEFAULT : cs.vlx_goalselect;
    int chainmode = cs.vlx_chainmode == -1 ? rbs::CHAINMODE_DEFAULT : cs.vlx_chainmode;
    put_u8(confidence);
    put_u8(threshold);
    put_u8(goalselect);
    put_u8(chainmode);
    debug("CONFIDENCE: %d\n", confidence);
    debug("THRESHOLD : %d\n", threshold);
    debug("GOALSELECT: %d\n", goalselect);
    debug("CHAINMODE : %d\n", chainmode);
    flush_tail();
}

namespace {

void print_goals(const goal_list_type *goal_list) {
    unsigned n = 0;
    for (const goal_list_type *g = goal_list; g != nullptr; g = g->next_goal)
        ++n;
    put_u16(n);
    debug("No of sub goals: %d\n", static_cast<int>(n));
    for (const goal_list_type *g = goal_list; g != nullptr; g = g->next_goal) {
        put_u16(g->var_num);
        debug("Variable No. %d\n", g->var_num);
        print_goals(g->sub_goal);
        flush_full_tail();
    }
}

} // namespace

// A goal list: its count, then each goal followed by its own sub-goal list.
void vlx_print_goals(const goal_list_type *goal_list) {
    print_goals(goal_list);
    flush_tail();
}

// The rule section: each rule's name, code start, start line and statements.
void vlx_write_rules() {
    put_u16(static_cast<unsigned>(cs.vlx_numrules));
    bool list = listing();
    if (list)
        debug("No of Rules: %d\n", cs.vlx_numrules);
    vlx_visit_rules([list](const rule_list_type &rule) {
        const rule_list_type *r = &rule;
        put_i32(r->name_offset);
        put_i32(r->code_offset);
        put_i16(r->startline);
        put_u16(r->no_antc);
        if (list) {
            debug("Rule Name Offset: %ld\n", static_cast<long>(r->name_offset));
            debug("Rule Code Offset: %ld\n", static_cast<long>(r->code_offset));
            debug("Rule start line: %d\n", r->startline);
            debug("No of antecedents: %u\n", r->no_antc);
        }
        unsigned i = 1;
        for (const antc_type &antc : r->first_antc) {
            const antc_type *a = &antc;
            if (list)
                debug("antc %u: ", i++);
            if (a->connection != CONNECT_AND && a->connection != CONNECT_OR) {
                flush_tail();
                std::fprintf(cs.yyerrfp, "unknown stmt type while writing rule info\n");
                vlx_exit(1);
            }
            if (list)
                debug("%s", a->connection == CONNECT_AND ? "\tAND" : "\tOR");
            check_stmt_type(a->stmt_type);
            put_u8(a->connection);
            put_u8(a->stmt_type);
            put_i32(a->IP_pos);
            if (list)
                debug("Code Offset: %ld\n", static_cast<long>(a->IP_pos));
        }
        write_consequents(r->first_tcons, r->no_tcons, "No of THEN consequents: %u\n");
        write_consequents(r->first_econs, r->no_econs, "No of ELSE consequents: %u\n");
        flush_full_tail();
    });
    flush_tail();
}

// The display section, in display-number order.
void vlx_write_display() {
    put_u16(static_cast<unsigned>(cs.displays.size()));
    debug("Number of displays: %d\n", static_cast<int>(cs.displays.size()));
    for (const display_list_type &disp : cs.displays) {
        const display_list_type *d = &disp;
        auto n = static_cast<unsigned>(d->first_varnum.size());
        put_i32(d->name_offset);
        put_i32(d->offset);
        put_u16(n);
        flush_full_tail();
        if (!listing()) {
            for (const int_list_type &i : d->first_varnum)
                put_u16(i.num);
            continue;
        }
        debug("Diplay Name Offset: %ld\n", static_cast<long>(d->name_offset));
        debug("Display Offset: %ld\n", static_cast<long>(d->offset));
        debug("Number of vars in display: %d\n", static_cast<int>(n));
        if (n == 0)
            continue;
        debug("The variable numbers are: ");
        for (const int_list_type &i : d->first_varnum) {
            put_u16(i.num);
            debug(" %d,  ", i.num);
        }
        debug(" \n");
    }
    flush_tail();
}

// The LOAD list: one line per rule base, the most recently first-named first.
void vlx_write_chained_rb() {
    cs.extern_symbol_offset = output_end();
    for (auto s = cs.rulebases.rbegin(); s != cs.rulebases.rend(); ++s) {
        tail += *s;
        tail += static_cast<char>(rbs::LINE_END);
        flush_full_tail();
    }
    flush_tail();
}

// The six header fields over the placeholder at the start of the output.
void vlx_write_header() {
    debug("String Table Offset: %ld\n", static_cast<long>(cs.string_table_offset));
    debug("String Table Size: %ld\n", static_cast<long>(cs.string_table_size));
    debug("Variable Information Offset: %ld\n", static_cast<long>(cs.var_info_offset));
    debug("External Symbol Offset: %ld\n", static_cast<long>(cs.extern_symbol_offset));
    debug("Code Offset: %ld\n", static_cast<long>(cs.code_offset));
    debug("Code Size: %ld\n", static_cast<long>(cs.code_size));
    std::int32_t fields[rbs::HEADER_FIELDS];
    fields[rbs::HDR_STRING_TABLE_OFFSET] = cs.string_table_offset;
    fields[rbs::HDR_STRING_TABLE_SIZE] = cs.string_table_size;
    fields[rbs::HDR_VAR_INFO_OFFSET] = cs.var_info_offset;
    fields[rbs::HDR_EXTERN_SYMBOL_OFFSET] = cs.extern_symbol_offset;
    fields[rbs::HDR_CODE_OFFSET] = cs.code_offset;
    fields[rbs::HDR_CODE_SIZE] = cs.code_size;
    std::fseek(cs.file, 0, SEEK_SET);
    for (std::int32_t field : fields)
        put_i32(field);
    flush_tail();
}

// Writes everything that follows the parse, then the header; a write that the
// output refused ends the run instead of leaving a truncated file.
void vlx_finish() {
    vlx_check_undef_disp();
    vlx_copy_code();
    vlx_write_variable_info();
    vlx_write_switches();
    vlx_print_goals(cs.first_goal);
    vlx_write_rules();
    vlx_write_display();
    vlx_write_chained_rb();
    vlx_cut_output();
    vlx_write_header();
    if (std::fflush(cs.file) != 0 || std::ferror(cs.file) != 0)
        vlx_write_failed(("output file `" + cs.vlx_outfile + "`").c_str());
}

} // namespace vlx

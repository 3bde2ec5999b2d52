// The run-file reader: the directory of "runfile" and the loading of one
// rule base section. Nothing read from the file is trusted: every size,
// count, number and offset is checked before it is used, and a value that
// fails a check is load error 2; a file that is merely short ends the
// program through ri_file_end_error.
#include "runfile_load.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "check.h"
#include "code_check.h"
#include "control.h"
#include "runfile_check.h"
#include "opstack.h"
#include "rbs_format.h"
#include "text_output.h"
#include "shellvars.h"

namespace orv {

namespace {

using rbs::HEADER_SIZE;
constexpr std::size_t FRAME_VALUE_SIZE = 100;

long file_size = 0; // of the open run file

// What the loader needs to know about the section it reads.
struct section_frame {
    std::int64_t R = 0;           // section position
    std::int64_t title_end = 0;   // string table offset: the title block ends here
    std::int64_t tmpl_begin = 0;  // template texts: [tmpl_begin, tmpl_end)
    std::int64_t tmpl_end = 0;
    std::int64_t tables_end = 0;  // the LOAD list's offset: the tables end here
    long table_size = 0;          // string table and code sizes of the header
    long code_size = 0;
};
section_frame sect;

// Fails the load unless `ok`.
void require(bool ok) {
    if (!ok)
        ri_load_fail(LOAD_WRONG_FILE);
}

// Moves to an absolute run-file position. A position behind the end is
// found by the next read, which ends the program as a short file.
void seek_to(std::int64_t pos) {
    require(pos >= 0 && pos <= INT32_MAX);
    if (!ri_window_seek(pos))
        ri_load_fail(LOAD_WRONG_FILE);
}

// Section-relative position of the next byte.
std::int64_t section_pos() { return ri_window_tell() - sect.R; }


// Reads one buffer size and allocates the buffer zero-filled.
template <class Buffer> int allocate_buffer(Buffer &buf) {
    std::int32_t size = 0;
    ri_read_long(&size);
    require(size >= 0 && size < rbs::BUFFER_LIMIT);
    try {
        buf.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc &) {
        return LOAD_NO_MEMORY;
    }
    return 0;
}

// Reads a directory name line: up to its newline, at most 11 characters.
std::string read_name_line() {
    std::string name;
    for (;;) {
        std::uint8_t c = 0;
        ri_read_char(&c);
        if (c == rbs::LINE_END)
            break;
        name += static_cast<char>(c);
        require(name.size() <= RBASE_NAME_MAX);
    }
    require(!name.empty());
    return name;
}

// The directory: section positions, then the name lines, in order.
void read_directory() {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    require(n > 0);
    rbase_list **tail = &ri_state.rbase_list_ptr;
    for (unsigned i = 0; i < n; ++i) {
        auto *entry = new rbase_list;
        *tail = entry;
        tail = &entry->next;
        ri_read_long(&entry->rbase_offset);
        require(entry->rbase_offset >= 0 && entry->rbase_offset + HEADER_SIZE <= file_size);
    }
    for (rbase_list *e = ri_state.rbase_list_ptr; e != nullptr; e = e->next)
        e->rbase_name = read_name_line();
}

// The steps of ri_read_initial_info after the file is open.
int read_initial() {
    std::fseek(ri_state.intfptr, 0, SEEK_END);
    file_size = std::ftell(ri_state.intfptr);
    std::rewind(ri_state.intfptr);
    char magic[rbs::MAGIC_SIZE + 1];
    ri_read_string(magic, rbs::MAGIC_SIZE);
    if (std::strcmp(magic, rbs::MAGIC) != 0)
        return LOAD_WRONG_FILE;
    std::int32_t dir = 0;
    ri_read_long(&dir);
    seek_to(dir);
    if (int rc = allocate_buffer(ri_state.string_ptr))
        return rc;
    if (int rc = allocate_buffer(ri_state.code_ptr))
        return rc;
    read_directory();
    ri_state.curr_rbase = ri_state.rbase_list_ptr->rbase_name;
    ri_state.opstack_ptr.assign(static_cast<std::size_t>(OPSTACK_START));
    ri_state.opstack_pos = 0;
    ri_state.temp_frm_value.assign(FRAME_VALUE_SIZE, 0);
    ri_clear_rbase_info();
    ri_clear_global_variables();
    return 0;
}

} // namespace

// Opens "runfile" and reads its directory: 0, or load error 1, 2 or 3.
int ri_read_initial_info() {
    ri_release_directory();
    ri_state.intfptr = std::fopen(rbs::RUNFILE_NAME, "rbe"); // "e": not inherited by the programs RUN starts
    if (ri_state.intfptr == nullptr)
        return LOAD_NO_FILE;
    try {
        return read_initial();
    } catch (const ri_load_failure &f) {
        return f.code;
    }
}

// Closes the run file.
void ri_close_files() {
    ri_window_close();
    if (ri_state.intfptr != nullptr)
        std::fclose(ri_state.intfptr);
    ri_state.intfptr = nullptr;
}

namespace {

// A template text's offset (-1 none) made an absolute run-file position;
// it must lie among the section's template texts.
std::int32_t template_position(std::int32_t offset, bool may_be_none) {
    if (may_be_none && offset == -1)
        return -1;
    require(offset >= sect.tmpl_begin && offset < sect.tmpl_end);
    std::int64_t pos = sect.R + offset;
    require(pos <= INT32_MAX);
    return static_cast<std::int32_t>(pos);
}

// A code offset that must lie inside the loaded code.
std::int32_t read_code_offset() {
    std::int32_t offset = 0;
    ri_read_long(&offset);
    require(offset >= 0 && offset < ri_state.size_code);
    return offset;
}

// A variable number of the loaded rule base.
std::uint16_t read_var_number() {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    require(n < ri_num_variables());
    return n;
}

// The six header fields, checked against each other and the buffers.
void read_header() {
    std::int32_t field[rbs::HEADER_FIELDS];
    for (std::int32_t &f : field)
        ri_read_long(&f);
    const std::int32_t sto = field[rbs::HDR_STRING_TABLE_OFFSET];
    const std::int32_t sts = field[rbs::HDR_STRING_TABLE_SIZE];
    const std::int32_t vio = field[rbs::HDR_VAR_INFO_OFFSET];
    const std::int32_t eso = field[rbs::HDR_EXTERN_SYMBOL_OFFSET];
    const std::int32_t co = field[rbs::HDR_CODE_OFFSET];
    const std::int32_t cs = field[rbs::HDR_CODE_SIZE];
    require(sto >= HEADER_SIZE && sts >= 0 && static_cast<std::size_t>(sts) < ri_state.string_ptr.size());
    require(cs >= 0 && static_cast<std::size_t>(cs) < ri_state.code_ptr.size());
    require(static_cast<std::int64_t>(sto) + sts <= co);
    require(static_cast<std::int64_t>(co) + cs == vio && eso >= vio);
    sect.title_end = sto;
    sect.tmpl_begin = static_cast<std::int64_t>(sto) + sts;
    sect.tmpl_end = co;
    sect.tables_end = eso;
    sect.table_size = sts;
    sect.code_size = cs;
}

// The next byte of the title block; the block ends at the string table.
std::uint8_t title_byte() {
    require(section_pos() < sect.title_end);
    std::uint8_t c = 0;
    ri_read_char(&c);
    return c;
}

// Prints the title's display text (TABs as tab_spacing blanks) and a line
// end, then reads the title name.
void read_title() {
    for (std::uint8_t c; (c = title_byte()) != rbs::TEXT_END;) {
        if (c == '\t')
            for (int i = 0; i < ri_state.tab_spacing; ++i)
                ri_output(" ");
        else
            ri_output("%c", c);
    }
    ri_output("\n");
    ri_state.title.clear();
    for (std::uint8_t c; (c = title_byte()) != rbs::TEXT_END;)
        ri_state.title += static_cast<char>(c);
}

// The string table and the code, each with a NUL behind it.
void read_blocks() {
    seek_to(sect.R + sect.title_end);
    ri_read_string(ri_state.string_ptr.data(), sect.table_size);
    ri_state.size_string = sect.table_size;
    seek_to(sect.R + sect.tmpl_end);
    ri_read_string(reinterpret_cast<char *>(ri_state.code_ptr.data()), sect.code_size);
    ri_state.size_code = sect.code_size;
}

// A rule number list: count and numbers (checked once the rules are known).
template <class List> void read_rule_numbers(List &list, std::uint16_t &count) {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    list.clear();
    list.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        std::uint16_t r = 0;
        ri_read_uint(&r);
        list.push_back(r);
    }
    count = n;
}

// The value of a record by the variable's type: 0, or 5 for an EXTERN
// variable that has no value yet.
int read_value(var_type &v, std::uint8_t flags) {
    if (flags & rbs::F_EXTERN)
        return v.defined ? 0 : LOAD_UNDEF_EXTERN;
    if (!(flags & rbs::F_VALUE))
        return 0;
    v.defined = 1;
    v.ignorant_flag = 0;
    v.explain_flag = EXPLAIN_GIVEN;
    var_info_type &in = v.info;
    switch (v.type) {
    case BOOLEAN_TYPE:
        ri_read_char(&in.bool_val.value);
        ri_read_char(&in.bool_val.conf);
        break;
    case INTEGER_TYPE:
        ri_read_int(&in.intnum.value);
        ri_read_char(&in.intnum.conf);
        break;
    case DOUBLE_TYPE:
        ri_read_double(&in.doublenum.value);
        ri_read_char(&in.doublenum.conf);
        break;
    case STRING_TYPE:
        in.single.value = ri_read_checked_string();
        ri_read_char(&in.single.conf);
        break;
    case GROUP_TYPE: {
        std::uint16_t n = 0;
        ri_read_uint(&n);
        in.group.first_value.clear();
        in.group.num_value = 0;
        for (unsigned i = 0; i < n; ++i) {
            group_val_list m;
            m.value = ri_read_checked_string();
            ri_read_char(&m.conf);
            in.group.first_value.push_back(std::move(m));
            in.group.num_value = static_cast<std::uint16_t>(in.group.first_value.size());
        }
        break;
    }
    }
    return 0;
}

// The flags a record sets on every load.
void set_flags(var_type &v, std::uint8_t flags) {
    v.overridable = (flags & rbs::F_OVERRIDABLE) ? 1 : 0;
    v.volunteerable = (flags & rbs::F_VOLUNTEERABLE) ? 1 : 0;
    v.hide = (flags & rbs::F_HIDE) ? 1 : 0;
    v.clear = (flags & rbs::F_CLEAR) ? 1 : 0;
    v.trying = 0;
}

// The testing and concluding rules and, for a STRING, the menu strings.
void read_cross_references(var_type &v) {
    read_rule_numbers(v.rule_antc, v.num_rule_antc);
    read_rule_numbers(v.rule_cons, v.num_rule_cons);
    if (v.type == STRING_TYPE) {
        std::uint16_t n = 0;
        ri_read_uint(&n);
        single_value_info &s = v.info.single;
        ri_free_menuitems(s.menu_items, s.num_menu_items);
        s.num_menu_items = 0;
        ri_attach_menu_item(s.menu_items, n);
        s.num_menu_items = n;
    }
}

// The rest of a record for a variable seen for the first time.
int fill_new_variable(var_type &v, std::uint8_t flags, std::uint8_t type, std::string name) {
    set_flags(v, flags);
    v.defined = 0;
    v.ignorant_flag = 0;
    v.type = type;
    v.name = std::move(name);
    std::int32_t q = 0, e = 0;
    ri_read_long(&q);
    ri_read_long(&e);
    v.ask_loc = template_position(q, true);
    v.explain_loc = template_position(e, true);
    ri_read_double(&v.low);
    ri_read_double(&v.high);
    if (int rc = read_value(v, flags))
        return rc;
    read_cross_references(v);
    return 0;
}

// The rest of a record for a global already known from an earlier load:
// the record keeps its type and whatever this section does not replace.
int rebind_global(var_type &v, std::uint8_t flags, std::uint8_t type) {
    // The linker refuses differing types; a record of another type could
    // not be read by the known one.
    require(type == v.type);
    std::int32_t q = 0, e = 0;
    double low = 0, high = 0;
    ri_read_long(&q);
    ri_read_long(&e);
    ri_read_double(&low);
    ri_read_double(&high);
    if (q != -1)
        v.ask_loc = template_position(q, false);
    if (e != -1)
        v.explain_loc = template_position(e, false);
    if (v.ask_loc != -1) {
        v.low = low;
        v.high = high;
    } else {
        v.low = -1.0;
    }
    set_flags(v, flags);
    if (int rc = read_value(v, flags))
        return rc;
    read_cross_references(v);
    return 0;
}

// Where read_variable puts the records of one section: the known globals
// by name (those of earlier loads and those this section adds), and the
// link that takes the next local record, so every record is found and
// appended in constant time.
struct variable_sink {
    std::unordered_map<std::string_view, var_type *> globals;
    var_list_type **local_tail = nullptr;
    unsigned g = 0; // globals read so far
    unsigned l = 0; // locals read so far
};

// The index of the known globals and the end of the locals chain.
void open_sink(variable_sink &sink) {
    for (var_list_type *p = ri_state.globvar_list; p != nullptr; p = p->next_var)
        sink.globals.emplace(p->var.name, &p->var); // newest first: the newest of a name wins
    sink.local_tail = &ri_state.first_locvar;
    while (*sink.local_tail != nullptr)
        sink.local_tail = &(*sink.local_tail)->next_var;
}

// The record of variable number k. Returns 0 or 5.
int read_variable(unsigned k, variable_sink &sink) {
    std::uint8_t flags = 0, type = 0;
    ri_read_char(&flags);
    ri_read_char(&type);
    require(rbs::valid_type(type));
    std::string name = ri_read_checked_string();
    if (flags & rbs::F_GLOBAL) {
        require(sink.g < ri_state.globvar.size());
        ri_state.maptable[k] = static_cast<std::int16_t>(-static_cast<int>(sink.g + 1));
        if (auto known = sink.globals.find(name); known != sink.globals.end()) {
            ri_state.globvar[sink.g++] = known->second;
            return rebind_global(*known->second, flags, type);
        }
        auto *node = new var_list_type;
        node->next_var = ri_state.globvar_list;
        ri_state.globvar_list = node;
        ri_state.globvar[sink.g++] = &node->var;
        int rc = fill_new_variable(node->var, flags, type, std::move(name));
        sink.globals[node->var.name] = &node->var;
        return rc;
    }
    require(sink.l < ri_state.locvar.size() && sink.l < ri_state.local_block_size);
    ri_state.maptable[k] = static_cast<std::int16_t>(sink.l + 1);
    var_list_type *node = &ri_state.local_block[sink.l];
    *sink.local_tail = node;
    sink.local_tail = &node->next_var;
    ri_state.locvar[sink.l++] = &node->var;
    return fill_new_variable(node->var, flags, type, std::move(name));
}

// The variable section: the two counts and a record per variable number.
int read_variables() {
    std::uint16_t ng = 0, nl = 0;
    ri_read_uint(&ng);
    ri_read_uint(&nl);
    require(static_cast<long>(ng) + nl <= rbs::NUMBER_MAX);
    ri_state.globvar.assign(ng, nullptr);
    ri_state.locvar.assign(nl, nullptr);
    ri_state.maptable.assign(static_cast<std::size_t>(ng) + nl, 0);
    // The locals' records, one block for all of them (the section's
    // locals chain starts empty: the load began with a clear).
    ORV_CHECK(ri_state.local_block == nullptr && ri_state.first_locvar == nullptr);
    try {
        ri_state.local_block = new var_list_type[nl];
    } catch (const std::bad_alloc &) {
        return LOAD_NO_MEMORY;
    }
    ri_state.local_block_size = nl;
    variable_sink sink;
    open_sink(sink);
    for (unsigned k = 0; k < static_cast<unsigned>(ng) + nl; ++k)
        if (int rc = read_variable(k, sink))
            return rc;
    // Every global and local has one number, so the map table inverts.
    ri_state.unmaptable.assign(static_cast<std::size_t>(ng) + nl + 1, 0);
    for (unsigned k = 0; k < static_cast<unsigned>(ng) + nl; ++k)
        ri_state.unmaptable[static_cast<std::size_t>(ri_state.maptable[k] + ng)] = static_cast<std::uint16_t>(k);
    return 0;
}

// The four settings bytes.
void read_settings() {
    ri_read_char(&ri_state.conf_on);
    ri_read_char(&ri_state.threshold);
    ri_read_char(&ri_state.goalsel_on);
    ri_read_char(&ri_state.chain);
    require(ri_state.conf_on <= rbs::CONFIDENCE_MAX && ri_state.threshold <= rbs::THRESHOLD_MAX &&
            ri_state.goalsel_on <= rbs::GOALSELECT_MAX && ri_state.chain <= rbs::CHAINMODE_MAX);
}

// One goal and its sub-goals at nesting `depth`.
void read_goal(goal_type &goal, int depth) {
    require(depth <= rbs::GOAL_DEPTH_MAX);
    goal.var_num = read_var_number();
    std::uint16_t n = 0;
    ri_read_uint(&n);
    goal.subgoal.clear();
    for (unsigned i = 0; i < n; ++i) {
        goal.subgoal.emplace_back();
        goal.num_subgoals = static_cast<std::uint16_t>(goal.subgoal.size());
        read_goal(goal.subgoal.back(), depth + 1);
    }
    goal.num_subgoals = n;
}

// The goal tree.
void read_goals() {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    for (unsigned i = 0; i < n; ++i) {
        ri_state.top_goal.emplace_back();
        ri_read_goal_info(ri_state.top_goal.back());
    }
}

// A statement type: condition, action or frame statement.
std::uint8_t read_stmt_type() {
    std::uint8_t t = 0;
    ri_read_char(&t);
    require(rbs::valid_stmt_type(t));
    return t;
}

// A THEN or ELSE list.
template <class List> void read_consequents(List &list, std::uint16_t &count) {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    list.reserve(list.size() + n);
    for (unsigned i = 0; i < n; ++i) {
        tcons_type t;
        t.stmt_type = read_stmt_type();
        t.IP_pos = read_code_offset();
        list.push_back(t);
    }
    count = n;
}

// One rule record, numbered k.
void read_rule(rule_type &r, unsigned k) {
    r.rule_no = static_cast<std::uint16_t>(k);
    r.rule_name = ri_read_checked_string();
    r.code_offset = read_code_offset();
    ri_read_int(&r.startline);
    std::uint16_t n = 0;
    ri_read_uint(&n);
    r.antc.reserve(r.antc.size() + n);
    for (unsigned i = 0; i < n; ++i) {
        antc_type a;
        ri_read_char(&a.connection);
        // The first antecedent is AND-connected: an OR has no antecedent before it.
        require(a.connection == rbs::CONNECT_AND || (a.connection == rbs::CONNECT_OR && i > 0));
        a.stmt_type = read_stmt_type();
        a.IP_pos = read_code_offset();
        r.antc.push_back(a);
    }
    r.no_antc = n;
    read_consequents(r.tcons, r.no_tcons);
    read_consequents(r.econs, r.no_econs);
    r.status = RULE_NOT_TRIED;
    r.antc_index = r.tcons_index = r.econs_index = 0;
}

// The rule section.
void read_rules() {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    require(n <= rbs::NUMBER_MAX);
    ri_state.rulelist.reserve(ri_state.rulelist.size() + n);
    for (unsigned k = 0; k < n; ++k) {
        ri_state.rulelist.emplace_back();
        read_rule(ri_state.rulelist.back(), k);
    }
}

// The display section.
void read_displays() {
    std::uint16_t n = 0;
    ri_read_uint(&n);
    for (unsigned k = 0; k < n; ++k) {
        display_type d;
        d.display_name = ri_read_checked_string();
        std::int32_t offset = 0;
        ri_read_long(&offset);
        d.display_offset = template_position(offset, false);
        std::uint16_t nv = 0;
        ri_read_uint(&nv);
        for (unsigned i = 0; i < nv; ++i)
            d.first_var.push_back(read_var_number());
        d.numvars = nv;
        ri_state.displaylist.push_back(std::move(d));
    }
}

// Every rule number that a variable of this section lists names a rule.
void check_rule_numbers() {
    auto check = [](const var_type *v) {
        for (std::uint16_t r : v->rule_antc)
            require(r < ri_state.rulelist.size());
        for (std::uint16_t r : v->rule_cons)
            require(r < ri_state.rulelist.size());
    };
    for (const var_type *v : ri_state.globvar)
        check(v);
    for (const var_type *v : ri_state.locvar)
        check(v);
}

// The code as the compiler writes it: every instruction decodes, every rule
// and statement starts at an instruction, and every conditional jump goes
// forward to an instruction of its own rule, so that no damaged code can
// keep the interpreter going round without end.
void check_code() {
    std::vector<std::int32_t> starts;
    starts.reserve(ri_state.rulelist.size());
    for (const rule_type &r : ri_state.rulelist)
        starts.push_back(r.code_offset);
    const ops::code_layout layout(ri_state.code_ptr.data(), static_cast<std::size_t>(ri_state.size_code), std::move(starts));
    require(layout.bad_instruction() < 0);
    require(layout.first_bad_jump().info == nullptr);
    for (const rule_type &r : ri_state.rulelist) {
        require(layout.starts_instruction(r.code_offset));
        for (const antc_type &a : r.antc)
            require(layout.starts_instruction(a.IP_pos));
        for (const tcons_type &t : r.tcons)
            require(layout.starts_instruction(t.IP_pos));
        for (const tcons_type &t : r.econs)
            require(layout.starts_instruction(t.IP_pos));
    }
}

// The section at R, region by region: 0 or 5.
int read_section(std::int64_t R) {
    sect = section_frame{};
    sect.R = R;
    ri_state.size_string = ri_state.size_code = 0; // nothing is valid until the blocks are in
    require(R >= 0 && R <= INT32_MAX);
    try {
        if (!ri_window_open(R))
            ri_load_fail(LOAD_WRONG_FILE);
    } catch (const std::bad_alloc &) {
        return LOAD_NO_MEMORY;
    }
    read_header();
    read_title();
    read_blocks();
    seek_to(sect.R + sect.tmpl_end + ri_state.size_code);
    if (int rc = read_variables())
        return rc;
    read_settings();
    read_goals();
    read_rules();
    read_displays();
    check_rule_numbers();
    check_code();
    // The tables end where the LOAD list begins.
    require(section_pos() == sect.tables_end);
    return 0;
}

} // namespace

// Reads one goal and, recursively, its sub-goals.
void ri_read_goal_info(goal_type &goal) { read_goal(goal, 1); }

// Loads the rule base `name` of the directory: 0, or load error 2, 4 or 5.
// Whatever is left of an earlier load is cleared first.
int ri_read_rbase_info(const std::string &name) {
    ri_clear_rbase_info();
    if (name.size() > RBASE_NAME_MAX)
        return LOAD_NO_RBASE;
    const rbase_list *entry = ri_state.rbase_list_ptr;
    while (entry != nullptr && entry->rbase_name != name)
        entry = entry->next;
    if (entry == nullptr || ri_state.intfptr == nullptr)
        return LOAD_NO_RBASE;
    int rc;
    try {
        rc = read_section(entry->rbase_offset);
    } catch (const ri_load_failure &f) {
        rc = f.code;
    }
    ri_window_close();
    return rc;
}

// Frees the directory, the buffers and the run file of an earlier start.
void ri_release_directory() {
    ri_close_files();
    while (ri_state.rbase_list_ptr != nullptr) {
        rbase_list *next = ri_state.rbase_list_ptr->next;
        delete ri_state.rbase_list_ptr;
        ri_state.rbase_list_ptr = next;
    }
    std::vector<char>().swap(ri_state.string_ptr);
    std::vector<unsigned char>().swap(ri_state.code_ptr);
    ri_state.size_string = ri_state.size_code = 0;
}

} // namespace orv

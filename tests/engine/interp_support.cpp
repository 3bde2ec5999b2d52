// Helpers of the interpreter tests (see interp_support.h).
#include "interp_support.h"

#include <cstdio>
#include <stdexcept>

#include "console.h"
#include "control.h"
#include "interp.h"
#include "loadrun.h"
#include "orvexit.h"
#include "runfile_load.h"
#include "screens.h"
#include "screentext.h"
#include "shellvars.h"
#include "video.h"

namespace interp {

namespace {

// The screen as text without the blank rows at its end.
std::string screen_now() {
    std::string s = pc::screen_text(pc::vram());
    while (s.size() >= 2 && s[s.size() - 1] == '\n' && s[s.size() - 2] == '\n')
        s.pop_back();
    return s == "\n" ? "" : s;
}

// The bytes of `code`, written by the instruction table's encoder.
std::vector<unsigned char> assemble(const std::vector<ins> &code) {
    std::FILE *f = std::tmpfile();
    for (const ins &x : code) {
        const ops::opinfo *info = ops::lookup(x.code);
        ops::operand v;
        v.i = x.i;
        v.d = x.d;
        if (info == nullptr || !ops::write_instruction(f, *info, v))
            throw std::runtime_error("cannot assemble");
    }
    long n = std::ftell(f);
    std::rewind(f);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
    if (n > 0 && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        throw std::runtime_error("cannot read the code back");
    std::fclose(f);
    return bytes;
}

// A variable record of the given type.
orv::var_type make_var(const char *name, std::uint8_t type, bool defined) {
    orv::var_type v;
    v.name = name;
    v.type = type;
    v.defined = defined ? 1 : 0;
    return v;
}

} // namespace

bool load_source(const testsupport::scratch_dir &dir, const std::string &source, std::string &note,
                 const std::map<std::string, std::string> &more) {
    reset_engine();
    std::map<std::string, std::string> sources = more;
    sources["rb"] = source;
    if (!loadtest::build_runfile(dir, sources, "rb", note))
        return false;
    testsupport::cwd_guard cd(dir.path());
    try {
        int rc = orv::ri_read_initial_info();
        if (rc == 0)
            rc = orv::ri_read_rbase_info("rb");
        note = "load error " + std::to_string(rc);
        return rc == 0;
    } catch (const orv::exit_request &) {
        note = "the loader ended the program";
        return false;
    }
}

outcome run_in(const testsupport::scratch_dir &dir, const std::function<int()> &calls) {
    testsupport::cwd_guard cd(dir.path());
    pc::video_reset();
    orv::install_shell_dialogue();
    outcome o;
    try {
        o.result = calls();
    } catch (const orv::exit_request &e) {
        o.status = e.status;
    } catch (const pc::exit_request &e) {
        o.status = e.status;
    }
    o.printed = screen_now();
    return o;
}

outcome run_rule(const testsupport::scratch_dir &dir, unsigned rule) {
    return run_in(dir, [rule] {
        orv::ri_state.curr_rule_num = static_cast<std::uint16_t>(rule);
        orv::ri_state.IP = orv::ri_state.rulelist.at(rule).code_offset;
        return orv::ri_execute_code(orv::ri_state.opstack_pos);
    });
}

unsigned var_number(const std::string &name) {
    for (unsigned v = 0; v < orv::ri_state.maptable.size(); ++v) {
        std::int16_t m = orv::ri_state.maptable[v];
        orv::var_type *t = m < 0 ? orv::ri_state.globvar.at(-m - 1) : orv::ri_state.locvar.at(m - 1);
        if (t->name == name)
            return v;
    }
    throw std::runtime_error("no variable " + name);
}

orv::var_type &var(const std::string &name) {
    std::int16_t m = orv::ri_state.maptable.at(var_number(name));
    return m < 0 ? *orv::ri_state.globvar.at(-m - 1) : *orv::ri_state.locvar.at(m - 1);
}

std::int32_t string_offset(const hand_base &b, std::size_t i) {
    std::int32_t off = 0;
    for (std::size_t k = 0; k < i; ++k)
        off += static_cast<std::int32_t>(b.strings[k].size() + 1);
    return off;
}

std::int32_t offset_of(const std::vector<ins> &code, std::size_t k) {
    std::int32_t off = 0;
    for (std::size_t j = 0; j < k; ++j)
        off += static_cast<std::int32_t>(ops::instruction_size(*ops::lookup(code[j].code)));
    return off;
}

void install(const hand_base &b) {
    reset_engine();
    orv::var_list_type **tail = &orv::ri_state.first_locvar;
    for (const orv::var_type &v : b.vars) {
        auto *node = new orv::var_list_type;
        node->var = v;
        *tail = node;
        tail = &node->next_var;
        orv::ri_state.locvar.push_back(&node->var);
        orv::ri_state.maptable.push_back(static_cast<std::int16_t>(orv::ri_state.locvar.size()));
    }
    std::string table;
    for (const std::string &s : b.strings)
        table += s + '\0';
    orv::ri_state.string_ptr.assign(table.begin(), table.end());
    orv::ri_state.string_ptr.push_back('\0');
    orv::ri_state.size_string = static_cast<long>(table.size());
    std::vector<ins> code = b.code;
    for (ins &x : code) {
        const ops::opinfo *info = ops::lookup(x.code);
        bool text = info && (info->listing == ops::listing_kind::offset_text ||
                             info->listing == ops::listing_kind::text_offset);
        if (text && x.i >= 0 && static_cast<std::size_t>(x.i) < b.strings.size())
            x.i = string_offset(b, static_cast<std::size_t>(x.i));
    }
    orv::ri_state.code_ptr = assemble(code);
    orv::ri_state.size_code = static_cast<long>(orv::ri_state.code_ptr.size());
    orv::ri_state.code_ptr.push_back(0);
    orv::rule_type r;
    r.rule_name = "R";
    for (std::size_t k = 0; k < b.antc_pos.size(); ++k) {
        orv::antc_type a;
        a.IP_pos = b.antc_pos[k];
        a.connection = k < b.antc_conn.size() ? b.antc_conn[k] : 1;
        r.antc.push_back(a);
    }
    for (std::int32_t pos : b.tcons_pos) {
        orv::tcons_type t;
        t.IP_pos = pos;
        r.tcons.push_back(t);
    }
    r.no_antc = static_cast<std::uint16_t>(r.antc.size());
    r.no_tcons = static_cast<std::uint16_t>(r.tcons.size());
    orv::ri_state.rulelist = {r};
}

outcome run_code(const testsupport::scratch_dir &dir, const hand_base &b) {
    install(b);
    return run_rule(dir, 0);
}

orv::var_type int_var(const char *name, int value, int conf, bool defined) {
    orv::var_type v = make_var(name, orv::INTEGER_TYPE, defined);
    v.info.intnum = {static_cast<std::int16_t>(value), static_cast<std::uint8_t>(conf)};
    return v;
}

orv::var_type double_var(const char *name, double value, int conf, bool defined) {
    orv::var_type v = make_var(name, orv::DOUBLE_TYPE, defined);
    v.info.doublenum = {value, static_cast<std::uint8_t>(conf)};
    return v;
}

orv::var_type bool_var(const char *name, int value, int conf, bool defined) {
    orv::var_type v = make_var(name, orv::BOOLEAN_TYPE, defined);
    v.info.bool_val = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(conf)};
    return v;
}

orv::var_type string_var(const char *name, const char *value, int conf, bool defined) {
    orv::var_type v = make_var(name, orv::STRING_TYPE, defined);
    v.info.single.value = value;
    v.info.single.conf = static_cast<std::uint8_t>(conf);
    return v;
}

orv::var_type group_var(const char *name, std::vector<orv::group_val_list> members, bool defined) {
    orv::var_type v = make_var(name, orv::GROUP_TYPE, defined);
    v.info.group.num_value = static_cast<std::uint16_t>(members.size());
    v.info.group.first_value = std::move(members);
    return v;
}

const orv::opstack_struct &stack_at(long depth) {
    if (depth < 0 || depth >= orv::ri_state.opstack_pos)
        throw std::runtime_error("no such stack entry");
    return orv::ri_state.opstack_ptr.at(static_cast<std::size_t>(orv::ri_state.opstack_pos - 1 - depth));
}

void reset_engine() {
    orv::install_shell_dialogue();
    orv::ri_state.reset(orv::reset_depth::start);
    // The operand stack as the loader allocates it, no threshold, run mode.
    orv::ri_state.opstack_ptr.assign(static_cast<std::size_t>(orv::OPSTACK_START));
    orv::ri_state.threshold = 0;
    orv::env_flag = 0;
    orv::ri_state.stepmode = 0;
}

} // namespace interp

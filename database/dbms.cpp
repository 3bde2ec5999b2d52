// The DBMS statement: reading "orvinf.db", taking the statement's
// arguments from the operand stack, building its condition chain and
// assigning the retrieved tuple to the variables named like attributes.
#include "dbms.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "db_cond.h"
#include "db_relation.h"
#include "db_host.h"
#include "db_tuple.h"
#include "dbms_host.h"
#include "interp.h"
#include "opstack.h"
#include "orvexit.h"
#include "tty.h"
#include "wholefile.h"

namespace orv {

dbms_state_type dbms_state;

void dbms_state_type::reset() {
    entry_flag = 0;
    nrel = 0;
    first_rel.clear();
}

namespace {

// A fatal error of the relation store in orvante: the files closed, the
// message on the screen and the program's end with status 1.
[[noreturn]] void db_fatal_end(const std::string &text) {
    close_all_files();
    pc::tty_write(text);
    orv_exit(1);
}

// ---- The description file -------------------------------------------------

// The white-space separated words of a text, one at a time.
class word_reader {
public:
    explicit word_reader(std::string_view text) : text_(text) {}

    // The next word; false at the end.
    bool word(std::string_view &w) {
        while (at_ < text_.size() && is_space(text_[at_]))
            ++at_;
        if (at_ == text_.size())
            return false;
        std::size_t start = at_;
        while (at_ < text_.size() && !is_space(text_[at_]))
            ++at_;
        w = text_.substr(start, at_ - start);
        return true;
    }

    // The next word as a whole decimal integer.
    bool integer(long &v) {
        std::string_view w;
        if (!word(w))
            return false;
        if (w.size() > 1 && w[0] == '+')
            w.remove_prefix(1);
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        return ec == std::errc() && end == w.data() + w.size();
    }

    bool name(std::string &s) {
        std::string_view w;
        if (!word(w) || w.size() >= DB_NAME_LIMIT)
            return false;
        s.assign(w);
        return true;
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    std::string_view text_;
    std::size_t at_ = 0;
};

// The whole of "orvinf.db", or false when it cannot be opened.
bool read_description_file(std::string &text) {
    std::FILE *f = std::fopen("orvinf.db", "r");
    if (f == nullptr)
        return false;
    text = read_rest(f);
    std::fclose(f);
    return true;
}

// ---- The statement ----------------------------------------------------------

// Ends the statement: the message with `a` and `b` for its "%s", after
// the relation files are deleted.
[[noreturn]] void dbms_fatal(const char *format, const std::string &a = "", const std::string &b = "") {
    std::string text = format;
    for (const std::string *arg : {&a, &b})
        if (auto at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, *arg);
    db_clean_up();
    fatal_error(text.c_str());
}

// Reads the description at the first statement of the run; then creates
// the relations the run starts with when none exists.
void first_execution() {
    dbms_state.entry_flag = 1;
    std::string text;
    if (!read_description_file(text))
        dbms_fatal("Missing database information file: orvinf.db\n");
    bool ok = false;
    try {
        ok = db_parse_description(text, dbms_state.first_rel);
    } catch (const std::bad_alloc &) {
        dbms_fatal("Out of Memory\n");
    }
    if (!ok)
        dbms_fatal("Invalid or Corrupt file: orvinf.db\n");
    dbms_state.nrel = static_cast<int>(dbms_state.first_rel.size());
    if (db_state.db_first_relation == nullptr)
        dbms_state.load_databases();
}

// The top entry, which must be of type `type`, popped.
opstack_struct pop_entry(std::uint8_t type) {
    if (type_top_opstack() != type)
        report_internal_error("unknown error");
    opstack_struct e{type_top_opstack(), conf_top_opstack(), data_top_opstack()};
    pop_opstack();
    return e;
}

// Position of the first described attribute named `name` that the relation
// has; -1 when none.
int get_attr_no(const dbrel_type &d, const relation_type &rel, const std::string &name) {
    for (std::size_t i = 0; i < d.attr.size() && i < rel.no_attr; ++i)
        if (d.attr[i].name == name)
            return static_cast<int>(i);
    return -1;
}

struct cond_free {
    void operator()(CONDITION *k) const { db_free_cond(k); }
};
using cond_chain = std::unique_ptr<CONDITION, cond_free>;

// Pops the k conditions and chains them with and; null when k is 0.
cond_chain pop_conditions(const dbrel_type &d, const relation_type &rel) {
    opstack_struct count = pop_entry(OPS_INT);
    cond_chain head;
    for (int i = 0; i < count.data.Int; ++i) {
        std::string attr = pop_entry(OPS_STRING).text;
        int at = get_attr_no(d, rel, attr);
        if (at < 0)
            dbms_fatal("attribute [%s] of relation [%s] cannot be accessed\n", attr, rel.name);
        int op = pop_entry(OPS_INT).data.Int;
        if (op < DB_LESS || op > DB_NOT_EQUAL)
            report_internal_error("unknown error");
        const std::uint8_t kind = type_top_opstack();
        opstack_struct v{kind, conf_top_opstack(), data_top_opstack()};
        pop_opstack();
        CONDITION *k = nullptr;
        const auto a = static_cast<unsigned>(at);
        const char c = static_cast<char>(op);
        if (kind == OPS_INT) {
            k = cond(a, c, DB_INTEGER, &v.data.Int);
        } else if (kind == OPS_DOUBLE) {
            k = cond(a, c, DB_DOUBLE, &v.data.Double);
        } else if (kind == OPS_STRING) {
            std::string text = v.text.substr(0, DB_NAME_LIMIT - 1);
            k = cond(a, c, static_cast<char>(text.size()), text.c_str());
        } else {
            report_internal_error("unknown error");
        }
        if (!head)
            head.reset(k);
        else
            db_and(head.get(), k);
    }
    return head;
}

// A retrieved tuple: the value list and a buffer of its own for each STRING
// attribute, sized to the attribute.
struct tuple_values {
    std::vector<VALUE> values;
    std::vector<std::vector<char>> texts;

    explicit tuple_values(const relation_type &rel) : values(rel.no_attr), texts(rel.no_attr) {
        for (unsigned i = 0; i < rel.no_attr; ++i) {
            int t = rel.attr_type[i];
            values[i] = VALUE{};
            if (t >= 1 && t <= DB_STRING_MAX) {
                texts[i].assign(static_cast<std::size_t>(t) + 1, '\0');
                values[i].Char = texts[i].data();
            }
        }
    }
};

// Attribute i of the tuple as a number; false when it is none.
bool attribute_number(const relation_type &rel, const tuple_values &t, unsigned i, double &x) {
    const VALUE &v = t.values[i];
    switch (rel.attr_type[i]) {
    case DB_INTEGER: x = v.Int; return true;
    case DB_LONG: x = v.Long; return true;
    case DB_FLOAT: x = v.Float; return true;
    case DB_DOUBLE: x = v.Double; return true;
    default: return false;
    }
}

// Gives variable `var` the value of attribute i, read by the attribute's
// own type; false when the kinds do not go together.
bool assign_attribute(var_type &var, const relation_type &rel, const tuple_values &t, unsigned i) {
    const int type = rel.attr_type[i];
    const bool text = type >= 1 && type <= DB_STRING_MAX;
    double x = 0;
    switch (var.type) {
    case INTEGER_TYPE:
        if (!attribute_number(rel, t, i, x))
            return false;
        var.info.intnum.value = type == DB_INTEGER ? t.values[i].Int : ri_double_to_int(x);
        var.info.intnum.conf = 100;
        return true;
    case DOUBLE_TYPE:
        if (!attribute_number(rel, t, i, x))
            return false;
        var.info.doublenum.value = x;
        var.info.doublenum.conf = 100;
        return true;
    case STRING_TYPE:
        if (!text)
            return false;
        var.info.single.value.assign(t.values[i].Char, std::min<std::size_t>(std::strlen(t.values[i].Char), DB_NAME_LIMIT - 1));
        var.info.single.conf = 100;
        return true;
    default: return false;
    }
}

// Assigns the retrieved tuple to each listed variable named like a
// described attribute of a type the statement knows.
void assign_variables(const std::vector<int> &dbvars, const dbrel_type &d, const relation_type &rel,
                      const tuple_values &t) {
    for (int mapped : dbvars) {
        var_type &var = variable_by_mapped(mapped);
        int at = get_attr_no(d, rel, var.name);
        if (at < 0)
            continue;
        char dtype = d.attr[static_cast<std::size_t>(at)].type;
        if (dtype != OPS_INT && dtype != OPS_DOUBLE && dtype != OPS_STRING)
            continue;
        if (!assign_attribute(var, rel, t, static_cast<unsigned>(at)))
            continue;
        var.defined = 1;
        var.explain_flag = -1;
    }
}

} // namespace

bool db_parse_description(std::string_view text, std::vector<dbrel_type> &rels) {
    word_reader in(text);
    long nrel = 0;
    if (!in.integer(nrel) || nrel <= 0)
        return false;
    std::vector<dbrel_type> out;
    for (long r = 0; r < nrel; ++r) {
        dbrel_type d;
        long nattr = 0;
        if (!in.name(d.name) || !in.integer(nattr) || nattr < 0)
            return false;
        d.nattr = 0;
        for (long a = 0; a < nattr; ++a) {
            dbattr_type at;
            long type = 0;
            if (!in.integer(type) || !in.name(at.name))
                return false;
            at.type = static_cast<char>(type >= 0 && type <= 127 ? type : 0);
            d.attr.push_back(std::move(at));
            ++d.nattr;
        }
        out.push_back(std::move(d));
    }
    rels = std::move(out);
    return true;
}

int exec_op_dbms(std::int32_t rel_name) {
    if (dbms_state.entry_flag == 0)
        first_execution();
    std::string name = std::string(checked_string(rel_name)).substr(0, DB_NAME_LIMIT - 1);
    relation_type *rel = get_relation(name.c_str());
    if (rel == nullptr)
        dbms_fatal("Could not locate database: %s\n", name);
    const dbrel_type *d = nullptr;
    for (const dbrel_type &r : dbms_state.first_rel)
        if (r.name == rel->name) {
            d = &r;
            break;
        }
    if (d == nullptr)
        dbms_fatal("Could not locate database: %s\n", name);

    opstack_struct n = pop_entry(OPS_INT);
    std::vector<int> dbvars;
    for (int i = 0; i < n.data.Int; ++i)
        dbvars.push_back(pop_entry(OPS_VAR).data.Int);
    cond_chain head = pop_conditions(*d, *rel);

    tuple_values t(*rel);
    if (db_retrieve_tuple(rel, head.get(), t.values.data(), -1) == -1)
        return -1;
    head.reset();
    assign_variables(dbvars, *d, *rel, t);
    note_action_result();
    return 1;
}

void db_install_dbms_host() {
    ri_install_dbms(dbms_host{exec_op_dbms});
    db_install_host(db_host{db_fatal_end});
}

} // namespace orv

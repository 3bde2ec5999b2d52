// The model's tables: declared names, precondition variables, referred
// functions, REPEAT indexes, systems, attributes, constraints and
// deactivation (see mld_model.h).
#include "mld_model.h"

#include <cerrno>
#include <cstdlib>

#include "mld_copy.h"
#include "mld_core.h"

namespace mld {

// The goal tree is a copy and goes with its own release; the parsed model
// with the records.
void model_state::reset() {
    mld_free_system(second_system);
    mld_free_system(final_system);
    for (index_list_type *i = first_index; i != nullptr; i = i->next_index)
        while (i->first_indx != nullptr) {
            indx *n = i->first_indx;
            i->first_indx = n->next_indx;
            mld_release(n);
        }
    *this = model_state{};
    mld_free_records();
}

namespace {

// The last element of a list, following `next`; null for an empty list.
template <class T, class Next> T *last_of(T *head, Next next) {
    if (head == nullptr)
        return nullptr;
    while (head->*next != nullptr)
        head = head->*next;
    return head;
}

// Appends `item` to the list at `head`.
template <class T, class Next> void append(T *&head, T *item, Next next) {
    if (T *last = last_of(head, next))
        last->*next = item;
    else
        head = item;
}

// The text up to its first '.', or all of it.
std::string before_point(const std::string &text) { return text.substr(0, text.find('.')); }

// A decimal integer kept in its low 16 bits, as the language's integers are.
std::int16_t to_int16(const std::string &text, int sign) {
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long long>(v * sign)));
}

} // namespace

// Declares every name of `names` with `kind`; a name declared before keeps
// its first kind.
void mld_add_variables(int kind, string_list_type *names) {
    for (string_list_type *n = names; n != nullptr; n = n->next_string) {
        if (mld_get_variable(n->name) != nullptr) {
            mld_print("Redeclaration of variable %s Ignored", n->name.c_str());
            continue;
        }
        auto *v = mld_new<var_list_type>();
        v->name = n->name;
        v->type = static_cast<std::int16_t>(kind);
        append(ms.first_var, v, &var_list_type::next_var);
    }
}

var_list_type *mld_get_variable(const std::string &name) {
    for (var_list_type *v = ms.first_var; v != nullptr; v = v->next_var)
        if (v->name == name)
            return v;
    return nullptr;
}

// Records a precondition variable; a second definition is ignored.
void mld_add_globvar(const std::string &name, int type, int sign, const std::string &text) {
    if (mld_get_globvar(name) != nullptr) {
        mld_print("Redefinition of variable %s=%s in precondition. Ignored\n", name.c_str(), text.c_str());
        return;
    }
    auto *g = mld_new<globvar_list_type>();
    g->name = name;
    g->type = static_cast<std::int16_t>(type);
    if (type == T_INTEGER)
        g->value.Int = to_int16(text, sign);
    else if (type == T_DOUBLE)
        g->value.Double = std::strtod(text.c_str(), nullptr) * sign;
    else
        g->value.String = text;
    append(ms.first_globvar, g, &globvar_list_type::next_globvar);
}

globvar_list_type *mld_get_globvar(const std::string &name) {
    for (globvar_list_type *g = ms.first_globvar; g != nullptr; g = g->next_globvar)
        if (g->name == name)
            return g;
    return nullptr;
}

// Lists a referred function, or gives a listed one the latest kind.
void mld_add_to_proclist(const std::string &name, int kind) {
    if (proc_list_type *p = mld_get_proc(name)) {
        p->type = static_cast<std::int16_t>(kind);
        return;
    }
    auto *p = mld_new<proc_list_type>();
    p->name = name;
    p->type = static_cast<std::int16_t>(kind);
    append(ms.proc_list_ptr, p, &proc_list_type::next_proc);
}

proc_list_type *mld_get_proc(const std::string &name) {
    for (proc_list_type *p = ms.proc_list_ptr; p != nullptr; p = p->next_proc)
        if (p->name == name)
            return p;
    return nullptr;
}

// Registers the index of a REPEAT rule; an index serves one rule only.
void mld_add_to_index_list(const std::string &index_name, const std::string &system_name) {
    if (mld_get_index(index_name) != nullptr) {
        mld_print("Error! Index %s has been used in more than one planning rule", index_name.c_str());
        mld_list("Error! Index %s has been used in more than one planning rule", index_name.c_str());
        mld_close_listing();
        mld_exit(1);
    }
    auto *i = mld_new<index_list_type>();
    i->name = index_name;
    i->sysname = system_name;
    append(ms.first_index, i, &index_list_type::next_index);
}

index_list_type *mld_get_index(const std::string &name) {
    for (index_list_type *i = ms.first_index; i != nullptr; i = i->next_index)
        if (i->name == name)
            return i;
    return nullptr;
}

void mld_append_system(system_type *sys) { append(ms.first_system, sys, &system_type::next_system); }

// The active system named by the text up to its first point.
system_type *mld_get_system(const std::string &text) {
    std::string name = before_point(text);
    for (system_type *s = ms.first_system; s != nullptr; s = s->next_system)
        if (s->name == name)
            return s->preset_flag != 0 ? s : nullptr;
    return nullptr;
}

// The attribute named by a path "system.attribute" in an active system.
attr_type *mld_get_attr(const std::string &path) {
    std::size_t point = path.find('.');
    if (point == std::string::npos)
        return nullptr;
    system_type *s = mld_get_system(path);
    if (s == nullptr)
        return nullptr;
    std::string name = path.substr(point + 1);
    for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        if (a->name == name)
            return a;
    return nullptr;
}

void mld_record_constraint(attr_type *attr, int opcode, std::int32_t offset) {
    if (attr == nullptr)
        return;
    auto *c = mld_new<constr_type>();
    c->opcode = static_cast<std::int16_t>(opcode);
    c->expr_offset = offset;
    append(attr->first_constraint, c, &constr_type::next_constr);
}

void mld_record_meta_constraint(int no, antc_type *if_list, antc_type *then_list) {
    auto *m = mld_new<meta_constraint_type>();
    m->no = static_cast<std::int16_t>(no);
    m->antc_result = R_FALSE;
    m->first_antc = if_list;
    m->first_cond = then_list;
    append(ms.first_meta_constraint, m, &meta_constraint_type::next_meta_constraint);
}

// DEACTIVATE: every system-valued single value naming the system becomes a
// text alternative, and the system is left out of lookups and copies. A
// system in a list of alternatives cannot be deactivated.
void mld_deactivate_system(std::string name) {
    for (system_type *s = ms.first_system; s != nullptr; s = s->next_system)
        for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
            for (value_type *v = a->first_value; v != nullptr; v = v->next_value) {
                if (v->type != T_SYSTEM || v->name != name)
                    continue;
                if (a->first_value->next_value != nullptr) {
                    mld_print("error(%d): cannot deactivate a system in a ONE_OF list\n", line_num);
                    mld_print("try limiting the choice by giving a constraint as <path> == <name>");
                    mld_exit(1);
                }
                if (a->type == T_SYSTEM)
                    a->type = T_ONE_OF;
                v->type = T_STRING;
                v->value.String = v->name;
                if (system_type *gone = v->value.System) {
                    gone->preset_flag = 0;
                    gone->name.clear();
                }
                v->value.System = nullptr;
            }
}

system_type *mld_generate_goal_tree() {
    mld_free_system(ms.second_system);
    ms.second_system = mld_generate_system_downwards(ms.first_system);
    return ms.second_system;
}

} // namespace mld

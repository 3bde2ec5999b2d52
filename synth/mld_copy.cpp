// Deep copies and releases of the model's records (see mld_copy.h).
#include "mld_copy.h"

#include "check.h"
#include "mld_core.h"

namespace mld {

namespace {

// Copies a list element by element with `one`, which gives null for an
// element left out; the copies keep the source order.
template <class T, class One> T *copy_list(const T *head, T *T::*next, One one) {
    T *first = nullptr;
    T **link = &first;
    for (const T *p = head; p != nullptr; p = p->*next) {
        T *c = one(p);
        if (c == nullptr)
            continue;
        *link = c;
        link = &(c->*next);
    }
    return first;
}

// Releases a list from its last element back to its first.
template <class T, class Free> void free_list(T *head, T *T::*next, Free one) {
    if (head == nullptr)
        return;
    free_list(head->*next, next, one);
    one(head);
}

template <class T> T *copy_plain(const T *p) {
    T *c = mld_alloc<T>();
    *c = *p;
    return c;
}

// A copy's own fields that are no lists or texts, and its stamps.
void set_system_fields(system_type *c, const system_type *s) {
    c->stamp = mld_new_stamp();
    c->copied_stamp = s->stamp;
    c->has_index = s->has_index;
    c->preset_flag = s->preset_flag;
    c->multi_flag = s->multi_flag;
    c->stack_flag = s->stack_flag;
    c->counter = s->counter;
    c->cycles = s->cycles;
    c->file_offset = s->file_offset;
}

// The attribute's own fields and lists; next_attr stays null.
attr_type *copy_attr_record(const attr_type *a) {
    attr_type *c = mld_alloc<attr_type>();
    c->name = a->name;
    c->key = a->key;
    c->preset_flag = a->preset_flag;
    c->type = a->type;
    c->first_constraint = mld_generate_constr_downwards(a->first_constraint);
    c->first_value = mld_generate_value_downwards(a->first_value);
    return c;
}

value_type *copy_value(const value_type *v) {
    if (v->preset_flag == 0)
        return nullptr;
    value_type *c = mld_alloc<value_type>();
    c->name = v->name;
    c->preset_flag = v->preset_flag;
    c->type = v->type;
    c->max_counter = v->max_counter;
    c->counter = v->counter;
    c->cycles = v->cycles;
    switch (v->type) {
    case T_INTEGER: c->value.Int = v->value.Int; break;
    case T_DOUBLE: c->value.Double = v->value.Double; break;
    case T_STRING: c->value.String = v->value.String; break;
    case T_EXPRESSION: c->value.expr_offset = v->value.expr_offset; break;
    case T_PROCEDURE: c->value.Procedure = mld_generate_procedure_downwards(v->value.Procedure); break;
    case T_PROGRAM: c->value.Program = mld_generate_program_downwards(v->value.Program); break;
    case T_SYSTEM: c->value.System = mld_generate_system_downwards(v->value.System); break;
    default: break;
    }
    return c;
}

rule_type *copy_rule(const rule_type *r) {
    rule_type *c = mld_alloc<rule_type>();
    c->result = r->result;
    c->first_antc = mld_generate_antc_downwards(r->first_antc);
    if (r->order_list != nullptr) {
        c->order_list = mld_generate_order_list(r->order_list);
    } else {
        c->action.has_index = r->action.has_index;
        c->action.indexname = r->action.indexname;
        c->action.sysname = r->action.sysname;
        c->action.start = r->action.start;
        c->action.end = r->action.end;
    }
    return c;
}

} // namespace

system_type *mld_generate_system_downwards(const system_type *s) {
    if (s == nullptr || s->preset_flag == 0)
        return nullptr;
    system_type *c = mld_alloc<system_type>();
    set_system_fields(c, s);
    c->name = s->name;
    c->key = s->key;
    c->index_name = s->index_name;
    c->first_rule = mld_generate_rule_downwards(s->first_rule);
    c->first_attr = mld_generate_attr_downwards(s->first_attr);
    return c;
}

attr_type *mld_generate_attr_downwards(const attr_type *a) {
    return copy_list(a, &attr_type::next_attr, [](const attr_type *p) { return mld_generate_one_attr_only(p); });
}

attr_type *mld_generate_one_attr_only(const attr_type *a) {
    if (a == nullptr || a->preset_flag == 0)
        return nullptr;
    return copy_attr_record(a);
}

value_type *mld_generate_value_downwards(const value_type *v) {
    return copy_list(v, &value_type::next_value, copy_value);
}

rule_type *mld_generate_rule_downwards(const rule_type *r) { return copy_list(r, &rule_type::next_rule, copy_rule); }

string_list_type *mld_generate_order_list(const string_list_type *n) {
    return copy_list(n, &string_list_type::next_string, [](const string_list_type *p) {
        string_list_type *c = mld_alloc<string_list_type>();
        c->name = p->name;
        return c;
    });
}

antc_type *mld_generate_antc_downwards(const antc_type *a) {
    return copy_list(a, &antc_type::next_antc, [](const antc_type *p) {
        antc_type *c = copy_plain(p);
        c->next_antc = nullptr;
        return c;
    });
}

constr_type *mld_generate_constr_downwards(const constr_type *k) {
    return copy_list(k, &constr_type::next_constr, [](const constr_type *p) {
        constr_type *c = copy_plain(p);
        c->next_constr = nullptr;
        return c;
    });
}

// A program or procedure call: its name and a copy of its arguments.
template <class Call> Call *copy_call(const Call *p) {
    if (p == nullptr)
        return nullptr;
    Call *c = mld_alloc<Call>();
    c->name = p->name;
    c->first_arg = mld_generate_arg_downwards(p->first_arg);
    return c;
}

program_type *mld_generate_program_downwards(const program_type *p) { return copy_call(p); }

procedure_type *mld_generate_procedure_downwards(const procedure_type *p) { return copy_call(p); }

arg_type *mld_generate_arg_downwards(const arg_type *a) {
    return copy_list(a, &arg_type::next_arg, [](const arg_type *p) {
        arg_type *c = copy_plain(p);
        c->next_arg = nullptr;
        return c;
    });
}

void mld_free_system(system_type *s) {
    if (s == nullptr)
        return;
    mld_free_system(s->spare_copy);
    s->spare_copy = nullptr;
    free_list(s->first_rule, &rule_type::next_rule, mld_free_rule);
    free_list(s->first_attr, &attr_type::next_attr, mld_free_attr);
    mld_release(s);
}

void mld_free_attr(attr_type *a) {
    if (a == nullptr)
        return;
    free_list(a->first_constraint, &constr_type::next_constr, mld_free_constr);
    free_list(a->first_value, &value_type::next_value, mld_free_value);
    mld_release(a);
}

void mld_free_value(value_type *v) {
    if (v == nullptr)
        return;
    if (v->type == T_PROCEDURE)
        mld_free_procedure(v->value.Procedure);
    else if (v->type == T_PROGRAM)
        mld_free_program(v->value.Program);
    else if (v->type == T_SYSTEM)
        mld_free_system(v->value.System);
    mld_release(v);
}

void mld_free_rule(rule_type *r) {
    if (r == nullptr)
        return;
    free_list(r->first_antc, &antc_type::next_antc, mld_free_antc);
    free_list(r->order_list, &string_list_type::next_string, mld_free_order_list);
    mld_release(r);
}

void mld_free_order_list(string_list_type *n) { mld_release(n); }

void mld_free_program(program_type *p) {
    if (p == nullptr)
        return;
    free_list(p->first_arg, &arg_type::next_arg, mld_free_arg);
    mld_release(p);
}

void mld_free_procedure(procedure_type *p) {
    if (p == nullptr)
        return;
    free_list(p->first_arg, &arg_type::next_arg, mld_free_arg);
    mld_release(p);
}

void mld_free_antc(antc_type *a) { mld_release(a); }
void mld_free_constr(constr_type *c) { mld_release(c); }
void mld_free_arg(arg_type *a) { mld_release(a); }

namespace {

// A refreshed copy mostly holds the texts it held: they are copied only
// when they differ.
void refresh_text(std::string &to, const std::string &from) {
    std::size_t n = from.size();
    if (to.size() == n) {
        // Names are short: compared here rather than through memcmp.
        const char *a = to.data(), *b = from.data();
        std::size_t i = 0;
        while (i < n && a[i] == b[i])
            ++i;
        if (i == n)
            return;
    }
    to = from;
}

void copy_value_fields(value_type *c, const value_type *v) {
    refresh_text(c->name, v->name);
    c->preset_flag = v->preset_flag;
    c->type = v->type;
    c->max_counter = v->max_counter;
    c->counter = v->counter;
    c->cycles = v->cycles;
}

bool owns_records(std::int16_t type) { return type == T_PROCEDURE || type == T_PROGRAM || type == T_SYSTEM; }

// `old` made equal to a fresh copy of `head` (copy_value for each element),
// reusing old's records where the element holds no records of its own.
value_type *refresh_values(value_type *old, const value_type *head) {
    value_type *first = nullptr;
    value_type **link = &first;
    for (const value_type *v = head; v != nullptr; v = v->next_value) {
        if (v->preset_flag == 0)
            continue;
        value_type *c = nullptr;
        if (old != nullptr && old->type == T_SYSTEM && v->type == T_SYSTEM) {
            // A subsystem's copy is refreshed in place too.
            c = old;
            old = old->next_value;
            copy_value_fields(c, v);
            c->value.System = mld_regenerate_system_downwards(c->value.System, v->value.System);
        } else if (old != nullptr && !owns_records(old->type) && !owns_records(v->type)) {
            c = old;
            old = old->next_value;
            copy_value_fields(c, v);
            c->value.System = nullptr;
            c->value.Program = nullptr;
            c->value.Procedure = nullptr;
            c->value.expr_offset = 0;
            c->value.Int = 0;
            c->value.Double = 0.0;
            if (v->type == T_STRING)
                refresh_text(c->value.String, v->value.String);
            else
                c->value.String.clear();
            switch (v->type) {
            case T_INTEGER: c->value.Int = v->value.Int; break;
            case T_DOUBLE: c->value.Double = v->value.Double; break;
            case T_EXPRESSION: c->value.expr_offset = v->value.expr_offset; break;
            default: break;
            }
        } else {
            c = copy_value(v);
        }
        *link = c;
        link = &c->next_value;
    }
    *link = nullptr;
    free_list(old, &value_type::next_value, mld_free_value);
    return first;
}

constr_type *refresh_constraints(constr_type *old, const constr_type *head) {
    constr_type *first = nullptr;
    constr_type **link = &first;
    for (const constr_type *k = head; k != nullptr; k = k->next_constr) {
        constr_type *c = old != nullptr ? old : mld_alloc<constr_type>();
        if (old != nullptr)
            old = old->next_constr;
        *c = *k;
        *link = c;
        link = &c->next_constr;
    }
    *link = nullptr;
    free_list(old, &constr_type::next_constr, mld_free_constr);
    return first;
}

attr_type *refresh_attrs(attr_type *old, const attr_type *head) {
    attr_type *first = nullptr;
    attr_type **link = &first;
    for (const attr_type *a = head; a != nullptr; a = a->next_attr) {
        if (a->preset_flag == 0)
            continue;
        attr_type *c = old;
        if (c == nullptr) {
            c = copy_attr_record(a);
        } else {
            old = old->next_attr;
            refresh_text(c->name, a->name);
            c->key = a->key;
            c->preset_flag = a->preset_flag;
            c->type = a->type;
            c->first_constraint = refresh_constraints(c->first_constraint, a->first_constraint);
            c->first_value = refresh_values(c->first_value, a->first_value);
            c->next_system_attr = nullptr;
            c->next_synthesis_attr = nullptr;
        }
        *link = c;
        link = &c->next_attr;
    }
    *link = nullptr;
    free_list(old, &attr_type::next_attr, mld_free_attr);
    return first;
}

} // namespace

system_type *mld_regenerate_system_downwards(system_type *old, const system_type *s) {
    if (old == nullptr || s == nullptr || s->preset_flag == 0) {
        mld_free_system(old);
        return mld_generate_system_downwards(s);
    }
    set_system_fields(old, s);
    refresh_text(old->name, s->name);
    old->key = s->key;
    refresh_text(old->index_name, s->index_name);
    free_list(old->first_rule, &rule_type::next_rule, mld_free_rule);
    old->first_rule = mld_generate_rule_downwards(s->first_rule);
    old->first_attr = refresh_attrs(old->first_attr, s->first_attr);
    old->odometer_ready = false;
    old->refresh_ready = false;
    old->next_system = nullptr;
    return old;
}

namespace {

// A system whose copies change only in their odometer fields while they
// are synthesised: no planning rules (no REPEAT renames or adds) and no
// SYSTEM attributes (no values consumed, no goal links).
bool is_leaf(const system_type *s) {
    if (s->first_rule != nullptr || s->preset_flag == 0)
        return false;
    for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        if (a->type == T_SYSTEM)
            return false;
    return true;
}

const attr_type *next_kept(const attr_type *a) {
    while (a != nullptr && a->preset_flag == 0)
        a = a->next_attr;
    return a;
}

const value_type *next_kept(const value_type *v) {
    while (v != nullptr && v->preset_flag == 0)
        v = v->next_value;
    return v;
}

// Each value of a leaf copy with the source's value it was copied from.
void pair_leaf_values(system_type *k, const system_type *s) {
    k->refresh_pairs.clear();
    attr_type *c = k->first_attr;
    for (const attr_type *a = next_kept(s->first_attr); a != nullptr; a = next_kept(a->next_attr), c = c->next_attr) {
        ORV_CHECK(c != nullptr && c->name == a->name);
        value_type *cv = c->first_value;
        for (const value_type *v = next_kept(a->first_value); v != nullptr;
             v = next_kept(v->next_value), cv = cv->next_value) {
            ORV_CHECK(cv != nullptr);
            k->refresh_pairs.emplace_back(cv, v);
        }
        ORV_CHECK(cv == nullptr);
    }
    ORV_CHECK(c == nullptr);
    k->refresh_ready = true;
}

// A copy of a leaf system made from the same source as it stands now: only
// the system's fields and the values' odometer fields can differ from a
// fresh copy. Neither the copy's records nor the source's change while the
// source keeps its stamp, so the values are paired once.
void refresh_leaf(system_type *k, const system_type *s) {
    set_system_fields(k, s);
    if (!k->refresh_ready)
        pair_leaf_values(k, s);
    for (auto [cv, v] : k->refresh_pairs) {
        cv->max_counter = v->max_counter;
        cv->counter = v->counter;
        cv->cycles = v->cycles;
    }
}

} // namespace

system_type *mld_take_copy(system_type *s) {
    system_type *spare = s->spare_copy;
    s->spare_copy = nullptr;
    if (spare != nullptr && s->stamp != 0 && spare->copied_stamp == s->stamp && is_leaf(s)) {
        refresh_leaf(spare, s);
        return spare;
    }
    return mld_regenerate_system_downwards(spare, s);
}

void mld_give_back_copy(system_type *s, system_type *copy) {
    if (copy == nullptr)
        return;
    if (s->spare_copy == nullptr)
        s->spare_copy = copy;
    else
        mld_free_system(copy);
}

} // namespace mld

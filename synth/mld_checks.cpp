// The checks after the last system has been parsed (system links, planning
// rules, loops) and after the whole parse (function availability). Every
// failure is printed, written into the listing, and ends the run.
#include <unordered_map>
#include <vector>

#include "mld_core.h"
#include "mld_model.h"

namespace mld {

namespace {

[[noreturn]] void fail_after_listing() {
    mld_close_listing();
    mld_exit(1);
}

// The number of attributes of a system.
int attribute_count(const system_type *s) {
    int n = 0;
    for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        ++n;
    return n;
}

bool in_name_list(const string_list_type *list, const std::string &name) {
    for (; list != nullptr; list = list->next_string)
        if (list->name == name)
            return true;
    return false;
}

// A RESCHEDULE rule names every attribute of its system once.
void check_reschedule(const system_type *s, const rule_type *r) {
    int listed = 0;
    for (const string_list_type *n = r->order_list; n != nullptr; n = n->next_string)
        ++listed;
    const char *fault = nullptr;
    if (listed != attribute_count(s))
        fault = "error in RESCHEDULE planning rule of system %s. Attribute list is incomplete.\n";
    else
        for (const attr_type *a = s->first_attr; a != nullptr && fault == nullptr; a = a->next_attr)
            if (!in_name_list(r->order_list, a->name))
                fault = "error in RESCHEDULE planning rule of system %s. Unknown attribute in attribute list\n";
    if (fault == nullptr)
        return;
    mld_print(fault, s->name.c_str());
    mld_list(fault, s->name.c_str());
    fail_after_listing();
}

// A REPEAT rule repeats a system that is a value of one of its system's
// system-valued attributes.
void check_repeat(const system_type *s, const rule_type *r) {
    for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr) {
        if (a->type != T_SYSTEM)
            continue;
        for (const value_type *v = a->first_value; v != nullptr; v = v->next_value)
            if (v->name == r->action.sysname)
                return;
    }
    const char *second = "cannot repeat system '%s' since it does not belong to this system\n";
    mld_print("error in REPEAT planning rule of system '%s'\n", s->name.c_str());
    mld_print(second, r->action.sysname.c_str());
    mld_list(second, r->action.sysname.c_str());
    fail_after_listing();
}

[[noreturn]] void report_loop(const system_type *s) {
    mld_print("Error in Decomposition! Infinite loop involving system %s", s->name.c_str());
    mld_list("Error in Decomposition! Infinite loop involving system %s", s->name.c_str());
    fail_after_listing();
}

// The first system-valued value of a system: attributes in order, values
// in order.
const value_type *first_system_value(const system_type *s) {
    for (const attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
        for (const value_type *v = a->first_value; v != nullptr; v = v->next_value)
            if (v->type == T_SYSTEM)
                return v;
    return nullptr;
}

// From each system-valued value of the top system, follows the chain of
// first system-valued values, marking each system passed. A marked system
// met again is a loop; so is a system with subsystems shared by two chains.
void check_chains(system_type *top) {
    top->stack_flag = 1;
    for (const attr_type *a = top->first_attr; a != nullptr; a = a->next_attr)
        for (const value_type *v = a->first_value; v != nullptr; v = v->next_value) {
            if (v->type != T_SYSTEM)
                continue;
            for (system_type *s = v->value.System; s != nullptr;) {
                if (s->stack_flag != 0)
                    report_loop(s);
                const value_type *next = first_system_value(s);
                if (next == nullptr)
                    break;
                s->stack_flag = 1;
                s = next->value.System;
            }
        }
}

// A full search below the top: every system-valued value of every system
// is followed, and a system reached again while it is being searched closes
// a cycle, which synthesis would expand for ever.
void check_cycles(const system_type *top) {
    enum class state : char { unseen, open, done };
    std::unordered_map<const system_type *, state> marks;
    struct frame {
        const system_type *sys;
        const attr_type *attr;
        const value_type *val;
    };
    std::vector<frame> stack{{top, top->first_attr, nullptr}};
    marks[top] = state::open;
    while (!stack.empty()) {
        frame &f = stack.back();
        if (f.val == nullptr) {
            if (f.attr == nullptr) {
                marks[f.sys] = state::done;
                stack.pop_back();
                continue;
            }
            f.val = f.attr->first_value;
            f.attr = f.attr->next_attr;
            continue;
        }
        const value_type *v = f.val;
        f.val = v->next_value;
        if (v->type != T_SYSTEM || v->value.System == nullptr)
            continue;
        const system_type *s = v->value.System;
        state &m = marks[s];
        if (m == state::open)
            report_loop(s);
        if (m == state::unseen) {
            m = state::open;
            stack.push_back({s, s->first_attr, nullptr});
        }
    }
}

} // namespace

// Points every system-valued value at its system.
void mld_establish_system_links() {
    for (system_type *s = ms.first_system; s != nullptr; s = s->next_system)
        for (attr_type *a = s->first_attr; a != nullptr; a = a->next_attr)
            for (value_type *v = a->first_value; v != nullptr; v = v->next_value) {
                if (v->type != T_SYSTEM)
                    continue;
                v->value.System = mld_get_system(v->name);
                if (v->value.System != nullptr)
                    continue;
                mld_print(" error while establishing system links\n");
                mld_print("Could not find system %s\n", v->name.c_str());
                mld_list(" error while establishing system links\n");
                mld_list("Could not find system %s\n", v->name.c_str());
                fail_after_listing();
            }
}

// The planning rules of every system, then the loops below the top.
void mld_check_for_errors() {
    for (system_type *s = ms.first_system; s != nullptr; s = s->next_system)
        for (rule_type *r = s->first_rule; r != nullptr; r = r->next_rule) {
            if (r->order_list != nullptr)
                check_reschedule(s, r);
            else
                check_repeat(s, r);
        }
    if (ms.first_system == nullptr)
        return;
    check_chains(ms.first_system);
    check_cycles(ms.first_system);
}

// Every function that an attribute or a constraint refers to is defined.
void mld_check_func_availability() {
    if (ms.proc_list_ptr != nullptr && ms.first_procedure == nullptr) {
        const char *l1 = "Unknown error in the syntax of function code of one or more functions\n";
        const char *l2 = "probably mismatch of opening and closing braces in functions\n";
        mld_print("%s%s", l1, l2);
        mld_list("%s%s", l1, l2);
        fail_after_listing();
    }
    for (const proc_list_type *p = ms.proc_list_ptr; p != nullptr; p = p->next_proc) {
        if (p->chk_flag != 0)
            continue;
        const char *msg = "error in decomposition! the code for function '%s' is not available\n";
        mld_print(msg, p->name.c_str());
        mld_list(msg, p->name.c_str());
        fail_after_listing();
    }
}

} // namespace mld

// The compiler's symbol tables, part two: displays, rules with their
// statement records and cross references, the back-patch lists, the LOAD
// list, and clearing everything for a new compilation.
#include <cstdio>

#include "lerecord.h"
#include "vlx.h"
#include "vlxemit.h"
#include "vlxlist.h"
#include "vlxtables.h"
#include "vlxwrite.h"

namespace vlx {

display_list_type *first_disp = nullptr;
rule_list_type *first_rule = nullptr;
name_index<rule_list_type> rule_index;
string_list_type *first_rulebase = nullptr;
rule_list_type *rule_ptr = nullptr;
antc_type *antc_ptr = nullptr;
then_cons_type *tcons_ptr = nullptr;
else_cons_type *econs_ptr = nullptr;
offset_list_type *next_and_list = nullptr;
offset_list_type *else_list = nullptr;
int vlx_numdisp = 0;

namespace {

// Display and rule numbers are 16-bit in the code and in the compiled rule base.
constexpr int MAX_DISPLAYS = 0xFFFF;
constexpr int MAX_RULES = 0xFFFF;

// Puts a jump operand's position at the head of a back-patch list.
void add_patch(offset_list_type *&list, std::int32_t offset) {
    offset_list_type *node = ie_new<offset_list_type>();
    node->offset = offset;
    node->next_offset = list;
    list = node;
}

// Writes `target` over every placeholder of the list, empties it, and leaves
// the code file's write position at the end of the code.
void fill_patches(offset_list_type *&list, std::int32_t target) {
    if (list == nullptr)
        return; // nothing to patch: the write position stays at the end
    while (list != nullptr) {
        offset_list_type *node = list;
        debug("Back Patch %ld to %ld\n", static_cast<long>(target), static_cast<long>(node->offset));
        std::fseek(codef, node->offset, SEEK_SET);
        le::put_i32(codef, target);
        list = node->next_offset;
        ie_delete(node);
    }
    std::fseek(codef, 0, SEEK_END);
}

// Frees one variable with its value, menu strings and rule lists.
void free_variable(var_list_type *var) {
    list_free(var->value.Group, &grval_list_type::next_grval);
    list_free(var->menu_ptr, &offset_list_type::next_offset);
    list_free(var->first_cons, &cons_list_type::next_cons);
    list_free(var->first_antc, &antc_list_type::next_antc);
    ie_delete(var);
}

// Frees one rule with its statement records.
void free_rule(rule_list_type *rule) {
    list_free(rule->first_antc, &antc_type::next_antc);
    list_free(rule->first_tcons, &cons_type::next_cons);
    list_free(rule->first_econs, &cons_type::next_cons);
    ie_delete(rule);
}

// The rule being compiled; every statement record belongs to it.
rule_list_type &current_rule() {
    if (rule_ptr == nullptr)
        bug("No rule is being compiled");
    return *rule_ptr;
}

// Appends an unfilled statement record to one of the current rule's parts.
cons_type *add_consequent(cons_type *&head, std::uint16_t &count) {
    cons_type *record = ie_new<cons_type>();
    list_append(head, record, &cons_type::next_cons);
    ++count;
    return record;
}

} // namespace

// The display named `name`, or null.
display_list_type *vlx_get_display(const char *name) {
    for (display_list_type *d = first_disp; d != nullptr; d = d->next_disp)
        if (d->name == name)
            return d;
    return nullptr;
}

// Registers a display on its first use by a DISPLAY statement.
void vlx_add_disp_name(const char *name) {
    if (vlx_get_display(name) != nullptr)
        return;
    if (vlx_numdisp >= MAX_DISPLAYS)
        error("Too many displays: at most %d can be used", MAX_DISPLAYS);
    display_list_type *disp = ie_new<display_list_type>();
    disp->name = name;
    disp->name_offset = vlx_write_string(name);
    disp->num = static_cast<std::uint16_t>(vlx_numdisp++);
    list_append(first_disp, disp, &display_list_type::next_disp);
}

// Defines a used display's template and the variables it shows, in order.
void vlx_add_disp_offset(const char *name, std::int32_t offset, string_list_type *strptr) {
    string_list_guard guard{strptr};
    display_list_type *disp = vlx_get_display(name);
    if (disp == nullptr) {
        warning("Display `%s` not used in rule base. Ignored", name);
        return;
    }
    if (disp->offset != -1) {
        warning("Redefinition of display `%s`. Previous definition being used", name);
        return;
    }
    disp->offset = offset;
    for (string_list_type *s = strptr; s != nullptr; s = s->next_string)
        if (vlx_get_variable(s->str.c_str()) == nullptr)
            error("Undefined variable '%s' in display", s->str.c_str());
    for (string_list_type *s = strptr; s != nullptr; s = s->next_string) {
        int_list_type *node = ie_new<int_list_type>();
        node->num = vlx_get_variable(s->str.c_str())->num;
        list_append(disp->first_varnum, node, &int_list_type::next_num);
    }
}

// Ends the run for the first used display that never got its template.
void vlx_check_undef_disp() {
    for (display_list_type *d = first_disp; d != nullptr; d = d->next_disp)
        if (d->offset == -1)
            error("Display `%s` has not been defined in the rule base", d->name.c_str());
}

// The rule named `name`, or null.
rule_list_type *vlx_get_rule(const char *name) { return rule_index.find(name); }

// Starts a rule at the code offset behind the previous one; a name used
// before ends the program at once.
void vlx_add_rule_name(const char *name) {
    if (vlx_get_rule(name) != nullptr) {
        std::fprintf(yyerrfp, "\nERROR! Duplicate rule name [%s]\n", name);
        vlx_exit(1);
    }
    if (vlx_numrules >= MAX_RULES)
        error("Too many rules: at most %d can be compiled", MAX_RULES);
    rule_list_type *rule = ie_new<rule_list_type>();
    rule->rulename = name;
    rule->name_offset = vlx_write_string(name);
    rule->code_offset = vlx_this_rule_offset;
    list_append(first_rule, rule, &rule_list_type::next_rule);
    rule_index.add(rule->rulename, rule);
    skip_jump = 0;
    rule_ptr = rule;
    debug("Rule `%s`\n", name);
}

// Stores the line of the rule's IF keyword, counted from 0.
void vlx_add_rule_startline(const char *name, int line) {
    rule_list_type *rule = vlx_get_rule(name);
    if (rule == nullptr) {
        std::fprintf(yyerrfp, "error while adding start line to rule %s \n", name);
        vlx_exit(1);
    }
    rule->startline = static_cast<std::int16_t>(line - 1);
}

// A new antecedent record of the current rule, for the parser to fill.
antc_type *vlx_add_antc() {
    rule_list_type &rule = current_rule();
    antc_type *record = ie_new<antc_type>();
    list_append(rule.first_antc, record, &antc_type::next_antc);
    ++rule.no_antc;
    antc_ptr = record;
    return record;
}

// A new THEN statement record of the current rule.
then_cons_type *vlx_add_tcons() {
    rule_list_type &rule = current_rule();
    tcons_ptr = add_consequent(rule.first_tcons, rule.no_tcons);
    return tcons_ptr;
}

// A new ELSE statement record of the current rule.
else_cons_type *vlx_add_econs() {
    rule_list_type &rule = current_rule();
    econs_ptr = add_consequent(rule.first_econs, rule.no_econs);
    return econs_ptr;
}

// Notes that the current rule tests the variable; once per rule.
void vlx_add_rule_antclist(var_list_type *list_var) {
    for (antc_list_type *a = list_var->first_antc; a != nullptr; a = a->next_antc)
        if (a->rule_no == vlx_numrules)
            return;
    antc_list_type *entry = ie_new<antc_list_type>();
    entry->rule_no = static_cast<std::uint16_t>(vlx_numrules);
    list_append(list_var->first_antc, entry, &antc_list_type::next_antc);
}

// vlx_add_rule_antclist for the variable of that name.
void vlx_rule_has_this_antc_var(const char *var) {
    if (var_list_type *v = vlx_get_variable(var))
        vlx_add_rule_antclist(v);
}

// Notes that the current rule concludes the variable; the first confidence stays.
void vlx_add_rule_conslist(var_list_type *list_var, int confidence) {
    for (cons_list_type *c = list_var->first_cons; c != nullptr; c = c->next_cons)
        if (c->rule_no == vlx_numrules)
            return;
    cons_list_type *entry = ie_new<cons_list_type>();
    entry->rule_no = static_cast<std::uint16_t>(vlx_numrules);
    entry->confidence = static_cast<std::int8_t>(confidence);
    list_append(list_var->first_cons, entry, &cons_list_type::next_cons);
}

// Every named variable is concluded by the current rule with confidence 100.
void vlx_rule_has_these_cons_vars(string_list_type *string_list) {
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string)
        if (var_list_type *v = vlx_get_variable(s->str.c_str()))
            vlx_add_rule_conslist(v, 100);
}

// Remembers the position of an OR jump's operand.
void vlx_add_to_next_and_list(std::int32_t offset) { add_patch(next_and_list, offset); }

// Remembers the position of a jump to the ELSE part.
void vlx_add_to_else_list(std::int32_t offset) { add_patch(else_list, offset); }

// The OR jumps of the group reach `offset`.
void vlx_fill_next_and_list(std::int32_t offset) { fill_patches(next_and_list, offset); }

// The jumps to the ELSE part reach `offset`.
void vlx_fill_else_list(std::int32_t offset) { fill_patches(else_list, offset); }

// Enters a rule base that a LOAD switches to, once, newest at the head.
void vlx_load_rb(const char *rule_base) {
    std::string entry = std::string(rule_base) + ".rbs";
    for (string_list_type *s = first_rulebase; s != nullptr; s = s->next_string)
        if (s->str == entry)
            return;
    first_rulebase = vlx_add_string_list(entry.c_str(), first_rulebase);
}

// Empties every table and resets the counters, as at program start.
void vlx_clear_tables() {
    var_index.clear();
    rule_index.clear();
    while (first_var != nullptr) {
        var_list_type *next = first_var->next_var;
        free_variable(first_var);
        first_var = next;
    }
    while (first_disp != nullptr) {
        display_list_type *next = first_disp->next_disp;
        list_free(first_disp->first_varnum, &int_list_type::next_num);
        ie_delete(first_disp);
        first_disp = next;
    }
    while (first_rule != nullptr) {
        rule_list_type *next = first_rule->next_rule;
        free_rule(first_rule);
        first_rule = next;
    }
    list_free(first_rulebase, &string_list_type::next_string);
    list_free(next_and_list, &offset_list_type::next_offset);
    list_free(else_list, &offset_list_type::next_offset);
    rule_ptr = nullptr;
    antc_ptr = nullptr;
    tcons_ptr = nullptr;
    econs_ptr = nullptr;
    vlx_numvars = 0;
    vlx_numrules = 0;
    vlx_numdisp = 0;
    vlx_clear_emitter();
    vlx_clear_string_table();
}

} // namespace vlx

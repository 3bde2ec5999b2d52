// The compiler's symbol tables, part one: allocation, the parser's list
// nodes, and the variables with their flags, initial values, templates and
// menu strings. A lookup goes through the name index and a declaration
// appends, so each costs the same however many variables there are.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "vlx.h"
#include "vlx_state.h"
#include "name_index.h"
#include "symtab.h"
#include "writer.h"
#include "vlxytab.hpp"

namespace vlx {

namespace {

// Variable numbers are 16-bit in the code and in the compiled rule base.
constexpr int MAX_VARIABLES = 0xFFFF;

// The variable a SET operation names: null after the warning when it is not
// declared; a variable of another type ends the run with `type_error`.
var_list_type *variable_to_set(const char *name, int type, const char *type_error) {
    var_list_type *var = vlx_get_variable(name);
    if (var == nullptr) {
        warning("Variable `%s` not declared", name);
        return nullptr;
    }
    if (var->type != type)
        error(type_error, name);
    return var;
}

// True when the variable has its value already; then `warning_text` is given.
bool already_set(const var_list_type *var, const char *warning_text) {
    if ((var->flag & VAR_HAS_VALUE) == 0)
        return false;
    warning(warning_text, var->name);
    return true;
}

// Records a declaration of `name` behind the variables; its number is its place.
void declare(const std::string &name, int region, int var_type) {
    if (cs.variables.size() >= MAX_VARIABLES)
        error("Too many variables: at most %d can be declared", MAX_VARIABLES);
    string_and_offset_list_type &entry = vlx_enter_string(name.c_str());
    var_list_type &var = cs.variables.emplace_back();
    var.name = entry.str;
    var.name_offset = entry.offset;
    entry.variable = static_cast<std::uint16_t>(cs.variables.size()); // its number + 1
    var.flag = region == GLOBAL ? VAR_GLOBAL : 0;
    var.type = static_cast<std::int16_t>(var_type);
    var.num = static_cast<std::uint16_t>(cs.variables.size() - 1);
}

} // namespace

// Returns a block of `size` bytes; 0 bytes gives null, no memory ends the run.
void *ie_malloc(std::uint32_t size) {
    if (size == 0) {
        message("0 bytes requested.");
        return nullptr;
    }
    void *block = std::malloc(size);
    if (block == nullptr) {
        message("\nInsufficient Memory");
        vlx_exit(1);
    }
    return block;
}

// Returns a block from ie_malloc to the heap.
void ie_release(void *block) { std::free(block); }

// One name node, the end of a list.
string_list_type *vlx_create_string_list(const char *str) {
    string_list_type *node = ie_new<string_list_type>();
    node->str = str;
    return node;
}

// A name node in front of `list`.
string_list_type *vlx_add_string_list(const char *str, string_list_type *list) {
    string_list_type *node = vlx_create_string_list(str);
    node->next_string = list;
    return node;
}

// One text-and-confidence node, the end of a list.
string_and_int_list_type *vlx_create_string_and_int_list(const char *str, int number) {
    string_and_int_list_type *node = ie_new<string_and_int_list_type>();
    node->str = str;
    node->int_num = static_cast<std::int16_t>(number);
    return node;
}

// A text-and-confidence node in front of `list`.
string_and_int_list_type *vlx_add_string_and_int_list(const char *str, int number,
                                                      string_and_int_list_type *list) {
    string_and_int_list_type *node = vlx_create_string_and_int_list(str, number);
    node->next_str_int = list;
    return node;
}

// Frees a name list.
void vlx_free_string_list(string_list_type *list) {
    list_free(list, &string_list_type::next_string);
}

// Frees a text-and-confidence list.
void vlx_free_string_and_int_list(string_and_int_list_type *list) {
    list_free(list, &string_and_int_list_type::next_str_int);
}

// Frees a goal tree with all its sub-goals.
void vlx_free_goal_list(goal_list_type *list) {
    while (list != nullptr) {
        goal_list_type *next = list->next_goal;
        vlx_free_goal_list(list->sub_goal);
        ie_delete(list);
        list = next;
    }
}

// The variable named `name`, or null: its name's entry in the string table
// gives its number.
var_list_type *vlx_get_variable(const char *name) {
    const string_and_offset_list_type *entry = vlx_find_string(name);
    return entry == nullptr || entry->variable == 0 ? nullptr : &cs.variables[entry->variable - 1u];
}

// Declares every name of the list; a name declared before keeps its record.
void vlx_add_variables(int region, int var_type, string_list_type *string_list) {
    string_list_guard guard{string_list};
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string) {
        if (vlx_get_variable(s->str.c_str()) != nullptr)
            warning("Redeclaration of variable `%s`, Previous declaration being used", s->str.c_str());
        else
            declare(s->str, region, var_type);
    }
}

// SET of a BOOLEAN value (1 true, 0 false) for every name of the list.
void vlx_init_boolean_var(string_list_type *string_list, int value, int confidence) {
    string_list_guard guard{string_list};
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string) {
        var_list_type *var = variable_to_set(
            s->str.c_str(), BOOLEAN, "Trying to set a BOOLEAN value to a non-BOOLEAN variable `%s`");
        if (var == nullptr || already_set(var, "Variable `%s` already set. New value being ignored"))
            continue;
        var->flag |= VAR_HAS_VALUE;
        var->value.Boolean = static_cast<std::int16_t>(value);
        var->value_confidence = static_cast<std::uint8_t>(confidence);
    }
}

// SET of a STRING value.
void vlx_init_single_var(const char *variable, const char *value, int confidence) {
    var_list_type *var = variable_to_set(variable, STRING,
                                         "Trying to set a STRING value to a non-STRING variable `%s`");
    if (var == nullptr || already_set(var, "Variable `%s` already set. New value being ignored"))
        return;
    var->flag |= VAR_HAS_VALUE;
    const string_and_offset_list_type &entry = vlx_enter_string(value);
    var->value.Single = entry.str;
    var->value_single_offset = entry.offset;
    var->value_confidence = static_cast<std::uint8_t>(confidence);
}

// SET of an INTEGER value: `sign` times `value`, in 16 bits.
void vlx_init_int_var(const char *variable, int value, int sign, int confidence) {
    var_list_type *var = variable_to_set(
        variable, INTEGER, "Trying to set a INTEGER value to a non-INTEGER variable `%s`");
    if (var == nullptr ||
        already_set(var, "Variable `%s` already initialised. New value being ignored"))
        return;
    var->flag |= VAR_HAS_VALUE;
    var->value.Integer = static_cast<std::int16_t>(sign * value);
    var->value_confidence = static_cast<std::uint8_t>(confidence);
}

// SET of a DOUBLE value: `sign` times `value`.
void vlx_init_dou_var(const char *variable, double value, int sign, int confidence) {
    var_list_type *var = variable_to_set(
        variable, DOUBLE, "Trying to set a DOUBLE value to a non-DOUBLE variable `%s`");
    if (var == nullptr ||
        already_set(var, "Variable `%s` already initialised. New value being ignored"))
        return;
    var->flag |= VAR_HAS_VALUE;
    var->value.Double = sign * value;
    var->value_confidence = static_cast<std::uint8_t>(confidence);
}

// SET of GROUP members: each is appended, a later SET after the earlier ones.
void vlx_init_multi_var(const char *variable, string_and_int_list_type *value_list) {
    struct guard_type {
        string_and_int_list_type *list;
        ~guard_type() { vlx_free_string_and_int_list(list); }
    } guard{value_list};
    var_list_type *var = variable_to_set(
        variable, GROUP, "Trying to assign a GROUP of values to a non-GROUP variable `%s`");
    if (var == nullptr)
        return;
    already_set(var, "Variable `%s` already initialised. New value(s) will be appended");
    var->flag |= VAR_HAS_VALUE;
    for (string_and_int_list_type *s = value_list; s != nullptr; s = s->next_str_int) {
        const string_and_offset_list_type &entry = vlx_enter_string(s->str.c_str());
        group_entry_type member;
        member.member.str = entry.str;
        member.member.str_offset = entry.offset;
        member.member.confidence = static_cast<std::uint8_t>(s->int_num);
        chain_append(cs.group_entries, var->value.Group, member);
    }
}

// Sets one flag (CLEAR, HIDE, OVERRIDABLE, VOLUNTEERABLE or EXTERN) on every
// named variable. EXTERN marks a global variable as having its value.
void vlx_set_flag(string_list_type *string_list, int flag) {
    string_list_guard guard{string_list};
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string) {
        const char *name = s->str.c_str();
        var_list_type *var = vlx_get_variable(name);
        if (var == nullptr)
            error("Variable `%s` has not been declared", name);
        switch (flag) {
        case CLEAR: var->flag |= VAR_CLEAR; break;
        case HIDE: var->flag |= VAR_HIDE; break;
        case OVERRIDABLE: var->flag |= VAR_OVERRIDABLE; break;
        case VOLUNTEERABLE: var->flag |= VAR_VOLUNTEERABLE; break;
        case EXTERN:
            if ((var->flag & VAR_GLOBAL) == 0)
                error("Trying to set EXTERN flag for the LOCAL variable `%s`", name);
            if ((var->flag & VAR_HAS_VALUE) != 0)
                warning("The GLOBAL variable `%s` already has a value. EXTERN flag is ignored", name);
            else
                var->flag |= VAR_EXTERN | VAR_HAS_VALUE;
            break;
        default: bug("Invalid variable flag %d", flag);
        }
    }
}

// Attaches a QUERY template; a second QUERY keeps the first.
void vlx_add_var_query(const char *variable, std::int32_t offset) {
    var_list_type *var = vlx_get_variable(variable);
    if (var == nullptr)
        error("Trying to define QUERY template for the undeclared variable `%s`", variable);
    if (var->ask != -1) {
        warning("Redefinition of QUERY for `%s`. Previous definition being used", variable);
        return;
    }
    var->ask = offset;
}

// Attaches a QUERY template with the range [low, high] of a numeric variable.
void vlx_add_var_query_with_range(const char *variable, std::int32_t offset, double low,
                                  double high) {
    if (low > high)
        error("Invalid range [%lf , %lf] specified in QUERY", low, high);
    var_list_type *var = vlx_get_variable(variable);
    if (var == nullptr)
        error("Trying to define QUERY template for the undeclared variable `%s`", variable);
    if (var->ask != -1) {
        warning("Redefinition of QUERY for `%s`. Previous definition being used", variable);
        return;
    }
    if (var->type != INTEGER && var->type != DOUBLE)
        error("Range can be specified only for numeric variables");
    var->ask = offset;
    var->low = low;
    var->high = high;
}

// Attaches an EXPLAIN template; a second EXPLAIN keeps the first.
void vlx_add_var_exp(const char *variable, std::int32_t offset) {
    var_list_type *var = vlx_get_variable(variable);
    if (var == nullptr)
        error("Trying to define EXPLAIN template for the undeclared variable `%s`", variable);
    if (var->explain != -1) {
        warning("Redefinition of EXPLAIN for `%s`. Previous definition being used", variable);
        return;
    }
    var->explain = offset;
}

// Records `item` as a menu string of the STRING variable `var`, once.
void vlx_add_to_menu_list(const char *var, const char *item) {
    var_list_type *v = vlx_get_variable(var);
    if (v == nullptr)
        return;
    std::int32_t offset = vlx_write_string(item);
    std::uint64_t key = (static_cast<std::uint64_t>(v->num) << 32) | static_cast<std::uint32_t>(offset);
    if (cs.menu_entries.insert(key).second)
        chain_append(cs.menu_list_entries, v->menu_ptr, {offset});
}

std::vector<grval_list_type> group_members(const var_list_type &var) {
    std::vector<grval_list_type> members;
    chain_visit(cs.group_entries, var.value.Group,
                [&members](const group_entry_type &g) { members.push_back(g.member); });
    return members;
}

std::vector<offset_list_type> menu_strings(const var_list_type &var) {
    std::vector<offset_list_type> menu;
    chain_visit(cs.menu_list_entries, var.menu_ptr, [&menu](const menu_entry_type &m) { menu.push_back({m.offset}); });
    return menu;
}

} // namespace vlx

// The semantic actions of the decomposition grammar (see
// mld_parse_actions.h). Every error prints its message with the current
// line and ends the run; warnings let the parse go on.
#include "mld_parse_actions.h"

#include <cstdlib>

#include "fms.h"
#include "mld_core.h"
#include "mld_emit.h"
#include "mld_functions.h"
#include "mld_scan.h"

namespace mld::parse {

namespace {

template <class T> void append_to(T *&head, T *item, T *T::*next) {
    T **link = &head;
    while (*link != nullptr)
        link = &((*link)->*next);
    *link = item;
}

// The kind of a declared name, or 0.
int declared_kind(const std::string &name) {
    var_list_type *v = mld_get_variable(name);
    return v == nullptr ? 0 : v->type;
}

// A precondition name may be neither declared nor an index.
void check_precondition_name(const std::string &name) {
    if (mld_get_variable(name) != nullptr)
        action_error("\n error(%d): cannot use this name '%s' in preconditions\n", name.c_str());
    if (mld_get_index(name) != nullptr)
        action_error("\n error(%d): cannot use index name '%s' in preconditions", name.c_str());
}

value_type *single_value(const std::string &name, int type) {
    auto *v = mld_new<value_type>();
    v->name = name;
    v->type = static_cast<std::int16_t>(type);
    return v;
}

attr_type *new_attr(const std::string &name, int type, value_type *values) {
    auto *a = mld_new<attr_type>();
    a->name = name;
    a->type = static_cast<std::int16_t>(type);
    a->first_value = values;
    return a;
}

stmt_list_type *new_stmt(int type) {
    auto *s = mld_new<stmt_list_type>();
    s->type = static_cast<std::int16_t>(type);
    return s;
}

} // namespace

const char *keep(const std::string &text) { return mld_save_text(text.data(), text.size()); }

std::string stored_name(const char *name, const char *warning_form) {
    std::string s = name;
    if (s.size() <= MAX_NAME)
        return s;
    mld_print(warning_form != nullptr ? warning_form
                                      : "\n Warning(%d): Symbol '%s' too long. Truncated to 50 characters\n",
              line_num, name);
    return s.substr(0, MAX_NAME);
}

void action_error(const char *fmt, const char *a, const char *b) {
    if (b != nullptr)
        mld_print(fmt, line_num, a, b);
    else
        mld_print(fmt, line_num, a);
    mld_exit(1);
}

// A word and the title text that follows it, one blank between, at most 195
// characters in all.
const char *join_title(const char *word, const char *rest) {
    std::string s = word;
    std::string tail = rest != nullptr ? rest : "";
    if (!tail.empty() && s.size() < MAX_TITLE)
        s += ' ';
    if (s.size() + tail.size() >= MAX_TITLE) {
        if (s.size() < MAX_TITLE)
            s += tail.substr(0, MAX_TITLE - s.size());
        mld_print("\n Warning(%d): Title string too long. Truncated\n", line_num);
    } else {
        s += tail;
    }
    return keep(s);
}

void print_title(const char *title) { mld_print("\n TITLE: %s\n", title); }

string_list_type *name_node(const char *name, string_list_type *next) {
    auto *n = mld_new<string_list_type>();
    n->name = stored_name(name);
    n->next_string = next;
    return n;
}

void declare(int kind, string_list_type *names) { mld_add_variables(kind, names); }

void define_system(const char *name, attr_type *attrs, rule_type *rules) {
    std::string cut = stored_name(name);
    int kind = declared_kind(cut);
    if (kind == 0)
        action_error("\n error(%d): undefined symbol '%s' ", cut.c_str());
    if (kind != T_SYSTEM)
        action_error("\n error(%d): wrong name '%s' used for system", cut.c_str());
    auto *s = mld_new<system_type>();
    s->name = cut;
    s->first_attr = attrs;
    s->first_rule = rules;
    mld_append_system(s);
}

attr_type *append_attr(attr_type *list, attr_type *attr) {
    append_to(list, attr, &attr_type::next_attr);
    return list;
}

value_type *append_value(value_type *list, value_type *value) {
    append_to(list, value, &value_type::next_value);
    return list;
}

value_type *one_of_value(const char *name) {
    std::string stored = stored_name(name);
    int kind = declared_kind(name);
    if (kind != 0 && kind != T_SYSTEM)
        action_error("\n error(%d): cannot use this name '%s' for ONE_OF value", name);
    int type = kind == T_SYSTEM ? T_SYSTEM : T_STRING;
    if (ps.val_type != 0 && ps.val_type != type) {
        mld_print("\n error(%d): cannot mix strings and systems in ONE_OF list", line_num);
        mld_exit(1);
    }
    ps.val_type = type;
    value_type *v = single_value(stored, type);
    if (type == T_STRING)
        v->value.String = mld_bounded(name, VALUE_TEXT); // a longer name keeps what the field holds
    v->max_counter = v->counter = v->cycles = 1;
    return v;
}

attr_type *one_of_attr(const char *name, value_type *values) {
    std::string stored = stored_name(name);
    if (mld_get_variable(name) != nullptr)
        action_error("\n error(%d): cannot use this name '%s' for ONE_OF attribute\n", name);
    int type = ps.val_type == T_SYSTEM ? T_SYSTEM : T_ONE_OF;
    ps.val_type = 0;
    return new_attr(stored, type, values);
}

attr_type *expression_attr(const char *name, std::int32_t offset) {
    mld_op_end();
    std::string stored = stored_name(name);
    if (mld_get_variable(name) != nullptr)
        action_error("\n error(%d): cannot use this name '%s' for EXPRESSION attribute\n", name);
    value_type *v = single_value(stored, T_EXPRESSION);
    v->value.expr_offset = offset;
    return new_attr(stored, T_EXPRESSION, v);
}

attr_type *subsystem_attr(const char *name, const char *subsystem) {
    std::string stored = stored_name(name);
    std::string sub = stored_name(subsystem);
    int kind = declared_kind(sub);
    if (kind == 0)
        action_error("\n error(%d): undefined symbol '%s'\n", sub.c_str());
    if (kind != T_SYSTEM)
        action_error("\n error(%d): wrong name '%s' used for subsystem\n", sub.c_str());
    int own = declared_kind(name);
    if (own != 0) {
        if (own != T_SYSTEM)
            action_error("\n error(%d): cannot use this name '%s' for attribute", name);
        if (name != sub)
            action_error("\n error(%d): the two system names '%s' and '%s' MUST match", name, sub.c_str());
    }
    return new_attr(stored, T_SYSTEM, single_value(sub, T_SYSTEM));
}

attr_type *program_attr(const char *name, program_type *call) {
    std::string stored = stored_name(name, "warning(%d): Symbol '%s' too long. Truncated to 50 characters\n");
    value_type *v = single_value(call->name, T_PROGRAM);
    v->value.Program = call;
    return new_attr(stored, T_PROGRAM, v);
}

attr_type *procedure_attr(const char *name, procedure_type *call) {
    std::string stored = stored_name(name);
    value_type *v = single_value(call->name, T_PROCEDURE);
    v->value.Procedure = call;
    return new_attr(stored, T_PROCEDURE, v);
}

program_type *program_call(const char *name, arg_type *args) {
    if (std::string(name).size() > MAX_PROGRAM_NAME)
        action_error("\n error(%d): program name '%s' too long (>8 char)", name);
    int kind = declared_kind(name);
    if (kind == 0)
        action_error("\n error(%d): undefined symbol '%s'", name);
    if (kind != T_PROGRAM)
        action_error("\n error(%d): wrong name '%s' used for program", name);
    auto *p = mld_new<program_type>();
    p->name = name;
    p->first_arg = args;
    return p;
}

procedure_type *procedure_call(const char *name, arg_type *args) {
    std::string cut = stored_name(name);
    int kind = declared_kind(cut);
    if (kind == 0)
        action_error("\n error(%d): undefined symbol '%s'", cut.c_str());
    if (kind != T_PROCEDURE)
        action_error("\n error(%d): wrong name '%s' used for procedure", cut.c_str());
    mld_add_to_proclist(cut, PROC_OF_ATTRIBUTE);
    auto *p = mld_new<procedure_type>();
    p->name = cut;
    p->first_arg = args;
    return p;
}

arg_type *argument(std::int32_t offset) {
    mld_op_end();
    auto *a = mld_new<arg_type>();
    a->expr_offset = offset;
    return a;
}

arg_type *append_arg(arg_type *list, arg_type *arg) {
    append_to(list, arg, &arg_type::next_arg);
    return list;
}

antc_type *condition(int opcode, std::int32_t left, std::int32_t right) {
    mld_op_end();
    auto *c = mld_new<antc_type>();
    c->opcode = static_cast<std::int16_t>(opcode);
    c->expr1 = left;
    c->expr2 = right;
    return c;
}

antc_type *append_condition(antc_type *list, antc_type *cond) {
    append_to(list, cond, &antc_type::next_antc);
    return list;
}

rule_type *append_rule(rule_type *list, rule_type *rule) {
    append_to(list, rule, &rule_type::next_rule);
    return list;
}

const char *repeated_system(const char *name) {
    std::string cut = stored_name(name);
    int kind = declared_kind(cut);
    if (kind == 0)
        action_error("\n error(%d): Undefined symbol '%s'\n", cut.c_str());
    if (kind != T_SYSTEM)
        action_error("\n error(%d): cannot use this name '%s' for system", cut.c_str());
    return keep(cut);
}

rule_type *repeat_rule(const char *index, std::int32_t start, std::int32_t end, const char *system) {
    std::string name = stored_name(index);
    mld_add_to_index_list(name, system);
    auto *r = mld_new<rule_type>();
    r->action.has_index = true;
    r->action.indexname = name;
    r->action.sysname = system;
    r->action.start = start;
    r->action.end = end;
    return r;
}

rule_type *reschedule_rule(antc_type *conditions, string_list_type *order) {
    auto *r = mld_new<rule_type>();
    r->first_antc = conditions;
    r->order_list = order;
    return r;
}

const char *path_text(const char *system, const char *attr) {
    if (std::string(system).size() > MAX_NAME || std::string(attr).size() > MAX_NAME)
        action_error("\n error(%d): invalid path %s.%s in expression\n", system, attr);
    return keep(std::string(system) + "." + attr);
}

void path_constraint(const char *path, int opcode, std::int32_t offset) {
    mld_op_end();
    attr_type *a = mld_get_attr(path);
    if (a == nullptr) {
        mld_print("\n Warning(%d): Invalid path '%s' in constraint. Ignored.\n", line_num, path);
        return;
    }
    mld_record_constraint(a, opcode, offset);
}

void function_constraint(const char *name) { mld_add_to_proclist(name, PROC_CONSTRAINING); }

void meta_constraint(antc_type *if_list, antc_type *then_list) {
    ++ps.meta_cons_no;
    mld_record_meta_constraint(ps.meta_cons_no, if_list, then_list);
}

void number_precondition(const char *name, int type, int sign, const char *number) {
    std::string stored = stored_name(name);
    check_precondition_name(stored);
    mld_add_globvar(stored, type, sign, number);
}

void text_precondition(const char *name, const char *value) {
    std::string stored = stored_name(name);
    check_precondition_name(stored);
    if (std::string(value).size() > MAX_TEXT_VALUE)
        action_error("\n error(%d): string value '%s' too long (>100 char)", value);
    check_precondition_name(value);
    mld_add_globvar(stored, T_STRING, 1, value);
}

void deactivate(const char *name) {
    system_type *s = mld_get_system(name);
    if (s != nullptr && s == ms.first_system) {
        mld_print("\n Warning(%d): cannot deactivate system '%s'. Ignored.\n", line_num, name);
        return;
    }
    if (s == nullptr) {
        mld_print("\n Warning(%d): system '%s' not found. cannot DEACTIVATE. Ignored.\n", line_num, name);
        return;
    }
    mld_deactivate_system(name);
}

// LOAD appends the frames of a frame-base file to the working frame list; a
// file that cannot be opened is passed over without a word.
void load_frames(const char *name) { orv::fms_load_fr_base(name); }

// An integer constant keeps the low 16 bits of its value.
void emit_int(const char *text) {
    std::uint32_t v = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p)
        v = v * 10 + static_cast<std::uint32_t>(*p - '0');
    mld_op_int(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
}

void emit_real(const char *text) { mld_op_dou(std::strtod(text, nullptr)); }

void function_head(const char *name, string_list_type *params) {
    std::string written = name;
    if (written.size() > MAX_NAME)
        mld_print("\n Warning(%d): name '%s' too long. Truncated to 50 characters\n", line_num, name);
    ps.func_name = written.substr(0, MAX_NAME);
    proc_list_type *p = mld_get_proc(ps.func_name);
    if (p == nullptr)
        action_error("\n error(%d): procedure '%s' not relevant to decomposition\n", ps.func_name.c_str());
    p->chk_flag = 1;
    // The function keeps the cut name, the name its callers know it by.
    auto *f = mld_new<func_list_type>();
    f->name = ps.func_name;
    f->args_ptr = params;
    fn_ptr = f;
    if (params != nullptr)
        ei_add_vars(T_INTEGER, params);
}

void function_end(stmt_list_type *body) {
    fn_ptr->first_stmt = body;
    ei_establish_loops(fn_ptr, nullptr, body);
    append_to(ms.first_procedure, fn_ptr, &func_list_type::next_fn);
}

stmt_list_type *append_stmt(stmt_list_type *stmt, stmt_list_type *rest) {
    stmt->next_stmt = rest;
    stmt->next_action_stmt = rest;
    return stmt;
}

stmt_list_type *assignment(const char *target, std::int32_t offset) {
    if (ei_get_var(target) == nullptr)
        action_error("\n error(%d): undefined symbol %s in function %s \n", target, ps.func_name.c_str());
    stmt_list_type *s = new_stmt(S_ASSIGNMENT);
    s->action.assg_ptr = mld_new<assg_type>();
    s->action.assg_ptr->name = target;
    s->action.assg_ptr->expr = offset;
    return s;
}

stmt_list_type *return_stmt(std::int32_t offset) {
    stmt_list_type *s = new_stmt(S_RETURN);
    s->action.ret_ptr = mld_new<ret_type>();
    s->action.ret_ptr->expr = offset;
    return s;
}

stmt_list_type *break_stmt() {
    stmt_list_type *s = new_stmt(S_BREAK);
    s->action.brk_ptr = mld_new<brk_type>();
    return s;
}

stmt_list_type *continue_stmt() {
    stmt_list_type *s = new_stmt(S_CONTINUE);
    s->action.cont_ptr = mld_new<cont_type>();
    return s;
}

stmt_list_type *if_stmt(std::int32_t left, int opcode, std::int32_t right, stmt_list_type *block) {
    stmt_list_type *s = new_stmt(S_IF);
    s->action.if_ptr = mld_new<if_type>();
    s->action.if_ptr->expr1 = left;
    s->action.if_ptr->expr2 = right;
    s->action.if_ptr->opcode = static_cast<std::int16_t>(opcode);
    s->action.if_ptr->if_stmt = block;
    return s;
}

stmt_list_type *while_stmt(std::int32_t left, int opcode, std::int32_t right, stmt_list_type *block) {
    stmt_list_type *s = new_stmt(S_WHILE);
    s->action.whl_ptr = mld_new<whl_type>();
    s->action.whl_ptr->expr1 = left;
    s->action.whl_ptr->expr2 = right;
    s->action.whl_ptr->opcode = static_cast<std::int16_t>(opcode);
    s->action.whl_ptr->do_stmt = block;
    return s;
}

const char *indexed_path_text(const char *system, const char *var, const char *attr) {
    if (ei_get_var(var) == nullptr)
        action_error("\n error(%d): undefined symbol %s in function %s \n", var, ps.func_name.c_str());
    if (std::string(system).size() > MAX_NAME || std::string(attr).size() > MAX_NAME)
        action_error("\n error(%d): invalid path %s.%s in expression\n", system, attr);
    return keep(std::string(system) + "[" + var + "]." + attr);
}

} // namespace mld::parse

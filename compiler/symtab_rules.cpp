// The compiler's symbol tables, part two: displays, rules with their
// statement records and cross references, the back-patch lists and the LOAD
// list.
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "check.h"

#include "lerecord.h"
#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "name_index.h"
#include "symtab.h"
#include "writer.h"

namespace vlx {

namespace {

// Display and rule numbers are 16-bit in the code and in the compiled rule base.
constexpr int MAX_DISPLAYS = 0xFFFF;
constexpr int MAX_RULES = 0xFFFF;

// Writes `target` over every placeholder of the list, newest first, in the
// code, and empties the list. A position past the end grows the
// code with zeros, as a write past the end of a file would.
void fill_patches(std::vector<std::int32_t> &list, std::int32_t target) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        debug("Back Patch %ld to %ld\n", static_cast<long>(target), static_cast<long>(*it));
        if (*it < 0)
            bug("Invalid back patch position %ld", static_cast<long>(*it));
        cs.code.store_i32(cs.codef, static_cast<std::size_t>(*it), target);
    }
    list.clear();
}

// The rule being compiled; every statement record belongs to it.
rule_list_type &current_rule() {
    if (cs.rule_ptr == nullptr)
        bug("No rule is being compiled");
    return *cs.rule_ptr;
}

// Appends an unfilled statement record to one of the current rule's parts.
cons_type *add_consequent(std::vector<cons_type> &part, std::uint16_t &count) {
    part.emplace_back();
    ++count;
    return &part.back();
}

// A finished rule's record, as the rule section holds it: name and code
// offsets, start line, then each part's count and its statement records.
// (A part holds fewer records than the parser's stack has entries, so its
// count is the number of its records.)
void store_rule(const rule_list_type &rule) {
    ORV_CHECK(rule.no_antc == rule.first_antc.size() && rule.no_tcons == rule.first_tcons.size() &&
              rule.no_econs == rule.first_econs.size());
    byte_store &out = cs.finished_rules;
    unsigned char b[4];
    auto put_u8 = [&](std::uint8_t v) { out.append(&v, 1); };
    auto put_i32 = [&](std::int32_t v) { le::store_i32(b, v); out.append(b, 4); };
    auto put_u16 = [&](unsigned v) { le::store_u16(b, static_cast<std::uint16_t>(v)); out.append(b, 2); };
    put_i32(rule.name_offset);
    put_i32(rule.code_offset);
    put_u16(static_cast<std::uint16_t>(rule.startline));
    put_u16(rule.no_antc);
    for (const antc_type &a : rule.first_antc) {
        put_u8(a.connection);
        put_u8(a.stmt_type);
        put_i32(a.IP_pos);
    }
    for (const std::vector<cons_type> *part : {&rule.first_tcons, &rule.first_econs}) {
        put_u16(static_cast<unsigned>(part->size()));
        for (const cons_type &c : *part) {
            put_u8(c.stmt_type);
            put_i32(c.IP_pos);
        }
    }
    if (out.full() && cs.rulef != nullptr)
        out.write_before(cs.rulef, out.size());
}

// Reads the finished rules' records back in order, a block at a time.
class rule_reader {
public:
    bool at_end() const { return pos_ == cs.finished_rules.size(); }
    // The next rule's record into `rule`; a record that cannot be read back
    // ends the run.
    void next(rule_list_type &rule) {
        rule.name_offset = i32();
        rule.code_offset = i32();
        rule.startline = static_cast<std::int16_t>(u16());
        rule.no_antc = u16();
        rule.first_antc.resize(rule.no_antc);
        for (antc_type &a : rule.first_antc) {
            a.connection = u8();
            a.stmt_type = u8();
            a.IP_pos = i32();
        }
        for (auto [part, count] : {std::pair{&rule.first_tcons, &rule.no_tcons}, std::pair{&rule.first_econs, &rule.no_econs}}) {
            *count = u16();
            part->resize(*count);
            for (cons_type &c : *part) {
                c.stmt_type = u8();
                c.IP_pos = i32();
            }
        }
    }

private:
    void get(unsigned char *out, std::size_t n) {
        if (got_ - next_ >= n) {
            std::memcpy(out, block_.get() + next_, n);
            next_ += n;
            pos_ += n;
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (next_ == got_) {
                got_ = cs.finished_rules.read_at(cs.rulef, pos_, block_.get(), byte_store::HELD);
                next_ = 0;
                if (got_ == 0)
                    vlx_write_failed("temporary rule file");
            }
            out[i] = block_[next_++];
            ++pos_;
        }
    }
    std::uint8_t u8() {
        unsigned char b;
        get(&b, 1);
        return b;
    }
    std::uint16_t u16() {
        unsigned char b[2];
        get(b, 2);
        return le::load_u16(b);
    }
    std::int32_t i32() {
        unsigned char b[4];
        get(b, 4);
        return le::load_i32(b);
    }

    std::unique_ptr<unsigned char[]> block_ = std::make_unique_for_overwrite<unsigned char[]>(byte_store::HELD);
    std::size_t got_ = 0, next_ = 0; // bytes in block_, and the next one to give
    std::size_t pos_ = 0;            // offset of the next byte to give
};

// Appends the current rule to a variable's list of rules, unless it is in:
// entries are made in rule order, so only the last one can be the current
// rule's.
void note_rule(chain &list, int confidence) {
    if (list.last != chain::NONE && cs.rule_refs[list.last].rule_no == cs.vlx_numrules)
        return;
    chain_append(cs.rule_refs, list,
                 {static_cast<std::uint16_t>(cs.vlx_numrules), static_cast<std::int8_t>(confidence)});
}

} // namespace

// The display named `name`, or null.
display_list_type *vlx_get_display(const char *name) { return cs.disp_index.find(cs.displays, name); }

// Registers a display on its first use by a DISPLAY statement.
void vlx_add_disp_name(const char *name) {
    if (vlx_get_display(name) != nullptr)
        return;
    if (cs.displays.size() >= MAX_DISPLAYS)
        error("Too many displays: at most %d can be used", MAX_DISPLAYS);
    std::int32_t name_offset = vlx_write_string(name);
    display_list_type &disp = cs.displays.emplace_back();
    disp.name = name;
    disp.name_offset = name_offset;
    disp.num = static_cast<std::uint16_t>(cs.displays.size() - 1);
    cs.disp_index.add(cs.displays, cs.displays.size() - 1);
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
    for (string_list_type *s = strptr; s != nullptr; s = s->next_string)
        disp->first_varnum.push_back({vlx_get_variable(s->str.c_str())->num});
}

// Ends the run for the first used display that never got its template.
void vlx_check_undef_disp() {
    for (const display_list_type &d : cs.displays)
        if (d.offset == -1)
            error("Display `%s` has not been defined in the rule base", d.name.c_str());
}

// True when a rule of that name has been started: its name's entry in the
// string table says so.
bool vlx_rule_named(const char *name) {
    const string_and_offset_list_type *entry = vlx_find_string(name);
    return entry != nullptr && entry->rule;
}

void vlx_visit_rules(const std::function<void(const rule_list_type &)> &visit) {
    if (!cs.finished_rules.ok())
        vlx_write_failed("temporary rule file");
    rule_list_type rule;
    for (rule_reader in; !in.at_end();) {
        in.next(rule);
        visit(rule);
    }
    if (cs.rule_ptr != nullptr)
        visit(*cs.rule_ptr);
}

std::vector<rule_list_type> vlx_compiled_rules() {
    std::vector<rule_list_type> rules;
    vlx_visit_rules([&rules](const rule_list_type &r) { rules.push_back(r); });
    return rules;
}

// Starts a rule at the code offset behind the previous one; a name used
// before ends the program at once.
void vlx_add_rule_name(const char *name) {
    if (vlx_rule_named(name)) {
        std::fprintf(cs.yyerrfp, "\nERROR! Duplicate rule name [%s]\n", name);
        vlx_exit(1);
    }
    if (cs.vlx_numrules >= MAX_RULES)
        error("Too many rules: at most %d can be compiled", MAX_RULES);
    string_and_offset_list_type &entry = vlx_enter_string(name);
    entry.rule = true;
    // The previous rule is complete: its record joins the finished ones.
    if (cs.rule_ptr != nullptr)
        store_rule(*cs.rule_ptr);
    rule_list_type &rule = cs.rule;
    rule.first_antc.clear();
    rule.first_tcons.clear();
    rule.first_econs.clear();
    rule.startline = 0;
    rule.no_antc = rule.no_tcons = rule.no_econs = 0;
    rule.name_offset = entry.offset;
    rule.code_offset = cs.vlx_this_rule_offset;
    cs.skip_jump = 0;
    cs.rule_ptr = &rule;
    debug("Rule `%s`\n", name);
}

// Stores the line of the rule's IF keyword, counted from 0.
void vlx_add_rule_startline(const char *name, int line) {
    const string_and_offset_list_type *entry = vlx_find_string(name);
    rule_list_type *rule = cs.rule_ptr;
    if (entry == nullptr || !entry->rule || rule == nullptr || rule->name_offset != entry->offset) {
        std::fprintf(cs.yyerrfp, "error while adding start line to rule %s \n", name);
        vlx_exit(1);
    }
    rule->startline = static_cast<std::int16_t>(line - 1);
}

// A new antecedent record of the current rule, for the parser to fill.
antc_type *vlx_add_antc() {
    rule_list_type &rule = current_rule();
    rule.first_antc.emplace_back();
    ++rule.no_antc;
    cs.antc_ptr = &rule.first_antc.back();
    return cs.antc_ptr;
}

// A new THEN statement record of the current rule.
then_cons_type *vlx_add_tcons() {
    rule_list_type &rule = current_rule();
    cs.tcons_ptr = add_consequent(rule.first_tcons, rule.no_tcons);
    return cs.tcons_ptr;
}

// A new ELSE statement record of the current rule.
else_cons_type *vlx_add_econs() {
    rule_list_type &rule = current_rule();
    cs.econs_ptr = add_consequent(rule.first_econs, rule.no_econs);
    return cs.econs_ptr;
}

// Notes that the current rule tests the variable; once per rule.
void vlx_add_rule_antclist(var_list_type *list_var) {
    note_rule(list_var->first_antc, 0);
}

// vlx_add_rule_antclist for the variable of that name.
void vlx_rule_has_this_antc_var(const char *var) {
    if (var_list_type *v = vlx_get_variable(var))
        vlx_add_rule_antclist(v);
}

// Notes that the current rule concludes the variable; the first confidence stays.
void vlx_add_rule_conslist(var_list_type *list_var, int confidence) {
    note_rule(list_var->first_cons, confidence);
}

std::vector<cons_list_type> concluding_rules(const var_list_type &var) {
    std::vector<cons_list_type> rules;
    chain_visit(cs.rule_refs, var.first_cons,
                [&rules](const rule_ref_type &r) { rules.push_back({r.rule_no, r.confidence}); });
    return rules;
}

std::vector<antc_list_type> testing_rules(const var_list_type &var) {
    std::vector<antc_list_type> rules;
    chain_visit(cs.rule_refs, var.first_antc, [&rules](const rule_ref_type &r) { rules.push_back({r.rule_no}); });
    return rules;
}

// Every named variable is concluded by the current rule with confidence 100.
void vlx_rule_has_these_cons_vars(string_list_type *string_list) {
    for (string_list_type *s = string_list; s != nullptr; s = s->next_string)
        if (var_list_type *v = vlx_get_variable(s->str.c_str()))
            vlx_add_rule_conslist(v, 100);
}

// Remembers the position of an OR jump's operand.
void vlx_add_to_next_and_list(std::int32_t offset) { cs.next_and_list.push_back(offset); }

// Remembers the position of a jump to the ELSE part.
void vlx_add_to_else_list(std::int32_t offset) { cs.else_list.push_back(offset); }

// The OR jumps of the group reach `offset`.
void vlx_fill_next_and_list(std::int32_t offset) { fill_patches(cs.next_and_list, offset); }

// The jumps to the ELSE part reach `offset`.
void vlx_fill_else_list(std::int32_t offset) { fill_patches(cs.else_list, offset); }

// Enters a rule base that a LOAD switches to, once.
void vlx_load_rb(const char *rule_base) {
    std::string entry = std::string(rule_base) + ".rbs";
    if (cs.rulebase_names.insert(entry).second)
        cs.rulebases.push_back(entry);
}

} // namespace vlx

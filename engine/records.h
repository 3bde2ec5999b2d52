// The engine's records of a loaded rule base: the run file's directory,
// variables, rules, goals and displays. All of them belong to the engine;
// the loader (runfile_load) fills them, the clear functions (control) free them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inline_list.h"
#include "rbs_format.h"

namespace orv {

// Variable type codes, those of the compiled rule base.
enum var_kind : std::uint8_t {
    BOOLEAN_TYPE = rbs::T_BOOLEAN,
    INTEGER_TYPE = rbs::T_INTEGER,
    DOUBLE_TYPE = rbs::T_DOUBLE,
    STRING_TYPE = rbs::T_STRING,
    GROUP_TYPE = rbs::T_GROUP,
};

// Rule states.
enum rule_status : std::uint8_t {
    RULE_FIRED = 0,
    RULE_NOT_TRIED = 11,
    RULE_IN_IF = 12,
    RULE_IF_PASSED = 13,
    RULE_IN_THEN = 14,
    RULE_IN_ELSE = 15,
    RULE_FAILED = 16,
};

// `explain_flag` of a variable whose value came from the user, an initial
// value or READ; a rule number names the rule that concluded it instead.
constexpr std::int16_t EXPLAIN_GIVEN = -1;
// `explain_flag` of a variable that never had a value: no setter at all.
constexpr std::int16_t EXPLAIN_NO_SETTER = -2;

// One entry of the run file's directory.
struct rbase_list {
    std::string rbase_name;
    std::int32_t rbase_offset = 0; // section position in the run file
    rbase_list *next = nullptr;
};

// Values by type. A BOOLEAN set by a rule or the user has value 1 and its
// truth in conf.
struct bool_value_info {
    std::uint8_t value = 0;
    std::uint8_t conf = 0;
};

struct int_value_info {
    std::int16_t value = 0;
    std::uint8_t conf = 0;
};

struct double_value_info {
    double value = 0.0;
    std::uint8_t conf = 0;
};

struct single_value_info {
    std::string value;
    std::uint8_t conf = 0;
    std::uint16_t num_menu_items = 0;
    std::vector<std::string> menu_items; // the answers of the STRING menu
};

// One member of a GROUP value.
struct group_val_list {
    std::string value;
    std::uint8_t conf = 0;
};

struct group_value_info {
    std::uint16_t num_value = 0;
    std::vector<group_val_list> first_value; // members in insertion order
    std::uint16_t num_menu_items = 0;
    std::vector<std::string> menu_items;
};

// The value of a variable; only the member of its type is used. (The
// BOOLEAN member is `bool_val`, since `bool` is taken by the language.)
struct var_info_type {
    bool_value_info bool_val;
    int_value_info intnum;
    double_value_info doublenum;
    single_value_info single;
    group_value_info group;
};

// One variable.
struct var_type {
    std::uint8_t type = 0;
    std::string name;
    std::uint8_t ignorant_flag = 0; // answered "don't know": never asked again
    std::uint8_t clear : 1 = 0;     // undefined again on RESTART
    std::uint8_t hide : 1 = 0;      // left out of the explanation lists
    std::uint8_t defined : 1 = 0;
    std::uint8_t trying : 1 = 0;    // on the backward-chaining goal stack
    std::uint8_t scope : 1 = 0;     // declared only; the map table tells global from local
    std::uint8_t overridable : 1 = 0;
    std::uint8_t volunteerable : 1 = 0;
    std::int32_t ask_loc = -1;      // run-file position of the QUERY text, -1 none
    std::int32_t explain_loc = -1;  // run-file position of the EXPLAIN text, -1 none
    double low = -1.0;
    double high = -1.0;
    std::int16_t explain_flag = EXPLAIN_NO_SETTER;
    std::uint16_t num_rule_cons = 0;
    inline_list<std::uint16_t, 4> rule_cons; // concluding rules, in trying order
    std::uint16_t num_rule_antc = 0;
    inline_list<std::uint16_t, 4> rule_antc; // rules that test it in their IF parts
    var_info_type info;
};

// A link of the global or the local variable chain.
struct var_list_type {
    var_type var;
    var_list_type *next_var = nullptr;
};

// One antecedent of a rule.
struct antc_type {
    std::uint8_t connection = 1; // 1 AND, 2 OR with the one before
    std::uint8_t stmt_type = 0;  // 0 condition, 4 action, 5 frame statement
    std::int32_t IP_pos = 0;     // code offset of its OP_LNUM
    std::uint16_t opstk_ht = 0;
    std::int8_t conf = -1; // noted truth confidence, -1 until noted
};

// One THEN or ELSE statement.
struct tcons_type {
    std::uint8_t stmt_type = 0;
    std::int32_t IP_pos = 0;
    std::uint16_t opstk_ht = 0;
};
using econs_type = tcons_type;

// One rule; its index in `rulelist` is its number.
struct rule_type {
    std::int16_t startline = 0; // 0-based source line of its IF
    std::string rule_name;
    std::uint16_t rule_no = 0;
    std::int32_t code_offset = 0;
    std::uint8_t status = RULE_NOT_TRIED;
    std::uint16_t no_antc = 0;
    std::uint16_t no_tcons = 0;
    std::uint16_t no_econs = 0;
    inline_list<antc_type, 2> antc;
    inline_list<tcons_type, 1> tcons;
    std::vector<econs_type> econs;
    std::uint16_t antc_index = 0;
    std::uint16_t tcons_index = 0;
    std::uint16_t econs_index = 0;
};

// One goal with its sub-goals.
struct goal_type {
    std::uint16_t var_num = 0;
    std::uint16_t num_subgoals = 0;
    std::vector<goal_type> subgoal;
};

// One display; its index in `displaylist` is its number.
struct display_type {
    std::string display_name;
    std::int32_t display_offset = 0; // run-file position of the template
    std::uint16_t numvars = 0;
    std::vector<std::uint16_t> first_var; // variable numbers, in section order
};

// A rule queue: the rules still to be tried for one goal, front first. The
// rules lie in a vector behind the index of the front, so that an empty
// queue holds no memory and a queue moves without allocating; a queue
// moved from is empty.
class rule_queue_type {
public:
    rule_queue_type() = default;
    rule_queue_type(const rule_queue_type &) = default;
    rule_queue_type &operator=(const rule_queue_type &) = default;
    rule_queue_type(rule_queue_type &&o) noexcept : rules_(std::move(o.rules_)), head_(o.head_) { o.clear(); }
    rule_queue_type &operator=(rule_queue_type &&o) noexcept {
        if (this != &o) {
            rules_ = std::move(o.rules_);
            head_ = o.head_;
            o.clear();
        }
        return *this;
    }

    bool empty() const { return head_ == rules_.size(); }
    std::size_t size() const { return rules_.size() - head_; }
    std::uint16_t front() const { return rules_[head_]; }
    void push_back(std::uint16_t rule) { rules_.push_back(rule); }
    void pop_front() {
        if (++head_ == rules_.size())
            clear();
    }
    void clear() {
        rules_.clear();
        head_ = 0;
    }
    std::vector<std::uint16_t>::const_iterator begin() const {
        return rules_.begin() + static_cast<std::ptrdiff_t>(head_);
    }
    std::vector<std::uint16_t>::const_iterator end() const { return rules_.end(); }

private:
    std::vector<std::uint16_t> rules_;
    std::size_t head_ = 0;
};

// What a goal-stack entry keeps of a suspended parent goal.
struct goal_stack_data_type {
    std::int16_t line = -1;           // actv_line at the suspension
    std::uint16_t var_num = 0;        // the parent goal
    std::uint16_t op_stack_pos = 0;   // operand stack height at the suspension
    std::int32_t inst_ptr = 0;        // the suspended instruction (resume point)
    std::int32_t prev_antc_IP = 0;    // not maintained
    std::int32_t next_antc_IP = 0;    // not maintained
    rule_queue_type ruleQ;            // the parent's queue; its front is suspended
};

// The goals of a consultation, in the order they are pursued.
struct goal_list_type {
    std::uint16_t var_num;
    goal_list_type *next;
};

} // namespace orv

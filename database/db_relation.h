// The relational database: relation descriptors, the value union through
// which tuples pass, the attribute type codes, relation files with the
// trailer written on close, the relation list, the error reporter and the
// clean-up. Relation files are temporary files of the platform layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

namespace orv {

// Attribute type codes; 1 to 100 is a STRING of that many characters.
enum ATTR_TYPE : signed char {
    DB_STRING_MAX = 100,
    DB_ATTR_OTHER = 'm', // another attribute of the tuple (conditions only)
    DB_INTEGER = 'n',
    DB_LONG = 'o',
    DB_FLOAT = 'p',
    DB_DOUBLE = 'q',
    DB_REL_NAME = 'r',
    DB_ARRAY = 's',
};

// Slot marks.
constexpr char DB_FREE = 'Q';
constexpr char DB_USED = 'R';

// Slot numbers are 16-bit: the highest is 32767.
constexpr unsigned DB_MAX_SLOTS = 32768;

// Bytes of a relation file's descriptor.
constexpr unsigned DB_DESCRIPTOR_SIZE = 159;

struct relation_type;
struct condition_type;

// One attribute's value passed in or out.
union all_types {
    std::int16_t Int;
    std::int32_t Long;
    float Float;
    double Double;
    char *Char;
    relation_type *Relation;
    void *Array;
};
using VALUE = all_types;
using data_union = all_types;

// A relation: its numbers, its slot marks in memory while it is open, and
// its file.
struct relation_type {
    int number = 0;
    char ident[4] = {'V', 'Q', 'Z', '\0'};
    char name[21] = {};
    unsigned status = 1;
    unsigned no_attr = 0;
    unsigned max_tuples = 0;
    unsigned tuple_size = 0;
    std::vector<unsigned> attr_val_start;
    std::vector<char> tuple_index;
    std::vector<signed char> attr_type;
    std::FILE *f_hand = nullptr;
    std::string f_name;
    relation_type *prev_relation = nullptr;
    relation_type *next_relation = nullptr;
};
using RELATION = relation_type;

// A cursor: a relation, the condition its tuples must satisfy (owned by the
// cursor; null for all) and the slot it stands on (-1 before the first).
struct cursor_type {
    char ident[4] = {'V', 'Q', 'Z', '\0'};
    int pos = -1;
    relation_type *rel = nullptr;
    condition_type *condition = nullptr;
    cursor_type *next = nullptr;
};
using CURSOR = cursor_type;

// Operation codes, whose names db_error prints.
enum db_operation : int {
    DB_SAVE_DATABASE = 1,
    DB_LOAD_DATABASE = 2,
    DB_CREATE_RELATION = 21,
    DB_PROJECT_RELATION = 24,
    DB_SELECT_RELATION = 25,
    DB_DELETE_RELATION = 26,
    DB_SAVE_AND_DELETE_RELATION = 27,
    DB_JOIN_RELATION = 28,
    DB_EXPAND_RELATION = 29,
    DB_INSERT_TUPLE = 51,
    DB_RETRIEVE_TUPLE = 52,
    DB_DELETE_TUPLE = 53,
    DB_COUNT_TUPLE = 54,
    DB_GET_ATTR = 81,
    DB_SET_ATTR = 82,
    DB_SET_ATTR_IN_TUPLE = 83,
    DB_INCREMENT_ATTR = 84,
    DB_MULTIPLY_ATTR = 85,
    DB_GET_MAX_ATTR = 86,
    DB_COND = 111,
    DB_OR = 112,
    DB_AND = 113,
    DB_FREE_COND = 114,
    DB_DECLARE_CURSOR = 151,
    DB_REWIND_CURSOR = 152,
    DB_DELETE_CURSOR = 153,
    DB_FETCH_TUPLE = 154,
    DB_DELETE_CURSOR_TUPLE = 155,
    DB_GET_CURSOR_ATTR = 156,
    DB_SET_CURSOR_ATTR = 157,
};

// The relation list and the operation under way. An ARRAY value is kept in
// a tuple as a 4-byte number standing for the address (index + 1 in
// `arrays`, 0 for null), since addresses are wider than 4 bytes here.
// Every relation and cursor that exists is in `live_relations` or
// `live_cursors`, so that a deleted one is recognised by its address alone,
// without reading the memory it had. Relations that loading a database
// took out of the list stay usable through `abandoned`.
struct db_state_type {
    relation_type *db_first_relation = nullptr;
    relation_type *db_last_relation = nullptr;
    unsigned db_curr_relnum = 0;
    int db_function = 0;
    std::vector<void *> arrays;
    std::unordered_set<const relation_type *> live_relations;
    std::unordered_set<cursor_type *> live_cursors;
    std::vector<relation_type *> abandoned;

    // Deletes every relation with its file and every cursor; numbers start
    // at 0 again.
    void reset();
};

extern db_state_type db_state;

// The width in a tuple of an attribute of type `code`; 0 for no type.
unsigned db_attr_width(int code);

relation_type *db_create_rel(const char *name, unsigned no_attr, const char *attr_types, unsigned max_tuples);
relation_type *db_create_relation(unsigned no_attr, const char *attr_types, unsigned max_tuples);
// The newest relation named `name`, or null.
relation_type *get_relation(const char *name);
// The relation numbered `number`, or null.
relation_type *db_relation_by_number(int number);
int db_close_relation(relation_type *rel);
void db_open_relation(relation_type *rel);
unsigned db_number_defined_tuples(relation_type *rel);
// 1 for a relation or cursor that exists and carries the tag "VQZ";
// otherwise the program ends.
int db_check_valid_relation(const relation_type *rel);
int db_check_valid_cursor(const cursor_type *cursor);
std::FILE *db_rel_fopen(const char *file_name, const char *mode);
void *db_malloc(unsigned size);
// Hands "\nERROR in TESSAR:", the operation's name and the message in
// double quotes to the host's fatal handler (db_host.h), which ends the
// program with status 1.
[[noreturn]] void db_error(const char *message);
// Deletes the file of every relation; the records stay.
void db_clean_up();

// Puts `rel` at the newest end of the list and records it as existing.
void db_append_relation(relation_type *rel);
// Puts `replacement` in the place of `rel` (in the list or among the
// abandoned relations); `rel` no longer exists as a relation.
void db_replace_relation(relation_type *rel, relation_type *replacement);
// Takes `rel` out of the list (or out of the abandoned relations); it no
// longer exists as a relation. The record itself is the caller's to free.
void db_unlink_relation(relation_type *rel);

// Access to a relation's file for one operation: checks the relation,
// reloads its marks when it is closed, and opens its file when no handle is
// open, closing it again when the operation ends.
class db_file_use {
public:
    explicit db_file_use(relation_type *rel);
    ~db_file_use();
    db_file_use(const db_file_use &) = delete;
    db_file_use &operator=(const db_file_use &) = delete;

    // Reads or writes slot `slot` whole; a failure ends the program.
    void read_slot(unsigned slot, unsigned char *buf);
    void write_slot(unsigned slot, const unsigned char *buf);

private:
    relation_type *rel_;
    bool opened_ = false;
};

} // namespace orv

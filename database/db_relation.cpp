// Relations and relation files: creation, the list, the trailer written on
// close and read back on reopening, the error reporter and the clean-up.
#include "db_relation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "check.h"
#include "db_cond.h"
#include "db_host.h"
#include "lerecord.h"
#include "tempdir.h"

namespace orv {

db_state_type db_state;

namespace {

// The program's fatal handler (db_host.h).
db_host installed_host;

// The name db_error prints for operation `code`; "" for a code with none.
const char *operation_name(int code) {
    switch (code) {
    case DB_SAVE_DATABASE: return "db_save_database";
    case DB_LOAD_DATABASE: return "db_load_database";
    case DB_CREATE_RELATION: return "db_create_relation";
    case DB_PROJECT_RELATION: return "db_project_relation";
    case DB_SELECT_RELATION: return "db_select_relation";
    case DB_DELETE_RELATION: return "db_delete_relation";
    case DB_SAVE_AND_DELETE_RELATION: return "db_save_and_delete_relation";
    case DB_JOIN_RELATION: return "db_join_relation";
    case DB_EXPAND_RELATION: return "db_expand_relation";
    case DB_INSERT_TUPLE: return "db_insert_tuple";
    case DB_RETRIEVE_TUPLE: return "db_retrieve_tuple";
    case DB_DELETE_TUPLE: return "db_delete_tuple";
    case DB_COUNT_TUPLE: return "db_how_many_tuple";
    case DB_GET_ATTR: return "db_get_attr";
    case DB_SET_ATTR: return "db_set_attr";
    case DB_SET_ATTR_IN_TUPLE: return "db_set_attr_in_tuple";
    case DB_INCREMENT_ATTR: return "db_increment_attr";
    case DB_MULTIPLY_ATTR: return "db_multiply_attr";
    case DB_GET_MAX_ATTR: return "db_get_max_attr";
    case DB_COND: return "cond";
    case DB_OR: return "or";
    case DB_AND: return "and";
    case DB_FREE_COND: return "db_free_cond";
    default: return "";
    }
}

// Makes the file at `path` exactly `size` bytes long.
void resize_file(const std::string &path, std::uintmax_t size, const char *message) {
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    if (ec)
        db_error(message);
}

// Writes the 159-byte descriptor field by field; the reserved fields are
// zero.
bool put_descriptor(std::FILE *f, const relation_type &r) {
    bool ok = le::put_i16(f, static_cast<std::int16_t>(r.number));
    ok = ok && std::fwrite(r.ident, 1, 4, f) == 4;
    ok = ok && std::fwrite(r.name, 1, 21, f) == 21;
    ok = ok && le::put_u16(f, static_cast<std::uint16_t>(r.status));
    ok = ok && le::put_u16(f, static_cast<std::uint16_t>(r.no_attr));
    ok = ok && le::put_u16(f, static_cast<std::uint16_t>(r.max_tuples));
    ok = ok && le::put_u16(f, static_cast<std::uint16_t>(r.tuple_size));
    const unsigned char zeros[100] = {};
    ok = ok && std::fwrite(zeros, 1, 16, f) == 16;
    char fname[100] = {};
    std::strncpy(fname, r.f_name.c_str(), sizeof fname - 1);
    ok = ok && std::fwrite(fname, 1, 100, f) == 100;
    ok = ok && std::fwrite(zeros, 1, 8, f) == 8;
    return ok;
}

// Byte offset of the trailer: the end of the slot area.
long trailer_offset(const relation_type &r) { return static_cast<long>(r.max_tuples) * r.tuple_size; }

} // namespace

void db_state_type::reset() {
    std::vector<relation_type *> all = abandoned;
    for (relation_type *r = db_first_relation; r != nullptr; r = r->next_relation)
        all.push_back(r);
    for (relation_type *r : all) {
        if (r->f_hand != nullptr)
            std::fclose(r->f_hand);
        pc::temp_file_remove(r->f_name);
        delete r;
    }
    for (cursor_type *c : live_cursors) {
        db_free_cond(c->condition);
        delete c;
    }
    live_cursors.clear();
    live_relations.clear();
    abandoned.clear();
    db_first_relation = db_last_relation = nullptr;
    db_curr_relnum = 0;
    db_function = 0;
    arrays.clear();
}

unsigned db_attr_width(int code) {
    switch (code) {
    case DB_INTEGER: return 2;
    case DB_LONG: return 4;
    case DB_FLOAT: return 4;
    case DB_DOUBLE: return 8;
    case DB_REL_NAME: return 2;
    case DB_ARRAY: return 4;
    default: return code >= 1 && code <= DB_STRING_MAX ? static_cast<unsigned>(code) : 0;
    }
}

relation_type *db_create_relation(unsigned no_attr, const char *attr_types, unsigned max_tuples) {
    return db_create_rel("(noname)", no_attr, attr_types, max_tuples);
}

// A new open, empty relation whose file spans `max_tuples` slots, at the
// newest end of the list. Slot numbers are 16-bit, so a capacity beyond
// 32768 slots is refused.
relation_type *db_create_rel(const char *name, unsigned no_attr, const char *attr_types, unsigned max_tuples) {
    db_state.db_function = DB_CREATE_RELATION;
    std::string path = pc::temp_file_create();
    if (path.empty())
        db_error(" Unable to open temporary file");
    auto *r = new relation_type;
    r->f_name = path;
    r->number = static_cast<int>(db_state.db_curr_relnum++);
    std::strncpy(r->name, name, 20);
    r->name[20] = '\0';
    // Linked first, so that a refusal below still has its file cleaned up.
    db_append_relation(r);
    if (no_attr == 0 || max_tuples == 0)
        db_error("Insufficient memory to create relation");
    if (max_tuples > DB_MAX_SLOTS)
        db_error("Too many tuples for a relation");
    r->no_attr = no_attr;
    r->max_tuples = max_tuples;
    r->tuple_index.assign(max_tuples, DB_FREE);
    r->attr_type.resize(no_attr);
    r->attr_val_start.resize(no_attr);
    for (unsigned i = 0; i < no_attr; ++i) {
        auto code = static_cast<signed char>(attr_types[i]);
        unsigned width = db_attr_width(code);
        if (width == 0)
            db_error("Invalid attribute type");
        r->attr_type[i] = code;
        r->attr_val_start[i] = r->tuple_size;
        r->tuple_size += width;
    }
    resize_file(path, static_cast<std::uintmax_t>(max_tuples) * r->tuple_size, " Unable to open temporary file");
    return r;
}

relation_type *get_relation(const char *name) {
    for (relation_type *r = db_state.db_last_relation; r != nullptr; r = r->prev_relation)
        if (std::strcmp(r->name, name) == 0)
            return r;
    return nullptr;
}

relation_type *db_relation_by_number(int number) {
    for (relation_type *r = db_state.db_first_relation; r != nullptr; r = r->next_relation)
        if (r->number == number)
            return r;
    return nullptr;
}

// Writes the marks, the offsets, the type codes and the descriptor after
// the slot area; the relation is then closed (its marks are in the file).
int db_close_relation(relation_type *rel) {
    db_check_valid_relation(rel);
    bool opened = rel->f_hand == nullptr;
    if (opened)
        rel->f_hand = db_rel_fopen(rel->f_name.c_str(), "rb+");
    std::FILE *f = rel->f_hand;
    rel->status = 0;
    bool ok = std::fseek(f, trailer_offset(*rel), SEEK_SET) == 0;
    ok = ok && std::fwrite(rel->tuple_index.data(), 1, rel->max_tuples, f) == rel->max_tuples;
    for (unsigned i = 0; ok && i < rel->no_attr; ++i)
        ok = le::put_u16(f, static_cast<std::uint16_t>(rel->attr_val_start[i]));
    ok = ok && std::fwrite(rel->attr_type.data(), 1, rel->no_attr, f) == rel->no_attr;
    ok = ok && put_descriptor(f, *rel);
    ok = std::fflush(f) == 0 && ok;
    if (opened) {
        std::fclose(f);
        rel->f_hand = nullptr;
    }
    if (!ok)
        db_error("Relation file could not be written");
    return 1;
}

// Reads the slot marks back from the trailer; the relation is open again.
void db_open_relation(relation_type *rel) {
    db_check_valid_relation(rel);
    bool opened = rel->f_hand == nullptr;
    if (opened)
        rel->f_hand = db_rel_fopen(rel->f_name.c_str(), "rb+");
    std::FILE *f = rel->f_hand;
    std::vector<char> marks(rel->max_tuples);
    bool ok = std::fseek(f, trailer_offset(*rel), SEEK_SET) == 0 &&
              std::fread(marks.data(), 1, marks.size(), f) == marks.size();
    if (opened) {
        std::fclose(f);
        rel->f_hand = nullptr;
    }
    if (!ok)
        db_error("Relation file could not be read");
    rel->tuple_index = std::move(marks);
    rel->status = 1;
}

unsigned db_number_defined_tuples(relation_type *rel) {
    db_check_valid_relation(rel);
    if (rel->status == 0)
        db_open_relation(rel);
    unsigned n = 0;
    for (char m : rel->tuple_index)
        n += m == DB_USED;
    return n;
}

int db_check_valid_relation(const relation_type *rel) {
    if (!db_state.live_relations.contains(rel) || std::strcmp(rel->ident, "VQZ") != 0)
        db_error("Invalid relation specified");
    return 1;
}

int db_check_valid_cursor(const cursor_type *cursor) {
    if (!db_state.live_cursors.contains(const_cast<cursor_type *>(cursor)) ||
        std::strcmp(cursor->ident, "VQZ") != 0)
        db_error("Invalid cursor specified");
    return 1;
}

void db_append_relation(relation_type *rel) {
    rel->next_relation = nullptr;
    rel->prev_relation = db_state.db_last_relation;
    if (db_state.db_last_relation != nullptr)
        db_state.db_last_relation->next_relation = rel;
    db_state.db_last_relation = rel;
    if (db_state.db_first_relation == nullptr)
        db_state.db_first_relation = rel;
    db_state.live_relations.insert(rel);
}

void db_replace_relation(relation_type *rel, relation_type *replacement) {
    db_state.live_relations.erase(rel);
    db_state.live_relations.insert(replacement);
    auto &gone = db_state.abandoned;
    if (auto it = std::find(gone.begin(), gone.end(), rel); it != gone.end()) {
        *it = replacement;
        return;
    }
    replacement->prev_relation = rel->prev_relation;
    replacement->next_relation = rel->next_relation;
    if (rel->prev_relation != nullptr)
        rel->prev_relation->next_relation = replacement;
    else
        db_state.db_first_relation = replacement;
    if (rel->next_relation != nullptr)
        rel->next_relation->prev_relation = replacement;
    else
        db_state.db_last_relation = replacement;
    rel->prev_relation = rel->next_relation = nullptr;
}

void db_unlink_relation(relation_type *rel) {
    db_state.live_relations.erase(rel);
    auto &gone = db_state.abandoned;
    if (auto it = std::find(gone.begin(), gone.end(), rel); it != gone.end()) {
        gone.erase(it);
        return;
    }
    if (rel->prev_relation != nullptr)
        rel->prev_relation->next_relation = rel->next_relation;
    else
        db_state.db_first_relation = rel->next_relation;
    if (rel->next_relation != nullptr)
        rel->next_relation->prev_relation = rel->prev_relation;
    else
        db_state.db_last_relation = rel->prev_relation;
    rel->prev_relation = rel->next_relation = nullptr;
}

std::FILE *db_rel_fopen(const char *file_name, const char *mode) {
    std::FILE *f = std::fopen(file_name, mode);
    if (f == nullptr)
        db_error("Relation file could not be opened");
    return f;
}

void *db_malloc(unsigned size) {
    if (size == 0)
        return nullptr;
    void *p = std::malloc(size);
    if (p == nullptr)
        db_error("memory allocation failed ");
    return p;
}

void db_error(const char *message) {
    std::string text = "\nERROR in TESSAR:";
    text += operation_name(db_state.db_function);
    text += '"';
    text += message;
    text += '"';
    if (installed_host.fatal)
        installed_host.fatal(text);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    throw db_exit_request{1};
}

void db_install_host(const db_host &host) { installed_host = host; }

void db_clean_up() {
    for (relation_type *r = db_state.db_last_relation; r != nullptr; r = r->prev_relation) {
        if (r->f_hand != nullptr) {
            std::fclose(r->f_hand);
            r->f_hand = nullptr;
        }
        pc::temp_file_remove(r->f_name);
    }
}

// ---- File access for one operation ---------------------------------------

db_file_use::db_file_use(relation_type *rel) : rel_(rel) {
    db_check_valid_relation(rel);
    // One mark per slot: the marks are what says which slots hold tuples.
    ORV_CHECK(rel->tuple_index.size() == rel->max_tuples);
    if (rel->status == 0)
        db_open_relation(rel);
    if (rel->f_hand == nullptr) {
        rel->f_hand = db_rel_fopen(rel->f_name.c_str(), "rb+");
        opened_ = true;
    }
}

db_file_use::~db_file_use() {
    if (opened_ && rel_->f_hand != nullptr) {
        std::fclose(rel_->f_hand);
        rel_->f_hand = nullptr;
    }
}

void db_file_use::read_slot(unsigned slot, unsigned char *buf) {
    ORV_CHECK(slot < rel_->max_tuples);
    long at = static_cast<long>(slot) * rel_->tuple_size;
    if (std::fseek(rel_->f_hand, at, SEEK_SET) != 0 ||
        std::fread(buf, 1, rel_->tuple_size, rel_->f_hand) != rel_->tuple_size)
        db_error("Relation file could not be read");
}

void db_file_use::write_slot(unsigned slot, const unsigned char *buf) {
    ORV_CHECK(slot < rel_->max_tuples);
    long at = static_cast<long>(slot) * rel_->tuple_size;
    if (std::fseek(rel_->f_hand, at, SEEK_SET) != 0 ||
        std::fwrite(buf, 1, rel_->tuple_size, rel_->f_hand) != rel_->tuple_size)
        db_error("Relation file could not be written");
}

} // namespace orv

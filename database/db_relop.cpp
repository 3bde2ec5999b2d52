// Whole-relation operations: projection, selection, expansion, deletion,
// and save-and-delete.
#include "db_relop.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "db_tuple.h"
#include "lerecord.h"
#include "tempdir.h"
#include "wholefile.h"

namespace orv {

namespace {

// The capacity that compress code `compress` gives a relation taking over
// `taken` tuples from `rel`.
unsigned capacity_for(const relation_type &rel, unsigned compress, unsigned taken) {
    if (compress == DB_COMPRESS)
        return taken > 0 ? taken : 1;
    if (compress == DB_KEEP_CAPACITY)
        return rel.max_tuples;
    db_error("Invalid compress code");
}

// Projection and selection leave the input's file closed, also when a
// handle was open before.
void close_handle(relation_type *rel) {
    if (rel->f_hand != nullptr) {
        std::fclose(rel->f_hand);
        rel->f_hand = nullptr;
    }
}

// A temporary file that is removed again unless the operation keeps it.
struct temp_file_guard {
    std::string path;
    ~temp_file_guard() {
        if (!path.empty())
            pc::temp_file_remove(path);
    }
};

} // namespace

relation_type *db_project_relation(relation_type *rel, unsigned no_attr, const unsigned char *attrs, unsigned compress) {
    db_state.db_function = DB_PROJECT_RELATION;
    relation_type *out = nullptr;
    {
        db_file_use file(rel);
        std::vector<char> types(no_attr);
        for (unsigned i = 0; i < no_attr; ++i) {
            if (attrs[i] >= rel->no_attr)
                db_error("attribute number does not exist");
            types[i] = static_cast<char>(rel->attr_type[attrs[i]]);
        }
        unsigned capacity = capacity_for(*rel, compress, compress == DB_COMPRESS ? db_number_defined_tuples(rel) : 0);
        out = db_create_relation(no_attr, types.data(), capacity);
        db_state.db_function = DB_PROJECT_RELATION;
        db_file_use into(out);
        std::vector<unsigned char> t(out->tuple_size);
        unsigned next = 0;
        db_scan_slots(rel, nullptr, 0, file, [&](unsigned, unsigned char *in) {
            for (unsigned i = 0; i < no_attr; ++i)
                std::memcpy(t.data() + out->attr_val_start[i], in + rel->attr_val_start[attrs[i]],
                            db_attr_width(out->attr_type[i]));
            into.write_slot(next, t.data());
            out->tuple_index[next++] = DB_USED;
            return true;
        });
    }
    close_handle(rel);
    return out;
}

relation_type *db_select_relation(relation_type *rel, const CONDITION *k, unsigned compress) {
    db_state.db_function = DB_SELECT_RELATION;
    relation_type *out = nullptr;
    {
        db_file_use file(rel);
        std::vector<char> chosen(rel->max_tuples, DB_FREE);
        unsigned count = 0;
        db_scan_slots(rel, k, 0, file, [&](unsigned slot, unsigned char *) {
            chosen[slot] = DB_USED;
            ++count;
            return true;
        });
        unsigned capacity = capacity_for(*rel, compress, count);
        std::vector<char> types(rel->attr_type.begin(), rel->attr_type.end());
        out = db_create_relation(rel->no_attr, types.data(), capacity);
        db_state.db_function = DB_SELECT_RELATION;
        db_file_use into(out);
        std::vector<unsigned char> t(rel->tuple_size);
        unsigned next = 0;
        for (unsigned slot = 0; slot < chosen.size(); ++slot) {
            if (chosen[slot] != DB_USED)
                continue;
            file.read_slot(slot, t.data());
            into.write_slot(next, t.data());
            out->tuple_index[next++] = DB_USED;
        }
    }
    close_handle(rel);
    return out;
}

// The replacement is built completely before it takes the old record's
// place; a closed relation is reopened first, so that the marks handed
// over are current.
relation_type *db_expand_relation(relation_type *rel, unsigned no_added, const char *types) {
    db_state.db_function = DB_EXPAND_RELATION;
    db_check_valid_relation(rel);
    if (rel->status == 0)
        db_open_relation(rel);
    for (unsigned i = 0; i < no_added; ++i)
        if (db_attr_width(static_cast<signed char>(types[i])) == 0)
            db_error("Invalid attribute type");
    temp_file_guard guard{pc::temp_file_create()};
    if (guard.path.empty())
        db_error("Unable to open temporary file");
    auto n = std::make_unique<relation_type>();
    n->f_name = guard.path;
    n->number = rel->number;
    std::memcpy(n->name, rel->name, sizeof n->name);
    n->status = 1;
    n->no_attr = rel->no_attr + no_added;
    n->max_tuples = rel->max_tuples;
    n->tuple_index = rel->tuple_index;
    n->attr_type = rel->attr_type;
    n->attr_val_start = rel->attr_val_start;
    n->tuple_size = rel->tuple_size;
    for (unsigned i = 0; i < no_added; ++i) {
        auto code = static_cast<signed char>(types[i]);
        n->attr_type.push_back(code);
        n->attr_val_start.push_back(n->tuple_size);
        n->tuple_size += db_attr_width(code);
    }
    std::error_code ec;
    std::filesystem::resize_file(n->f_name, static_cast<std::uintmax_t>(n->max_tuples) * n->tuple_size, ec);
    if (ec)
        db_error("Unable to open temporary file");
    {
        db_file_use from(rel);
        std::FILE *to = std::fopen(n->f_name.c_str(), "rb+");
        if (to == nullptr)
            db_error("Unable to open temporary file");
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(to, std::fclose);
        std::vector<unsigned char> t(rel->tuple_size);
        for (unsigned slot = 0; slot < n->max_tuples; ++slot) {
            if (n->tuple_index[slot] == DB_FREE)
                continue;
            from.read_slot(slot, t.data());
            if (std::fseek(to, static_cast<long>(slot) * n->tuple_size, SEEK_SET) != 0 ||
                std::fwrite(t.data(), 1, t.size(), to) != t.size())
                db_error("Relation file could not be written");
        }
        if (std::fclose(closer.release()) != 0)
            db_error("Relation file could not be written");
    }
    close_handle(rel);
    guard.path.clear();
    relation_type *replacement = n.release();
    db_replace_relation(rel, replacement);
    pc::temp_file_remove(rel->f_name);
    delete rel;
    return replacement;
}

int db_delete_relation(relation_type *rel) {
    db_state.db_function = DB_DELETE_RELATION;
    db_check_valid_relation(rel);
    close_handle(rel);
    pc::temp_file_remove(rel->f_name);
    db_unlink_relation(rel);
    delete rel;
    return 1;
}

// The relation is closed first, so that the file saved carries its
// current marks.
int db_save_and_delete_relation(relation_type *rel, const char *file_name) {
    db_state.db_function = DB_SAVE_AND_DELETE_RELATION;
    db_check_valid_relation(rel);
    if (rel->status == 1)
        db_close_relation(rel);
    close_handle(rel);
    std::string bytes;
    if (!read_whole_file(rel->f_name.c_str(), bytes) || file_name == nullptr)
        db_error("Unable to open save file.");
    std::FILE *f = std::fopen(file_name, "wb");
    if (f == nullptr)
        db_error("Unable to open save file.");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && le::put_u16(f, static_cast<std::uint16_t>(rel->max_tuples));
    ok = ok && le::put_u16(f, static_cast<std::uint16_t>(rel->tuple_size));
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        db_error("Unable to write save file.");
    return db_delete_relation(rel);
}

} // namespace orv

// Tuples: the slot scan, insertion, retrieval, deletion and counting, and
// the encoding of each attribute in a slot.
#include "db_tuple.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "check.h"
#include "lerecord.h"

namespace orv {

namespace {

// Stores value list `values` into `buf` by the relation's attribute types.
void encode_tuple(const relation_type &r, const VALUE *values, unsigned char *buf) {
    for (unsigned i = 0; i < r.no_attr; ++i) {
        unsigned char *p = buf + r.attr_val_start[i];
        const VALUE &v = values[i];
        switch (r.attr_type[i]) {
        case DB_INTEGER: le::store_u16(p, static_cast<std::uint16_t>(v.Int)); break;
        case DB_LONG: le::store_i32(p, v.Long); break;
        case DB_FLOAT: le::store_i32(p, std::bit_cast<std::int32_t>(v.Float)); break;
        case DB_DOUBLE: le::store_f64(p, v.Double); break;
        case DB_REL_NAME: le::store_u16(p, db_rel_name_number(v.Relation)); break;
        case DB_ARRAY: le::store_i32(p, db_array_number(v.Array, true)); break;
        default: {
            const int n = r.attr_type[i];
            if (n < 1 || n > DB_STRING_MAX)
                db_error("Invalid attribute type");
            std::size_t len = v.Char != nullptr ? strnlen(v.Char, static_cast<std::size_t>(n)) : 0;
            std::memset(p, 0, static_cast<std::size_t>(n));
            if (len > 0)
                std::memcpy(p, v.Char, len);
        }
        }
    }
}

} // namespace

void db_decode_tuple(const relation_type &r, const unsigned char *buf, VALUE *values, bool terminate) {
    for (unsigned i = 0; i < r.no_attr; ++i) {
        const unsigned char *p = buf + r.attr_val_start[i];
        VALUE &v = values[i];
        switch (r.attr_type[i]) {
        case DB_INTEGER: v.Int = le::load_i16(p); break;
        case DB_LONG: v.Long = le::load_i32(p); break;
        case DB_FLOAT: v.Float = std::bit_cast<float>(le::load_i32(p)); break;
        case DB_DOUBLE: v.Double = le::load_f64(p); break;
        case DB_REL_NAME: v.Relation = db_relation_by_number(le::load_i16(p)); break;
        case DB_ARRAY: v.Array = db_array_address(le::load_i32(p)); break;
        default: {
            const int n = r.attr_type[i];
            if (n < 1 || n > DB_STRING_MAX)
                db_error("Invalid attribute type");
            if (v.Char != nullptr) {
                std::memcpy(v.Char, p, static_cast<std::size_t>(n));
                if (terminate)
                    v.Char[n] = '\0';
            }
        }
        }
    }
}

void db_scan_slots(relation_type *rel, const CONDITION *k, unsigned first, db_file_use &file,
                   const std::function<bool(unsigned slot, unsigned char *tuple)> &visit) {
    ORV_CHECK(rel->tuple_index.size() == rel->max_tuples);
    std::vector<unsigned char> buf(rel->tuple_size);
    for (unsigned slot = first; slot < rel->max_tuples; ++slot) {
        if (rel->tuple_index[slot] == DB_FREE)
            continue;
        file.read_slot(slot, buf.data());
        db_cond.db_cond_tuple = buf.data();
        db_cond.db_cond_rel = rel;
        bool qualifies = k == nullptr || db_evaluate(k) != 0;
        db_cond.db_cond_tuple = nullptr;
        db_cond.db_cond_rel = nullptr;
        if (qualifies && !visit(slot, buf.data()))
            return;
    }
}

namespace {

// Five more free slots (fewer at the last representable slot numbers);
// a relation that already spans every slot number is refused.
void grow_relation(relation_type *rel) {
    if (rel->max_tuples >= DB_MAX_SLOTS)
        db_error("Too many tuples for a relation");
    unsigned grown = std::min(rel->max_tuples + DB_GROWTH, DB_MAX_SLOTS);
    std::vector<char> marks(grown, DB_FREE);
    std::copy(rel->tuple_index.begin(), rel->tuple_index.end(), marks.begin());
    rel->tuple_index = std::move(marks);
    rel->max_tuples = grown;
    std::fflush(rel->f_hand);
    std::error_code ec;
    std::filesystem::resize_file(rel->f_name, static_cast<std::uintmax_t>(grown) * rel->tuple_size, ec);
    if (ec)
        db_error("Relation file could not be written");
}

} // namespace

std::uint16_t db_rel_name_number(const relation_type *rel) {
    db_check_valid_relation(rel);
    if (db_relation_by_number(rel->number) != rel)
        db_error("Invalid relation specified");
    return static_cast<std::uint16_t>(rel->number);
}

std::int32_t db_array_number(void *address, bool add) {
    if (address == nullptr)
        return 0;
    auto &a = db_state.arrays;
    auto it = std::find(a.begin(), a.end(), address);
    if (it != a.end())
        return static_cast<std::int32_t>(it - a.begin()) + 1;
    if (!add)
        return -1;
    a.push_back(address);
    return static_cast<std::int32_t>(a.size());
}

void *db_array_address(std::int32_t n) {
    const auto &a = db_state.arrays;
    return n >= 1 && static_cast<std::size_t>(n) <= a.size() ? a[static_cast<std::size_t>(n) - 1] : nullptr;
}

int db_insert_tuple(relation_type *rel, const VALUE *values) {
    db_state.db_function = DB_INSERT_TUPLE;
    db_file_use file(rel);
    const void *free_slot = std::memchr(rel->tuple_index.data(), DB_FREE, rel->tuple_index.size());
    unsigned slot = rel->max_tuples;
    if (free_slot != nullptr)
        slot = static_cast<unsigned>(static_cast<const char *>(free_slot) - rel->tuple_index.data());
    else
        grow_relation(rel);
    std::vector<unsigned char> buf(rel->tuple_size);
    encode_tuple(*rel, values, buf.data());
    file.write_slot(slot, buf.data());
    ORV_CHECK(rel->tuple_index.size() == rel->max_tuples && slot < rel->max_tuples);
    rel->tuple_index[slot] = DB_USED;
    return static_cast<int>(slot);
}

int db_retrieve_tuple(relation_type *rel, const CONDITION *k, VALUE *values, int prev_slot) {
    db_state.db_function = DB_RETRIEVE_TUPLE;
    db_file_use file(rel);
    if (prev_slot < -1)
        db_error("Starting tuple not in range");
    int found = -1;
    if (prev_slot >= static_cast<int>(rel->max_tuples) - 1)
        return found;
    db_scan_slots(rel, k, static_cast<unsigned>(prev_slot + 1), file, [&](unsigned slot, unsigned char *buf) {
        db_decode_tuple(*rel, buf, values, true);
        found = static_cast<int>(slot);
        return false;
    });
    return found;
}

int db_delete_tuple(relation_type *rel, const CONDITION *k, int all_or_first) {
    db_state.db_function = DB_DELETE_TUPLE;
    db_file_use file(rel);
    int deleted = 0;
    db_scan_slots(rel, k, 0, file, [&](unsigned slot, unsigned char *) {
        rel->tuple_index[slot] = DB_FREE;
        ++deleted;
        return all_or_first != -1;
    });
    return deleted;
}

int db_count_tuple(relation_type *rel, const CONDITION *k) {
    db_state.db_function = DB_COUNT_TUPLE;
    db_file_use file(rel);
    int n = 0;
    db_scan_slots(rel, k, 0, file, [&](unsigned, unsigned char *) {
        ++n;
        return true;
    });
    return n;
}

} // namespace orv

// Single attributes: reading and writing one by its type, the searches
// that read or change one, and the arithmetic and aggregates over the
// matching tuples.
#include "db_attr.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "db_tuple.h"
#include "lerecord.h"

namespace orv {

namespace {

// Refuses an attribute number beyond the relation with `message`.
void check_attr(const relation_type &r, unsigned attr, const char *message) {
    // `attr` is unsigned, so a negative number converted by a caller arrives as a huge one and is
    // refused here too. With three attributes, 0 to 2 pass.
    if (attr >= r.no_attr)
        db_error(message);
}

// The first slot a search after `prev_slot` looks at; below -1 is refused.
unsigned first_after(int prev_slot) {
    if (prev_slot < -1)
        db_error("Starting tuple not in range");
    // -1 starts at slot 0, and 4 continues at slot 5, so a caller can pass back the slot it was
    // last given. It must stop on a result of -1, which would start over from slot 0.
    return static_cast<unsigned>(prev_slot) + 1;
}

// A slot number that names a slot of the relation; otherwise the program
// ends.
unsigned existing_slot(const relation_type &r, int slot) {
    // The sign is tested before the cast, which would turn -1 into a large unsigned number. A slot
    // that passes may still be free; the caller has to look at `tuple_index` itself.
    if (slot < 0 || static_cast<unsigned>(slot) >= r.max_tuples)
        db_error("Accessing non-existant tuple");
    return static_cast<unsigned>(slot);
}

// Numeric attributes as their C++ types, stored little-endian.
template <typename T> T load_number(const unsigned char *p) {
    // A float travels through the 32-bit integer loader by its bit pattern, not by conversion:
    // 1.0f is the integer 0x3F800000. Any type not named here is loaded as a double.
    if constexpr (std::is_same_v<T, std::int16_t>)
        return le::load_i16(p);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return le::load_i32(p);
    else if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(le::load_i32(p));
    else
        return le::load_f64(p);
}

// The mirror of load_number: the cast to 16 unsigned bits keeps the pattern, so -1 is stored as FF
// FF and loads back as -1.
template <typename T> void store_number(unsigned char *p, T v) {
    if constexpr (std::is_same_v<T, std::int16_t>)
        le::store_u16(p, static_cast<std::uint16_t>(v));
    else if constexpr (std::is_same_v<T, std::int32_t>)
        le::store_i32(p, v);
    else if constexpr (std::is_same_v<T, float>)
        le::store_i32(p, std::bit_cast<std::int32_t>(v));
    else
        le::store_f64(p, v);
}

// Sum and product in the attribute's own arithmetic: 16 and 32 bits
// keeping the low bits, floating point in the type's precision.
template <typename T> T add(T a, T b) {
    // Signed overflow is undefined, so integers are added as unsigned and converted back. For 16
    // bits, 32767 + 1 gives 32768, which becomes -32768.
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) + static_cast<std::make_unsigned_t<T>>(b));
    else
        return a + b;
}

template <typename T> T multiply(T a, T b) {
    // 300 * 300 is 90000, which is kept as 90000 - 65536 = 24464. The 32-bit case below multiplies
    // as unsigned because its product can exceed int.
    if constexpr (std::is_same_v<T, std::int16_t>)
        return static_cast<T>(a * b); // within int; the conversion keeps the low 16 bits
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
    else
        return a * b;
}

// Copies bytes instead of dereferencing, so `value` needs no particular alignment. It must point
// to a whole T in the machine's own byte order, unlike the little-endian bytes of a tuple.
template <typename T> T read_value(const void *value) {
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// Adds `operand` to, or multiplies by it, attribute `attr` of every
// matching tuple, writing each back.
template <typename T>
void change_all(relation_type *rel, const CONDITION *k, unsigned attr, T operand, bool product, db_file_use &file) {
    const unsigned at = rel->attr_val_start[attr];
    db_scan_slots(rel, k, 0, file, [&](unsigned slot, unsigned char *t) {
        T v = load_number<T>(t + at);
        // The new value goes into the scan's tuple bytes first, and write_slot then takes the
        // whole tuple from there. Returning true moves the scan on to the next match.
        store_number<T>(t + at, product ? multiply(v, operand) : add(v, operand));
        file.write_slot(slot, t);
        return true;
    });
}

// db_increment_attr and db_multiply_attr after their checks.
int change_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *operand, bool product,
                db_file_use &file) {
    // The attribute's type decides how many bytes are read from `operand`, so the caller must pass
    // a pointer to exactly that type.
    switch (rel->attr_type[attr]) {
    case DB_INTEGER: change_all(rel, k, attr, read_value<std::int16_t>(operand), product, file); break;
    case DB_LONG: change_all(rel, k, attr, read_value<std::int32_t>(operand), product, file); break;
    case DB_FLOAT: change_all(rel, k, attr, read_value<float>(operand), product, file); break;
    case DB_DOUBLE: change_all(rel, k, attr, read_value<double>(operand), product, file); break;
    default:
        // The type is refused from inside the scan, so a non-numeric attribute is an error only
        // once a tuple matches. Without a match the call returns normally.
        db_scan_slots(rel, k, 0, file, [](unsigned, unsigned char *) -> bool { db_error("Invalid attribute type"); });
    }
    return static_cast<int>(rel->max_tuples);
}

// The aggregate `opcode` of attribute `attr` over the matching tuples,
// starting from the accumulator's value.
template <typename T>
int aggregate(relation_type *rel, const CONDITION *k, unsigned attr, void *accumulator, int opcode, db_file_use &file) {
    T acc = read_value<T>(accumulator);
    const unsigned at = rel->attr_val_start[attr];
    // Stays -1 unless a tuple beats the starting value, even when tuples matched.
    int remembered = -1;
    unsigned count = 0;
    db_scan_slots(rel, k, 0, file, [&](unsigned slot, unsigned char *t) {
        T v = load_number<T>(t + at);
        ++count;
        // The comparison is strict, so the first of equal values keeps its slot. For a maximum
        // starting at 10 over 7, 12, 12, the result is 12 with the slot of the first 12.
        if ((opcode == DB_AGG_MAX && v > acc) || (opcode == DB_AGG_MIN && v < acc)) {
            acc = v;
            remembered = static_cast<int>(slot);
        } else if (opcode == DB_AGG_SUM || opcode == DB_AGG_AVERAGE) {
            acc = add(acc, v);
        }
        return true;
    });
    // The starting value is part of the sum but not of `count`: from 0, the integers 3 and 4 give
    // 7 / 2 = 3, while from 10 they give 17 / 2 = 8. The test on `count` also keeps an empty match
    // from dividing by zero.
    if (opcode == DB_AGG_AVERAGE && count > 0) {
        // `count` is made signed because a negative 32-bit sum divided by an unsigned number would
        // itself be converted to unsigned, so -6 / 2 would not give -3.
        if constexpr (std::is_integral_v<T>)
            acc = static_cast<T>(acc / static_cast<std::int32_t>(count));
        else
            acc = acc / static_cast<T>(count);
    }
    std::memcpy(accumulator, &acc, sizeof acc);
    return opcode == DB_AGG_MAX || opcode == DB_AGG_MIN ? remembered : 1;
}

} // namespace

// Decodes into a local of the native type and copies that out, so `value` may be unaligned. `attr`
// is not checked here; the searches below do so before they call.
void db_read_attr(const relation_type &r, const unsigned char *tuple, unsigned attr, void *value) {
    const unsigned char *p = tuple + r.attr_val_start[attr];
    switch (const int type = r.attr_type[attr]) {
    case DB_INTEGER: {
        auto v = load_number<std::int16_t>(p);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DB_LONG: {
        auto v = load_number<std::int32_t>(p);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DB_FLOAT: {
        auto v = load_number<float>(p);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DB_DOUBLE: {
        auto v = load_number<double>(p);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    // The tuple holds a 16-bit relation number, and the caller receives the pointer it stands for.
    // Arrays work likewise with a 32-bit number.
    case DB_REL_NAME: {
        relation_type *v = db_relation_by_number(le::load_i16(p));
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case DB_ARRAY: {
        void *v = db_array_address(le::load_i32(p));
        std::memcpy(value, &v, sizeof v);
        break;
    }
    default: {
        // Beyond the named codes, the type is itself the length of a string, so it must lie
        // between 1 and DB_STRING_MAX before it serves as a size.
        if (type < 1 || type > DB_STRING_MAX)
            db_error("Invalid attribute type");
        const auto n = static_cast<std::size_t>(type);
        std::size_t len = strnlen(reinterpret_cast<const char *>(p), n);
        auto *out = static_cast<unsigned char *>(value);
        std::memcpy(out, p, len);
        // All n bytes are written: for n = 5, "ab" gives two characters and three zeros, while
        // "abcde" fills the buffer and leaves no terminator.
        std::memset(out + len, 0, n - len);
    }
    }
}

void db_write_attr(const relation_type &r, unsigned char *tuple, unsigned attr, const void *value) {
    unsigned char *p = tuple + r.attr_val_start[attr];
    switch (const int type = r.attr_type[attr]) {
    case DB_INTEGER: store_number(p, read_value<std::int16_t>(value)); break;
    case DB_LONG: store_number(p, read_value<std::int32_t>(value)); break;
    case DB_FLOAT: store_number(p, read_value<float>(value)); break;
    case DB_DOUBLE: store_number(p, read_value<double>(value)); break;
    case DB_REL_NAME: le::store_u16(p, db_rel_name_number(read_value<relation_type *>(value))); break;
    case DB_ARRAY: le::store_i32(p, db_array_number(read_value<void *>(value), true)); break;
    default: {
        if (type < 1 || type > DB_STRING_MAX)
            db_error("Invalid attribute type");
        const auto n = static_cast<std::size_t>(type);
        const auto *text = static_cast<const char *>(value);
        // A null pointer counts as empty text and leaves the field all zeros; text longer than n
        // is cut to n bytes.
        std::size_t len = text != nullptr ? strnlen(text, n) : 0;
        // Clearing the field first keeps the end of a longer old text from surviving behind a
        // shorter new one.
        std::memset(p, 0, n);
        if (len > 0)
            std::memcpy(p, text, len);
    }
    }
}

int db_get_attr(relation_type *rel, const CONDITION *k, unsigned attr, void *value, int prev_slot) {
    // Recorded before the file use and the checks, so it already names this operation if one of
    // them fails. The other entry points keep the same order.
    db_state.db_function = DB_GET_ATTR;
    db_file_use file(rel);
    check_attr(*rel, attr, "given attribute does not exist");
    int found = -1;
    // Returning false ends the scan at the first match. If nothing matches, `value` is left
    // untouched and the result is -1.
    db_scan_slots(rel, k, first_after(prev_slot), file, [&](unsigned slot, unsigned char *t) {
        db_read_attr(*rel, t, attr, value);
        found = static_cast<int>(slot);
        return false;
    });
    return found;
}

int db_set_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *value, int prev_slot) {
    db_state.db_function = DB_SET_ATTR;
    db_file_use file(rel);
    check_attr(*rel, attr, "attribute number does not exist");
    int found = -1;
    db_scan_slots(rel, k, first_after(prev_slot), file, [&](unsigned slot, unsigned char *t) {
        db_write_attr(*rel, t, attr, value);
        // db_write_attr changes only the bytes in memory; this call passes the changed tuple on to
        // the file.
        file.write_slot(slot, t);
        found = static_cast<int>(slot);
        return false;
    });
    return found;
}

int db_set_attr_in_tuple(relation_type *rel, int slot, unsigned attr, const void *value) {
    db_state.db_function = DB_SET_ATTR_IN_TUPLE;
    db_file_use file(rel);
    check_attr(*rel, attr, "attribute number does not exist");
    unsigned s = existing_slot(*rel, slot);
    // A free slot is turned away before anything is read or written.
    if (rel->tuple_index[s] == DB_FREE)
        return -1;
    std::vector<unsigned char> t(rel->tuple_size);
    // The whole tuple is read before one attribute is replaced, because write_slot takes a full
    // tuple and the other attributes must keep their values.
    file.read_slot(s, t.data());
    db_write_attr(*rel, t.data(), attr, value);
    file.write_slot(s, t.data());
    return slot;
}

int db_increment_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *amount) {
    db_state.db_function = DB_INCREMENT_ATTR;
    db_file_use file(rel);
    check_attr(*rel, attr, "attribute number does not exist");
    // `false` selects addition; db_multiply_attr passes `true` through the same path.
    return change_attr(rel, k, attr, amount, false, file);
}

int db_multiply_attr(relation_type *rel, const CONDITION *k, unsigned attr, const void *factor) {
    db_state.db_function = DB_MULTIPLY_ATTR;
    db_file_use file(rel);
    check_attr(*rel, attr, "given attribute does not exist");
    return change_attr(rel, k, attr, factor, true, file);
}

int db_get_attr_operation(relation_type *rel, const CONDITION *k, unsigned attr, void *accumulator, int opcode) {
    db_state.db_function = DB_GET_MAX_ATTR;
    db_file_use file(rel);
    check_attr(*rel, attr, "attribute number does not exist");
    // The range test relies on the opcodes being consecutive, 1 to 4. An unknown opcode would
    // otherwise run through aggregate without folding anything.
    if (opcode < DB_AGG_MAX || opcode > DB_AGG_AVERAGE)
        db_error("Invalid opcode");
    switch (rel->attr_type[attr]) {
    case DB_INTEGER: return aggregate<std::int16_t>(rel, k, attr, accumulator, opcode, file);
    case DB_LONG: return aggregate<std::int32_t>(rel, k, attr, accumulator, opcode, file);
    case DB_FLOAT: return aggregate<float>(rel, k, attr, accumulator, opcode, file);
    case DB_DOUBLE: return aggregate<double>(rel, k, attr, accumulator, opcode, file);
    default:
        // As in change_attr, the type is refused only when a tuple matches. Otherwise the
        // accumulator stays as it came, and the result is that of an aggregate over no tuples.
        db_scan_slots(rel, k, 0, file, [](unsigned, unsigned char *) -> bool { db_error("Invalid attribute type"); });
        return opcode == DB_AGG_MAX || opcode == DB_AGG_MIN ? -1 : 1;
    }
}

} // namespace orv

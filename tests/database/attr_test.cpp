// Single attributes: reading and writing each type, the searches' ranges,
// 16-bit and float arithmetic, the aggregates with the caller's
// accumulator, and the refusals with their operation names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "db_attr.h"
#include "db_relop.h"
#include "db_support.h"

using namespace orv;
using dbtest::catch_fatal;
using dbtest::ints;
using dbtest::make;
using dbtest::tessar;

namespace {

using Attributes = dbtest::database;

// A relation of every type: INTEGER, LONG, FLOAT, DOUBLE, REL_NAME, ARRAY,
// STRING 5, with slot 0 free and one tuple in slot 1.
struct typed_relation {
    relation_type *rel = nullptr;
    relation_type *other = nullptr;
    int cell = 0;

    typed_relation() {
        other = make("other", "n", 1);
        // The type string has one character per attribute: n to s in the order named above, then
        // \x05, a text whose character code is its length.
        rel = make("typed", "nopqrs\x05", 3);
        std::vector<VALUE> zero(7); // zero bytes, a null text
        zero[4].Relation = other;
        std::vector<VALUE> v(7);
        char text[] = "abcdefgh";
        v[0].Int = -7;
        v[1].Long = 70000;
        v[2].Float = 1.5f;
        v[3].Double = -2.25;
        v[4].Relation = other;
        v[5].Array = &cell;
        v[6].Char = text;
        db_insert_tuple(rel, zero.data());
        db_insert_tuple(rel, v.data());
        // Deletes the zero row again: its attribute 0 equals 0, while the other row holds -7. With
        // slot 0 free in front of a used slot, a result of 1 shows that the free slot was skipped.
        std::int16_t z = 0;
        CONDITION *k = cond(0, DB_EQUAL, DB_INTEGER, &z);
        db_delete_tuple(rel, k, -1);
        db_free_cond(k);
    }
};

TEST_F(Attributes, GetAttrReadsEveryTypeOfTheLowestUsedSlot) {
    typed_relation t;
    std::int16_t i = 0;
    std::int32_t l = 0;
    float f = 0;
    double d = 0;
    relation_type *r = nullptr;
    void *a = nullptr;
    char s[6] = "xxxxx";
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 0, &i, -1), 1);
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 1, &l, -1), 1);
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 2, &f, -1), 1);
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 3, &d, -1), 1);
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 4, &r, -1), 1);
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 5, &a, -1), 1);
    // The literal's own terminator is overwritten, so a zero byte written past the five characters
    // would show in the comparison.
    s[5] = 'x';
    EXPECT_EQ(db_get_attr(t.rel, nullptr, 6, s, -1), 1);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(l, 70000);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(r, t.other);
    EXPECT_EQ(a, &t.cell);
    // Five characters and no terminator of its own.
    EXPECT_EQ(std::string(s, 6), "abcdex");
    struct step {
        int prev;
        int found;
    };
    // The search begins behind prev: after 0 it finds slot 1, after 1 no used slot is left. A
    // start far beyond the three slots, such as 40000, finds nothing either and is no failure. The
    // first entry must name step, as the bare braces behind it take their type from it.
    for (step st : {step{0, 1}, {1, -1}, {2, -1}, {40000, -1}})
        EXPECT_EQ(db_get_attr(t.rel, nullptr, 0, &i, st.prev), st.found) << st.prev;
}

TEST_F(Attributes, ShortTextsArePaddedWithZeros) {
    relation_type *r = make("s", "\x05", 2);
    char in[] = "ab";
    EXPECT_EQ(db_set_attr_in_tuple(r, 0, 0, in), -1);
    VALUE v{};
    v.Char = in;
    db_insert_tuple(r, &v);
    char out[6] = "xxxxx";
    EXPECT_EQ(db_get_attr(r, nullptr, 0, out, -1), 0);
    // Two characters and three zeros come from the relation; the sixth byte is the terminator that
    // out had from its literal.
    EXPECT_EQ(std::string(out, 6), std::string("ab\0\0\0\0", 6));
    char longer[] = "vwxyz-too-long";
    EXPECT_EQ(db_set_attr(r, nullptr, 0, longer, -1), 0);
    EXPECT_EQ(dbtest::file_bytes(r).substr(0, 5), "vwxyz");
}

TEST_F(Attributes, SetAttrWritesEveryTypeBackIntoItsSlot) {
    typed_relation t;
    relation_type *third = make("third", "n", 1);
    std::int16_t i = 12345;
    std::int32_t l = -123456789;
    float f = 0.1f;
    double d = 1e300;
    // An ARRAY attribute stores an address, so the call gets a pointer to the variable holding it,
    // as for the relation in attribute 4. A text is passed as the characters themselves.
    void *a = &i;
    char s[] = "XY";
    EXPECT_EQ(db_set_attr(t.rel, nullptr, 0, &i, -1), 1);
    EXPECT_EQ(db_set_attr(t.rel, nullptr, 1, &l, -1), 1);
    EXPECT_EQ(db_set_attr(t.rel, nullptr, 2, &f, 0), 1);
    EXPECT_EQ(db_set_attr_in_tuple(t.rel, 1, 3, &d), 1);
    EXPECT_EQ(db_set_attr_in_tuple(t.rel, 1, 4, &third), 1);
    EXPECT_EQ(db_set_attr_in_tuple(t.rel, 1, 5, &a), 1);
    EXPECT_EQ(db_set_attr_in_tuple(t.rel, 1, 6, s), 1);
    EXPECT_EQ(db_set_attr(t.rel, nullptr, 0, &i, 1), -1);
    std::vector<VALUE> v(7);
    char text[6];
    // The retrieval puts the text into a buffer of the caller, so its address has to be in the row
    // beforehand; six bytes hold the five characters and a terminator.
    v[6].Char = text;
    ASSERT_EQ(db_retrieve_tuple(t.rel, nullptr, v.data(), -1), 1);
    EXPECT_EQ(v[0].Int, 12345);
    EXPECT_EQ(v[1].Long, -123456789);
    EXPECT_EQ(v[2].Float, 0.1f);
    EXPECT_EQ(v[3].Double, 1e300);
    EXPECT_EQ(v[4].Relation, third);
    EXPECT_EQ(v[5].Array, &i);
    EXPECT_STREQ(text, "XY");
    // Slot 0 is free: nothing is written there.
    std::string before = dbtest::file_bytes(t.rel);
    EXPECT_EQ(db_set_attr_in_tuple(t.rel, 0, 0, &i), -1);
    EXPECT_EQ(dbtest::file_bytes(t.rel), before);
}

TEST_F(Attributes, AClosedRelationIsReopenedFirst) {
    relation_type *r = make("c", "n", 2);
    db_insert_tuple(r, ints({5}).data());
    db_close_relation(r);
    r->tuple_index.assign(2, DB_FREE); // the marks that count are in the file
    std::int16_t v = 9;
    // Slot 0 as the result proves that the marks were read again: by those in memory, just set to
    // free, no tuple would be found and the call would give -1.
    EXPECT_EQ(db_set_attr(r, nullptr, 0, &v, -1), 0);
    EXPECT_EQ(r->status, 1u);
    EXPECT_EQ(r->f_hand, nullptr);
    v = 0;
    EXPECT_EQ(db_get_attr(r, nullptr, 0, &v, -1), 0);
    EXPECT_EQ(v, 9);
}

// Attribute `attr` of every tuple of `r`, in slot order.
template <typename T> std::vector<T> column(relation_type *r, unsigned attr = 0) {
    // T has to match the attribute's type, since the value is written through an untyped pointer.
    // Each slot found becomes the start of the next search until -1 ends the loop.
    std::vector<T> out;
    T v{};
    for (int slot = db_get_attr(r, nullptr, attr, &v, -1); slot != -1; slot = db_get_attr(r, nullptr, attr, &v, slot))
        out.push_back(v);
    return out;
}

TEST_F(Attributes, ArithmeticKeepsTheTypesWidthAndPrecision) {
    relation_type *r = make("i", "nopq", 10);
    auto add_row = [&](int i, int l, float f, double d) {
        std::vector<VALUE> v(4);
        v[0].Int = static_cast<std::int16_t>(i);
        v[1].Long = l;
        v[2].Float = f;
        v[3].Double = d;
        db_insert_tuple(r, v.data());
    };
    // The first three numbers sit at a limit. Adding 1 takes 32767 to -32768 and 2147483647 to the
    // lowest LONG, while 16777216 is 2 to the 24th, where a float can no longer take up a 1. The
    // double beside it keeps even the 0.2.
    add_row(32767, 2147483647, 16777216.0f, 16777216.0);
    add_row(300, 65536, 0.5f, 0.1);
    add_row(-1, -1, 1.0f, 3.0);
    std::int16_t big = 0;
    CONDITION *k = cond(0, DB_MORE, DB_INTEGER, &big); // the first two rows
    std::int16_t one = 1;
    std::int32_t lone = 1;
    float fone = 1.0f;
    double dtenth = 0.2;
    // The result is the number of slots, 10, and not the two tuples changed; the row with -1 fails
    // the condition and stays as it is.
    EXPECT_EQ(db_increment_attr(r, k, 0, &one), 10);
    EXPECT_EQ(db_increment_attr(r, nullptr, 1, &lone), 10);
    EXPECT_EQ(db_increment_attr(r, nullptr, 2, &fone), 10);
    EXPECT_EQ(db_increment_attr(r, nullptr, 3, &dtenth), 10);
    EXPECT_EQ(column<std::int16_t>(r, 0), (std::vector<std::int16_t>{-32768, 301, -1}));
    EXPECT_EQ(column<std::int32_t>(r, 1), (std::vector<std::int32_t>{INT32_MIN, 65537, 0}));
    EXPECT_EQ(column<float>(r, 2), (std::vector<float>{16777216.0f, 1.5f, 2.0f}));
    EXPECT_EQ(column<double>(r, 3), (std::vector<double>{16777216.0 + 0.2, 0.1 + 0.2, 3.0 + 0.2}));
    std::int16_t f300 = 300;
    std::int32_t f65536 = 65536;
    float ftwo = 3.0f;
    double dthree = 3.0;
    db_free_cond(k);
    // A new condition is needed, because the first row now holds -32768 and would fail the old
    // test for more than 0.
    std::int16_t lim = 1000;
    k = cond(0, DB_LESS, DB_INTEGER, &lim); // every row
    EXPECT_EQ(db_multiply_attr(r, k, 0, &f300), 10);
    EXPECT_EQ(db_multiply_attr(r, nullptr, 1, &f65536), 10);
    EXPECT_EQ(db_multiply_attr(r, nullptr, 2, &ftwo), 10);
    EXPECT_EQ(db_multiply_attr(r, nullptr, 3, &dthree), 10);
    db_free_cond(k);
    // -32768 * 300 and 301 * 300 keep their low 16 bits.
    EXPECT_EQ(column<std::int16_t>(r, 0), (std::vector<std::int16_t>{0, 24764, -300}));
    EXPECT_EQ(column<std::int32_t>(r, 1), (std::vector<std::int32_t>{0, 65536, 0}));
    EXPECT_EQ(column<float>(r, 2), (std::vector<float>{50331648.0f, 4.5f, 6.0f}));
    EXPECT_EQ(column<double>(r, 3)[1], (0.1 + 0.2) * 3.0);
}

TEST_F(Attributes, AggregatesStartFromTheAccumulator) {
    relation_type *ri = make("i", "n", 5);
    relation_type *rd = make("d", "q", 5);
    relation_type *rl = make("l", "o", 5);
    relation_type *rf = make("f", "p", 5);
    for (int x : {-5, -3, 1, 2}) {
        VALUE v{};
        v.Int = static_cast<std::int16_t>(x);
        db_insert_tuple(ri, &v);
        v.Double = x;
        db_insert_tuple(rd, &v);
        v.Long = x;
        db_insert_tuple(rl, &v);
        v.Float = static_cast<float>(x) / 2;
        db_insert_tuple(rf, &v);
    }
    // Slots of ri: -5 in 0, -3 in 1, 1 in 2, 2 in 3.
    std::int16_t zero = 0;
    CONDITION *negative = cond(0, DB_LESS, DB_INTEGER, &zero);
    CONDITION *positive = cond(0, DB_MORE, DB_INTEGER, &zero);
    // No tuple can match: the values above 0 are 1 and 2, and the second half asks for more than
    // 1000. db_and joins that half to none, which is the one freed below.
    CONDITION *none = cond(0, DB_MORE, DB_INTEGER, &zero);
    std::int16_t big = 1000;
    db_and(none, cond(0, DB_MORE, DB_INTEGER, &big));
    struct row {
        const char *what;
        CONDITION *k;
        int opcode;
        std::int16_t start;
        std::int16_t after;
        // For maximum and minimum, the slot that gave the value, or -1 if no tuple beats the
        // start; for sum and average 1, even with no match.
        int result;
    };
    // The start counts in the sum but not in the number of tuples. Average from 3 is (3 + 1 + 2) /
    // 2 = 3, and average toward zero is (1 - 5 - 3) / 2 = -3.5, cut to -3. With no match the
    // average keeps the start 7, so nothing is divided by zero. The wrapped sum is 32767 + 3 =
    // 32770, which is -32766 in 16 bits.
    const row rows[] = {
        {"max below the start", negative, DB_AGG_MAX, 0, 0, -1},
        {"max", negative, DB_AGG_MAX, -100, -3, 1},
        {"min", nullptr, DB_AGG_MIN, 0, -5, 0},
        {"min above the start", positive, DB_AGG_MIN, -9, -9, -1},
        {"sum", nullptr, DB_AGG_SUM, 10, 5, 1},
        {"average", positive, DB_AGG_AVERAGE, 0, 1, 1},
        {"average from 3", positive, DB_AGG_AVERAGE, 3, 3, 1},
        {"average toward zero", negative, DB_AGG_AVERAGE, 1, -3, 1},
        {"average of none", none, DB_AGG_AVERAGE, 7, 7, 1},
        {"max of none", none, DB_AGG_MAX, 7, 7, -1},
        {"sum wraps", positive, DB_AGG_SUM, 32767, -32766, 1},
    };
    for (const row &r : rows) {
        std::int16_t acc = r.start;
        EXPECT_EQ(db_get_attr_operation(ri, r.k, 0, &acc, r.opcode), r.result) << r.what;
        EXPECT_EQ(acc, r.after) << r.what;
    }
    EXPECT_EQ(column<std::int16_t>(ri), (std::vector<std::int16_t>{-5, -3, 1, 2}));
    db_free_cond(negative);
    db_free_cond(positive);
    db_free_cond(none);
    double d = 0;
    // The assignment in the argument yields d itself, so its address serves as the limit 0. The
    // average then starts from 0 as well: (1 + 2) / 2 = 1.5, not cut as for INTEGER.
    CONDITION *dpos = cond(0, DB_MORE, DB_DOUBLE, &(d = 0.0));
    EXPECT_EQ(db_get_attr_operation(rd, dpos, 0, &d, DB_AGG_AVERAGE), 1);
    EXPECT_EQ(d, 1.5);
    db_free_cond(dpos);
    d = -100;
    EXPECT_EQ(db_get_attr_operation(rd, nullptr, 0, &d, DB_AGG_MAX), 3);
    EXPECT_EQ(d, 2.0);
    std::int32_t l = 0;
    EXPECT_EQ(db_get_attr_operation(rl, nullptr, 0, &l, DB_AGG_AVERAGE), 1);
    EXPECT_EQ(l, -1); // -5 / 4 toward zero
    float f = 0;
    EXPECT_EQ(db_get_attr_operation(rf, nullptr, 0, &f, DB_AGG_SUM), 1);
    EXPECT_EQ(f, -2.5f);
    // Without the reset the sum just computed would be the start, giving (-2.5 - 2.5) / 4 instead
    // of -2.5 / 4 = -0.625.
    f = 0;
    EXPECT_EQ(db_get_attr_operation(rf, nullptr, 0, &f, DB_AGG_AVERAGE), 1);
    EXPECT_EQ(f, -0.625f);
}

TEST_F(Attributes, RefusalsNameTheOperation) {
    struct refusal {
        // The name the message carries, which can differ from the function called:
        // db_get_attr_operation reports as db_get_max_attr.
        const char *operation;
        const char *message;
        std::function<void(relation_type *, relation_type *)> call;
    };
    std::int16_t i = 0;
    void *v = &i;
    // The limits come from the relation built in the loop: three attributes, so 3 is the first
    // number outside, and two slots, so tuple 2 is outside too. Attributes 1 and 2 are a text and
    // a relation, which take no arithmetic.
    const refusal cases[] = {
        {"db_get_attr", "given attribute does not exist", [&](auto r, auto) { db_get_attr(r, nullptr, 3, v, -1); }},
        {"db_set_attr", "attribute number does not exist", [&](auto r, auto) { db_set_attr(r, nullptr, 3, v, -1); }},
        {"db_set_attr_in_tuple", "attribute number does not exist",
         [&](auto r, auto) { db_set_attr_in_tuple(r, 0, 3, v); }},
        {"db_increment_attr", "attribute number does not exist",
         [&](auto r, auto) { db_increment_attr(r, nullptr, 3, v); }},
        {"db_multiply_attr", "given attribute does not exist",
         [&](auto r, auto) { db_multiply_attr(r, nullptr, 300, v); }},
        {"db_get_max_attr", "attribute number does not exist",
         [&](auto r, auto) { db_get_attr_operation(r, nullptr, 3, v, 1); }},
        {"db_get_attr", "Starting tuple not in range", [&](auto r, auto) { db_get_attr(r, nullptr, 0, v, -2); }},
        {"db_set_attr", "Starting tuple not in range", [&](auto r, auto) { db_set_attr(r, nullptr, 0, v, -2); }},
        {"db_set_attr_in_tuple", "Accessing non-existant tuple", [&](auto r, auto) { db_set_attr_in_tuple(r, -1, 0, v); }},
        {"db_set_attr_in_tuple", "Accessing non-existant tuple", [&](auto r, auto) { db_set_attr_in_tuple(r, 2, 0, v); }},
        {"db_get_max_attr", "Invalid opcode", [&](auto r, auto) { db_get_attr_operation(r, nullptr, 0, v, 5); }},
        {"db_get_max_attr", "Invalid opcode", [&](auto r, auto) { db_get_attr_operation(r, nullptr, 0, v, 0); }},
        {"db_increment_attr", "Invalid attribute type", [&](auto r, auto) { db_increment_attr(r, nullptr, 1, v); }},
        {"db_multiply_attr", "Invalid attribute type", [&](auto r, auto) { db_multiply_attr(r, nullptr, 2, v); }},
        {"db_get_max_attr", "Invalid attribute type",
         [&](auto r, auto) { db_get_attr_operation(r, nullptr, 1, v, 3); }},
        // A relation deleted, or one that never was.
        {"db_set_attr", "Invalid relation specified",
         [&](auto r, auto gone) { db_set_attr(r, nullptr, 2, &gone, -1); }},
        {"db_get_attr", "Invalid relation specified", [&](auto, auto gone) { db_get_attr(gone, nullptr, 0, v, -1); }},
        {"db_increment_attr", "Invalid relation specified",
         [&](auto, auto) { db_increment_attr(nullptr, nullptr, 0, v); }},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.message);
        db_state.reset();
        relation_type *r = make("r", "n\x04r", 2);
        relation_type *gone = make("gone", "n", 1);
        std::vector<VALUE> row(3);
        char text[] = "abc";
        row[1].Char = text;
        row[2].Relation = r;
        // The cases with a wrong type need this tuple, as they fail only once a tuple is reached.
        db_insert_tuple(r, row.data());
        db_delete_relation(gone);
        auto f = catch_fatal([&] { c.call(r, gone); });
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.printed, tessar(c.operation, c.message));
    }
}

TEST_F(Attributes, AWrongTypeOnNoTupleIsNoFailure) {
    relation_type *r = make("r", "\x04", 4);
    std::int16_t v = 1;
    // The type matters only when a tuple is reached, so with four free slots the call ends
    // normally with the slot count. The minimum reports -1 for nothing found, the sum 1, and v
    // keeps its start.
    EXPECT_EQ(db_increment_attr(r, nullptr, 0, &v), 4);
    EXPECT_EQ(db_multiply_attr(r, nullptr, 0, &v), 4);
    EXPECT_EQ(db_get_attr_operation(r, nullptr, 0, &v, DB_AGG_MIN), -1);
    EXPECT_EQ(db_get_attr_operation(r, nullptr, 0, &v, DB_AGG_SUM), 1);
    EXPECT_EQ(v, 1);
}

} // namespace

// Conditions: and/or chains and their branching, each type's comparisons,
// texts, another attribute ('m'), kinds that differ, and the refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "db_support.h"

using namespace orv;
using dbtest::catch_fatal;
using dbtest::make;
using dbtest::tessar;

namespace {

using Conditions = dbtest::database;

CONDITION *int_cond(unsigned attr, int op, int v) {
    auto x = static_cast<std::int16_t>(v);
    return cond(attr, static_cast<char>(op), DB_INTEGER, &x);
}

// Slots of the tuples of `r` that satisfy `k`, in order.
std::vector<int> matches(relation_type *r, const CONDITION *k) {
    std::vector<int> out;
    std::vector<VALUE> v(r->no_attr);
    std::vector<std::vector<char>> bufs(r->no_attr, std::vector<char>(101));
    for (unsigned i = 0; i < r->no_attr; ++i)
        v[i].Char = bufs[i].data();
    for (int s = db_retrieve_tuple(r, k, v.data(), -1); s != -1; s = db_retrieve_tuple(r, k, v.data(), s))
        out.push_back(s);
    return out;
}

// A relation of three INTEGERs holding every combination of 0 and 1:
// tuple i has bits (i & 1, i >> 1 & 1, i >> 2 & 1).
relation_type *bits() {
    relation_type *r = make("bits", "nnn", 8);
    for (int i = 0; i < 8; ++i)
        db_insert_tuple(r, dbtest::ints({i & 1, i >> 1 & 1, i >> 2 & 1}).data());
    return r;
}

TEST_F(Conditions, ChainsAndTheirBranching) {
    relation_type *r = bits();
    // and(k1, k2), and(k1, k3): the chain k1, k2, k3; all must hold.
    CONDITION *all = db_and(db_and(int_cond(0, DB_EQUAL, 1), int_cond(1, DB_EQUAL, 1)), int_cond(2, DB_EQUAL, 1));
    EXPECT_EQ(all->and_cond->and_cond->attr_num, 2);
    EXPECT_EQ(matches(r, all), (std::vector<int>{7}));
    // An or chain: any one holds.
    CONDITION *any = db_or(db_or(int_cond(0, DB_EQUAL, 1), int_cond(1, DB_EQUAL, 1)), int_cond(2, DB_EQUAL, 1));
    EXPECT_EQ(matches(r, any), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // or(a, b), and(a, d): a true lets d decide; a false lets b decide alone.
    CONDITION *a = int_cond(0, DB_EQUAL, 1);
    db_or(a, int_cond(1, DB_EQUAL, 1));
    db_and(a, int_cond(2, DB_EQUAL, 1));
    EXPECT_EQ(matches(r, a), (std::vector<int>{2, 5, 6, 7}));
    db_free_cond(all);
    db_free_cond(any);
    db_free_cond(a);
    db_free_cond(nullptr);
    EXPECT_EQ(db_state.db_function, DB_FREE_COND);
}

TEST_F(Conditions, FalseAndNodeStopsTheChain) {
    relation_type *r = bits();
    // k2 false: k3 (on an attribute out of range, which would be refused)
    // is never tested.
    CONDITION *k = db_and(db_and(int_cond(0, DB_EQUAL, 1), int_cond(1, DB_EQUAL, 5)), int_cond(9, DB_EQUAL, 1));
    EXPECT_EQ(matches(r, k), std::vector<int>{});
    db_free_cond(k);
}

TEST_F(Conditions, ComparisonsOfEveryNumericType) {
    relation_type *r = make("nums", "nopq", 3);
    for (int i = 0; i < 3; ++i) {
        std::vector<VALUE> v(4);
        v[0].Int = static_cast<std::int16_t>(i);
        v[1].Long = 100000 * i;
        v[2].Float = 0.5f * i;
        v[3].Double = 0.25 * i;
        db_insert_tuple(r, v.data());
    }
    std::int16_t one = 1;
    std::int32_t l = 100000;
    float f = 0.5f;
    double d = 0.25;
    struct row {
        unsigned attr;
        char code;
        const void *value;
    };
    const row values[] = {{0, DB_INTEGER, &one}, {1, DB_LONG, &l}, {2, DB_FLOAT, &f}, {3, DB_DOUBLE, &d}};
    struct expect {
        int op;
        std::vector<int> slots;
    };
    const expect ops[] = {{DB_LESS, {0}},         {DB_MORE, {2}},          {DB_EQUAL, {1}},
                          {DB_LESS_OR_EQUAL, {0, 1}}, {DB_MORE_OR_EQUAL, {1, 2}}, {DB_NOT_EQUAL, {0, 2}}};
    for (const row &v : values)
        for (const expect &e : ops) {
            CONDITION *k = cond(v.attr, static_cast<char>(e.op), v.code, v.value);
            EXPECT_EQ(matches(r, k), e.slots) << v.attr << " " << e.op;
            db_free_cond(k);
        }
    // Kinds that differ compare as numbers: an INTEGER value against the
    // DOUBLE attribute, a DOUBLE value against the INTEGER one.
    double two = 2.0;
    CONDITION *k = cond(3, DB_MORE, DB_INTEGER, &one);
    EXPECT_EQ(matches(r, k), std::vector<int>{});
    db_free_cond(k);
    k = cond(0, DB_EQUAL, DB_DOUBLE, &two);
    EXPECT_EQ(matches(r, k), std::vector<int>{2});
    db_free_cond(k);
}

TEST_F(Conditions, Texts) {
    relation_type *r = make("texts", "\x0a", 2);
    char four[] = "abcd", ten[] = "abcdefghij";
    VALUE v{};
    v.Char = four;
    db_insert_tuple(r, &v);
    v.Char = ten;
    db_insert_tuple(r, &v);
    struct row {
        const char *text;
        int op;
        std::vector<int> slots;
    };
    const row rows[] = {{"abcd", DB_EQUAL, {0}},         {"abcde", DB_EQUAL, {}},
                        {"abcde", DB_NOT_EQUAL, {0, 1}}, {"abcdefghijklm", DB_EQUAL, {1}},
                        {"", DB_EQUAL, {}}};
    for (const row &c : rows) {
        CONDITION *k = cond(0, static_cast<char>(c.op), static_cast<char>(std::strlen(c.text)), c.text);
        EXPECT_NE(k->value.Char, c.text); // the condition's own copy
        EXPECT_EQ(matches(r, k), c.slots) << c.text;
        db_free_cond(k);
    }
}

TEST_F(Conditions, AnotherAttributeIsReadAfreshForEachTuple) {
    relation_type *r = make("m", "nnnn", 4);
    const int rows[][4] = {{0, 0, 5, 3}, {0, 0, 1, 3}, {0, 0, 9, 8}, {0, 0, 4, 4}};
    for (const auto &t : rows)
        db_insert_tuple(r, dbtest::ints({t[0], t[1], t[2], t[3]}).data());
    std::int16_t three = 3;
    CONDITION *k = cond(2, DB_MORE, DB_ATTR_OTHER, &three);
    EXPECT_EQ(matches(r, k), (std::vector<int>{0, 2}));
    EXPECT_EQ(k->value.Int, 3);
    db_free_cond(k);
}

TEST_F(Conditions, Refusals) {
    relation_type *r = make("refuse", "nopqrs\x05n", 1);
    std::vector<VALUE> v(8);
    char word[] = "word";
    v[4].Relation = r;
    v[6].Char = word;
    db_insert_tuple(r, v.data());
    std::int16_t i = 1;
    std::int16_t text_attr = 6;
    struct refusal {
        relation_type *rel;
        unsigned attr;
        int op;
        char code;
        const void *value;
        const char *message;
    };
    const refusal cases[] = {
        {r, 0, 1, DB_INTEGER, &i, "Invalid operator for INTEGER"},
        {r, 1, 8, DB_INTEGER, &i, "Invalid operator for LONG"},
        {r, 2, 0, DB_INTEGER, &i, "Invalid operator for FLOAT"},
        {r, 3, 9, DB_INTEGER, &i, "Invalid operator for DOUBLE"},
        {r, 4, DB_LESS, DB_REL_NAME, r, "Invalid operator for REL_NAME"},
        {r, 5, DB_MORE, DB_ARRAY, nullptr, "Invalid operator for ARRAY"},
        {r, 6, DB_LESS, 4, "word", "Invalid operator for STRING"},
        {r, 0, DB_EQUAL, 4, "word", "Invalid attribute type"}, // text against a number
        {r, 6, DB_EQUAL, DB_INTEGER, &i, "Invalid attribute type"}, // number against a text
        {r, 7, DB_EQUAL, DB_ATTR_OTHER, &text_attr, "Invalid attribute type"}, // 'm' on a text
        {r, 9, DB_EQUAL, DB_INTEGER, &i, "Invalid Attribute"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.message);
        CONDITION *k = cond(c.attr, static_cast<char>(c.op), c.code, c.value);
        auto f = catch_fatal([&] { db_count_tuple(c.rel, k); });
        db_free_cond(k);
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.printed, tessar("db_how_many_tuple", c.message));
    }
    auto f = catch_fatal([&] { cond(0, DB_EQUAL, 'z', &i); });
    EXPECT_EQ(f.printed, tessar("cond", "Invalid Attribute"));
}

} // namespace

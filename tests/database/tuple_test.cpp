// Tuples: the lowest free slot and growth by five, slot reuse, the
// retrieval's range, STRING storage, deletion and counting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "db_support.h"

using namespace orv;
using dbtest::catch_fatal;
using dbtest::ints;
using dbtest::make;
using dbtest::tessar;

namespace {

using Tuples = dbtest::database;

// R is a used slot and Q a free one, in slot order.
std::string marks(const relation_type *r) { return std::string(r->tuple_index.begin(), r->tuple_index.end()); }

TEST_F(Tuples, GrowthFromTwoToSevenAndSlotReuse) {
    relation_type *r = make("g", "n", 2);
    // The third insertion finds both slots used, so the capacity grows by five, from 2 to 7, and
    // the tuple goes to slot 2. The file grows with it, to 7 slots of 2 bytes.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db_insert_tuple(r, ints({10 + i}).data()), i);
    EXPECT_EQ(r->max_tuples, 7u);
    EXPECT_EQ(marks(r), "RRRQQQQ");
    EXPECT_EQ(std::filesystem::file_size(r->f_name), 14u);
    CONDITION *k = nullptr;
    std::int16_t ten = 10;
    k = cond(0, DB_EQUAL, DB_INTEGER, &ten);
    EXPECT_EQ(db_delete_tuple(r, k, -1), 1);
    db_free_cond(k);
    EXPECT_EQ(marks(r), "QRRQQQQ");
    // The lowest free slot is taken, so 99 lands in slot 0 and not behind the last tuple, and the
    // capacity stays at 7.
    EXPECT_EQ(db_insert_tuple(r, ints({99}).data()), 0);
    EXPECT_EQ(r->max_tuples, 7u);
    auto v = ints({0});
    EXPECT_EQ(db_retrieve_tuple(r, nullptr, v.data(), -1), 0);
    EXPECT_EQ(v[0].Int, 99);
}

TEST_F(Tuples, AFullRelationReusesItsFirstSlot) {
    relation_type *r = make("f", "n", 2);
    db_insert_tuple(r, ints({1}).data());
    db_insert_tuple(r, ints({2}).data());
    // With a null condition any tuple matches, and -1 deletes just the first, in slot 0. The next
    // insertion reuses that slot, so a relation that was full does not grow.
    EXPECT_EQ(db_delete_tuple(r, nullptr, -1), 1);
    EXPECT_EQ(db_insert_tuple(r, ints({3}).data()), 0);
    EXPECT_EQ(r->max_tuples, 2u);
}

TEST_F(Tuples, RetrievalRange) {
    relation_type *r = make("range", "n", 5);
    r->tuple_index.assign(5, DB_FREE);
    db_insert_tuple(r, ints({1}).data());
    db_insert_tuple(r, ints({2}).data());
    db_delete_tuple(r, nullptr, -1); // slot 0 free, slot 1 used
    auto v = ints({-7});
    struct step {
        int prev;
        int found;
    };
    // The slot given is the one before the first to be looked at: 0 finds slot 1, and 1 finds
    // nothing. Numbers at or past the capacity of 5 also find nothing and are not refused; -2 is.
    for (step s : {step{-1, 1}, {0, 1}, {1, -1}, {4, -1}, {5, -1}, {30000, -1}})
        EXPECT_EQ(db_retrieve_tuple(r, nullptr, v.data(), s.prev), s.found) << s.prev;
    auto f = catch_fatal([&] { db_retrieve_tuple(r, nullptr, v.data(), -2); });
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.printed, tessar("db_retrieve_tuple", "Starting tuple not in range"));
    // A retrieval that finds nothing leaves the value list as it was.
    v[0].Int = -7;
    EXPECT_EQ(db_retrieve_tuple(r, nullptr, v.data(), 1), -1);
    EXPECT_EQ(v[0].Int, -7);
}

TEST_F(Tuples, StringStorage) {
    // The code 5 makes a STRING 5. "abc" is filled up with zeros, and "abcdefgh" is cut to five
    // characters, stored without a terminator.
    relation_type *r = make("s", "\x05", 2);
    VALUE in{};
    char shorter[] = "abc", longer[] = "abcdefgh";
    in.Char = shorter;
    db_insert_tuple(r, &in);
    in.Char = longer;
    db_insert_tuple(r, &in);
    std::string f = dbtest::file_bytes(r);
    EXPECT_EQ(f.substr(0, 5), std::string("abc\0\0", 5));
    EXPECT_EQ(f.substr(5, 5), "abcde");
    // The buffer needs one byte more than the STRING's width. It is filled with x first, so the
    // zero in its last place must have been written by the retrieval.
    char buf[6];
    std::memset(buf, 'x', sizeof buf);
    VALUE out{};
    out.Char = buf;
    EXPECT_EQ(db_retrieve_tuple(r, nullptr, &out, 0), 1);
    EXPECT_EQ(std::string(buf, 6), std::string("abcde\0", 6));
}

TEST_F(Tuples, EveryTypeRoundTrips) {
    relation_type *other = make("other", "n", 1);
    relation_type *r = make("all", "nopqrs\x03", 1);
    int array_cell = 0;
    char text[] = "xyz", buf[4] = {};
    std::vector<VALUE> in(7), out(7);
    in[0].Int = -12345;
    in[1].Long = -2000000000;
    in[2].Float = 1.5f;
    in[3].Double = -2.25e300;
    // In the file a relation takes 2 bytes, too few for a pointer, so a stored value stands for it
    // and retrieval must turn that back into the same pointer.
    in[4].Relation = other;
    in[5].Array = &array_cell;
    in[6].Char = text;
    out[6].Char = buf;
    db_insert_tuple(r, in.data());
    ASSERT_EQ(db_retrieve_tuple(r, nullptr, out.data(), -1), 0);
    EXPECT_EQ(out[0].Int, -12345);
    EXPECT_EQ(out[1].Long, -2000000000);
    EXPECT_EQ(out[2].Float, 1.5f);
    EXPECT_EQ(out[3].Double, -2.25e300);
    EXPECT_EQ(out[4].Relation, other);
    EXPECT_EQ(out[5].Array, &array_cell);
    EXPECT_STREQ(buf, "xyz");
}

TEST_F(Tuples, DeleteFirstAndAllAndCount) {
    relation_type *r = make("d", "nn", 3);
    EXPECT_EQ(db_count_tuple(r, nullptr), 0);
    // The first attributes alternate 0 and 1, so the odd tuples are in slots 1, 3 and 5. The
    // fourth insertion grows the capacity from 3 to 8.
    for (int i = 0; i < 6; ++i)
        db_insert_tuple(r, ints({i % 2, i}).data());
    std::int16_t one = 1;
    CONDITION *odd = cond(0, DB_EQUAL, DB_INTEGER, &one);
    EXPECT_EQ(db_count_tuple(r, odd), 3);
    // -1 deletes only the first match, slot 1. The call with 0 below deletes the remaining two,
    // slots 3 and 5, and returns their number.
    EXPECT_EQ(db_delete_tuple(r, odd, -1), 1);
    EXPECT_EQ(marks(r), "RQRRRRQQ");
    EXPECT_EQ(db_delete_tuple(r, odd, 0), 2);
    EXPECT_EQ(marks(r), "RQRQRQQQ");
    EXPECT_EQ(db_count_tuple(r, odd), 0);
    EXPECT_EQ(db_count_tuple(r, nullptr), 3);
    EXPECT_EQ(db_number_defined_tuples(r), 3u);
    db_free_cond(odd);
}

TEST_F(Tuples, SlotsEndAt32767) {
    relation_type *r = make("big", "n", DB_MAX_SLOTS - 2);
    EXPECT_EQ(db_insert_tuple(r, ints({1}).data()), 0);
    // Marking the slots used by hand fills the relation without tens of thousands of insertions.
    // Growth by five would pass the limit of 32768, so it stops there and gives just two more
    // slots, 32766 and 32767.
    std::fill(r->tuple_index.begin(), r->tuple_index.end(), DB_USED);
    EXPECT_EQ(db_insert_tuple(r, ints({2}).data()), 32766);
    EXPECT_EQ(r->max_tuples, DB_MAX_SLOTS);
    EXPECT_EQ(db_insert_tuple(r, ints({3}).data()), 32767);
    auto f = catch_fatal([&] { db_insert_tuple(r, ints({4}).data()); });
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.printed, tessar("db_insert_tuple", "Too many tuples for a relation"));
    EXPECT_EQ(r->max_tuples, DB_MAX_SLOTS);
}

TEST_F(Tuples, ClosedRelationsAreReopenedByEachOperation) {
    relation_type *r = make("c", "n", 2);
    db_insert_tuple(r, ints({5}).data());
    db_close_relation(r);
    r->tuple_index.assign(2, DB_FREE); // stale marks: the trailer's count
    EXPECT_EQ(db_count_tuple(r, nullptr), 1);
    EXPECT_EQ(r->status, 1u);
    db_close_relation(r);
    // The trailer says that slot 0 is used, so the new tuple must go to slot 1.
    EXPECT_EQ(db_insert_tuple(r, ints({6}).data()), 1);
}

} // namespace

// Cursors: the positions a fetch reaches, deleting the tuple under the
// cursor, its attributes, and cursors that stand on nothing or no longer
// exist.
#include <gtest/gtest.h>

#include <functional>

#include "db_cursor.h"
#include "db_relop.h"
#include "db_support.h"

using namespace orv;
using dbtest::catch_fatal;
using dbtest::ints;
using dbtest::make;
using dbtest::tessar;

namespace {

using Cursors = dbtest::database;

// A relation of INTEGER and STRING 3 with tuples in slots 0 and 2.
relation_type *slots_0_and_2() {
    relation_type *r = make("c", "n\x03", 4);
    char a[] = "abc", b[] = "bb", c[] = "c";
    std::vector<VALUE> v(2);
    v[0].Int = 10;
    v[1].Char = a;
    db_insert_tuple(r, v.data());
    v[0].Int = 11;
    v[1].Char = b;
    db_insert_tuple(r, v.data());
    v[0].Int = 12;
    v[1].Char = c;
    db_insert_tuple(r, v.data());
    std::int16_t eleven = 11;
    CONDITION *k = cond(0, DB_EQUAL, DB_INTEGER, &eleven);
    // The search starts after slot 0 and the condition matches only 11, so slot 1 is freed and a
    // gap is left between the two tuples that remain.
    db_delete_tuple(r, k, 0);
    db_free_cond(k);
    return r;
}

TEST_F(Cursors, FetchesReachZeroTwoNoneAndZeroAgain) {
    relation_type *r = slots_0_and_2();
    CURSOR *c = db_declare_cursor(r, nullptr);
    EXPECT_EQ(c->pos, -1);
    std::vector<VALUE> v(2);
    // The zero at text[3] is the initializer's own terminator. A fetch copies just the three
    // stored bytes, so a full "abc" depends on the caller's buffer for its end.
    char text[4] = "xxx";
    v[1].Char = text;
    EXPECT_EQ(db_fetch_tuple(c, v.data()), 0);
    EXPECT_EQ(v[0].Int, 10);
    EXPECT_EQ(std::string(text, 4), std::string("abc\0", 4));
    text[3] = 'x';
    EXPECT_EQ(db_fetch_tuple(c, v.data()), 2);
    EXPECT_EQ(v[0].Int, 12);
    // The three stored bytes and nothing after them.
    EXPECT_EQ(std::string(text, 4), std::string("c\0\0x", 4));
    // A marker that must survive the next fetch: when no tuple is left, the value list stays as it
    // was, the cursor goes back to -1, and the fetch after that starts again at slot 0.
    v[0].Int = -1;
    EXPECT_EQ(db_fetch_tuple(c, v.data()), -1);
    EXPECT_EQ(v[0].Int, -1);
    EXPECT_EQ(c->pos, -1);
    EXPECT_EQ(db_fetch_tuple(c, v.data()), 0);
    EXPECT_EQ(db_rewind_cursor(c), 0);
    EXPECT_EQ(c->pos, -1);
    EXPECT_EQ(db_fetch_tuple(c, v.data()), 0);
    EXPECT_EQ(db_delete_cursor(c), 0);
}

TEST_F(Cursors, TheConditionSelectsAndIsOwnedByTheCursor) {
    relation_type *r = slots_0_and_2();
    std::int16_t ten = 10;
    // Slot 0 holds 10, which is not more than 10, and slot 1 is free, so slot 2 with 12 is the one
    // match. The test keeps no pointer to the condition because deleting the cursor frees it;
    // freeing it here as well would free it twice.
    CURSOR *c = db_declare_cursor(r, cond(0, DB_MORE, DB_INTEGER, &ten));
    std::vector<VALUE> v(2);
    char text[4];
    v[1].Char = text;
    EXPECT_EQ(db_fetch_tuple(c, v.data()), 2);
    EXPECT_EQ(db_fetch_tuple(c, v.data()), -1);
    db_delete_cursor(c); // the sanitizer's leak check sees the condition go
    // A cursor never deleted goes with the database's reset.
    db_declare_cursor(r, cond(0, DB_MORE, DB_INTEGER, &ten));
}

TEST_F(Cursors, AttributesAndDeletionOfTheTupleUnderTheCursor) {
    relation_type *r = slots_0_and_2();
    CURSOR *c = db_declare_cursor(r, nullptr);
    std::vector<VALUE> v(2);
    char text[4];
    v[1].Char = text;
    ASSERT_EQ(db_fetch_tuple(c, v.data()), 0);
    std::int16_t n = 0;
    EXPECT_EQ(db_get_cursor_attr(c, 0, &n), 0);
    EXPECT_EQ(n, 10);
    // 77 is 0x4d, stored low byte first, which is how it shows in the file bytes compared at the
    // end.
    n = 77;
    EXPECT_EQ(db_set_cursor_attr(c, 0, &n), 0);
    char s[3];
    char z[] = "zz";
    EXPECT_EQ(db_set_cursor_attr(c, 1, z), 0);
    EXPECT_EQ(db_get_cursor_attr(c, 1, s), 0);
    EXPECT_EQ(std::string(s, 3), std::string("zz\0", 3));
    EXPECT_EQ(db_delete_cursor_tuple(c), 1);
    EXPECT_EQ(std::string(r->tuple_index.begin(), r->tuple_index.end()), "QQRQ");
    // The slot is free now: reading and writing find nothing there.
    EXPECT_EQ(db_get_cursor_attr(c, 0, &n), -1);
    EXPECT_EQ(db_set_cursor_attr(c, 0, &n), -1);
    // The freed slot still serves as a starting point, so the fetch goes on to slot 2. A position
    // on a free slot gives -1 from the attribute calls, while the position -1 ends in a fatal
    // error, as the refusals test shows.
    EXPECT_EQ(db_fetch_tuple(c, v.data()), 2);
    // Closing first makes the deletion work on a closed relation: it has to open it again, which
    // the status of 1 confirms.
    db_close_relation(r);
    EXPECT_EQ(db_delete_cursor_tuple(c), 1);
    EXPECT_EQ(r->status, 1u);
    EXPECT_EQ(db_count_tuple(r, nullptr), 0);
    // What was written went into the file.
    EXPECT_EQ(dbtest::file_bytes(r).substr(0, 5), std::string("\x4d\0zz\0", 5));
    db_delete_cursor(c);
}

TEST_F(Cursors, RefusalsAndCursorsThatNoLongerExist) {
    struct refusal {
        const char *message;
        // Each call gets a cursor that has not fetched yet, a cursor already deleted, and their
        // relation, and has to end in the message given.
        std::function<void(CURSOR *, CURSOR *, relation_type *)> call;
    };
    std::int16_t n = 0;
    std::vector<VALUE> v(2);
    char text[4];
    v[1].Char = text;
    const refusal cases[] = {
        {"Accessing non-existant tuple", [&](CURSOR *c, CURSOR *, auto) { db_get_cursor_attr(c, 0, &n); }},
        {"Accessing non-existant tuple", [&](CURSOR *c, CURSOR *, auto) { db_set_cursor_attr(c, 0, &n); }},
        {"Accessing non-existant tuple", [&](CURSOR *c, CURSOR *, auto) { db_delete_cursor_tuple(c); }},
        {"Accessing non-existant tuple",
         [&](CURSOR *c, CURSOR *, auto) {
             // Four slots are numbered 0 to 3, so 4 is the first position past the end.
             c->pos = 4;
             db_get_cursor_attr(c, 0, &n);
         }},
        {"Starting tuple not in range",
         [&](CURSOR *c, CURSOR *, auto) {
             // -1 is the lowest start a fetch accepts, standing before slot 0; -2 is one below it.
             c->pos = -2;
             db_fetch_tuple(c, v.data());
         }},
        {"given attribute does not exist", [&](CURSOR *c, CURSOR *, auto) { db_get_cursor_attr(c, 2, &n); }},
        {"attribute number does not exist", [&](CURSOR *c, CURSOR *, auto) { db_set_cursor_attr(c, 2, &n); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *gone, auto) { db_fetch_tuple(gone, v.data()); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *gone, auto) { db_rewind_cursor(gone); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *gone, auto) { db_delete_cursor(gone); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *gone, auto) { db_get_cursor_attr(gone, 0, &n); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *gone, auto) { db_set_cursor_attr(gone, 0, &n); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *gone, auto) { db_delete_cursor_tuple(gone); }},
        {"Invalid cursor specified", [&](CURSOR *, CURSOR *, auto) { db_rewind_cursor(nullptr); }},
        {"Invalid relation specified",
         [&](CURSOR *c, CURSOR *, relation_type *r) {
             db_delete_relation(r);
             db_fetch_tuple(c, v.data());
         }},
        {"Invalid relation specified",
         [&](CURSOR *c, CURSOR *, relation_type *r) {
             db_expand_relation(r, 1, "n"); // the record the cursor knew is gone
             db_fetch_tuple(c, v.data());
         }},
        {"Invalid relation specified", [&](CURSOR *, CURSOR *, auto) { db_declare_cursor(nullptr, nullptr); }},
    };
    for (const refusal &k : cases) {
        SCOPED_TRACE(k.message);
        // Cases move cursors and delete or replace the relation, so each one starts from an empty
        // state; the reset also disposes of the cursor the case before left behind.
        db_state.reset();
        relation_type *r = slots_0_and_2();
        CURSOR *c = db_declare_cursor(r, nullptr);
        // Only the address outlives the deletion. The test hands it to the calls and never reads
        // through it.
        CURSOR *gone = db_declare_cursor(r, nullptr);
        db_delete_cursor(gone);
        auto f = catch_fatal([&] { k.call(c, gone, r); });
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.printed, tessar("", k.message)); // cursor operations print no name
    }
}

} // namespace

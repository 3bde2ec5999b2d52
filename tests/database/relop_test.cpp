// Whole relations: projection and selection with their capacities,
// expansion of open and closed relations, deletion from every place in the
// list, and the file of save-and-delete.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "db_attr.h"
#include "db_relop.h"
#include "db_support.h"
#include "lerecord.h"
#include "runprog.h"
#include "tempdir.h"

using namespace orv;
using dbtest::catch_fatal;
using dbtest::ints;
using dbtest::make;
using dbtest::tessar;
namespace fs = std::filesystem;

namespace {

using RelationOps = dbtest::database;

// One character for each slot, in slot order: R for a used slot, Q for a free one.
std::string marks(const relation_type *r) { return std::string(r->tuple_index.begin(), r->tuple_index.end()); }

// The type codes as stored. A STRING shows as the byte of its width, so INTEGER, STRING 4, INTEGER
// reads "n\x04n".
std::string types(const relation_type *r) { return std::string(r->attr_type.begin(), r->attr_type.end()); }

// The INTEGER attribute `attr` of every tuple, in slot order.
std::vector<int> column(relation_type *r, unsigned attr) {
    // A retrieval fills in the whole tuple, not just the wanted attribute, so the list needs a
    // place for each attribute of the relation.
    std::vector<VALUE> v(r->no_attr);
    std::vector<std::vector<char>> texts;
    for (unsigned i = 0; i < r->no_attr; ++i) {
        // 101 bytes hold the longest STRING, 100, and its terminator. When the outer vector grows
        // it moves the inner ones, whose buffers stay where they are, so the pointers already put
        // in the value list remain valid.
        texts.emplace_back(101);
        if (r->attr_type[i] <= DB_STRING_MAX)
            v[i].Char = texts.back().data();
    }
    std::vector<int> out;
    // The search begins after the slot it is given: -1 starts it at slot 0, and passing back the
    // slot just found goes on to the next. It ends when -1 comes back.
    for (int s = db_retrieve_tuple(r, nullptr, v.data(), -1); s != -1; s = db_retrieve_tuple(r, nullptr, v.data(), s))
        out.push_back(v[attr].Int);
    return out;
}

std::size_t files_in_temp_folder() {
    std::string dir = pc::temp_folder_path();
    // The folder may not be there yet. Iterating over a missing directory would throw, so that
    // case counts as no files.
    if (dir.empty() || !fs::exists(dir))
        return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A relation of INTEGER, STRING 4 and INTEGER, capacity 5, with tuples
// (1, "txt", 100) in slot 1 and (3, "txt", 300) in slot 3.
relation_type *slots_1_and_3() {
    // Slots 0 to 3 are filled with (i, "txt", 100 * i) and slot 4 stays free. Deleting the tuples
    // whose first attribute is 0 or 2 then leaves the marks QRQRQ, with gaps before, between and
    // after the used slots, so a test can tell copied slots from packed ones.
    relation_type *r = make("in", "n\x04n", 5);
    std::vector<VALUE> v(3);
    char text[] = "txt";
    v[1].Char = text;
    for (int i = 0; i < 4; ++i) {
        v[0].Int = static_cast<std::int16_t>(i);
        v[2].Int = static_cast<std::int16_t>(100 * i);
        db_insert_tuple(r, v.data());
    }
    std::int16_t zero = 0;
    CONDITION *even = cond(0, DB_EQUAL, DB_INTEGER, &zero);
    std::int16_t two = 2;
    // The second condition is joined onto the first in place, so "even" itself now means 0 or 2
    // and the result need not be kept.
    db_or(even, cond(0, DB_EQUAL, DB_INTEGER, &two));
    // Starting at 0 deletes all the matching tuples; -1 would delete just the first.
    db_delete_tuple(r, even, 0);
    db_free_cond(even);
    return r;
}

TEST_F(RelationOps, ProjectionTakesTheChosenAttributesInInputOrder) {
    relation_type *in = slots_1_and_3();
    // The bytes are taken before the projection so that the input file can be compared with them
    // afterwards.
    std::string before = dbtest::file_bytes(in);
    // The order of this list is the order of the attributes in the result: the third input
    // attribute comes first, so column 0 holds 100 and 300 and column 1 holds 1 and 3.
    const unsigned char chosen[] = {2, 0};
    relation_type *p = db_project_relation(in, 2, chosen, DB_COMPRESS);
    // Compressing sets the capacity to the number of tuples taken, 2, and packs slots 1 and 3 of
    // the input into slots 0 and 1.
    EXPECT_EQ(p->max_tuples, 2u);
    EXPECT_EQ(types(p), "nn");
    EXPECT_STREQ(p->name, "(noname)");
    EXPECT_EQ(p->number, 1);
    EXPECT_EQ(marks(p), "RR");
    EXPECT_EQ(column(p, 0), (std::vector<int>{100, 300}));
    EXPECT_EQ(column(p, 1), (std::vector<int>{1, 3}));
    EXPECT_EQ(db_state.db_last_relation, p);
    // The input is as it was, with its file closed.
    EXPECT_EQ(dbtest::file_bytes(in), before);
    EXPECT_EQ(marks(in), "QRQRQ");
    EXPECT_EQ(in->f_hand, nullptr);
    // An attribute may be chosen more than once and is then stored once for each choice. The
    // offsets are 0, 4 and 4 + 2 = 6, and a tuple takes 10 bytes.
    const unsigned char text_and_first[] = {1, 0, 1};
    relation_type *q = db_project_relation(in, 3, text_and_first, DB_KEEP_CAPACITY);
    EXPECT_EQ(q->max_tuples, 5u);
    EXPECT_EQ(types(q), std::string("\x04n\x04"));
    EXPECT_EQ(q->attr_val_start, (std::vector<unsigned>{0, 4, 6}));
    EXPECT_EQ(marks(q), "RRQQQ");
    // The two tuples fill the first 20 bytes, 10 each, with the INTEGER between the two texts and
    // its low byte first.
    EXPECT_EQ(dbtest::file_bytes(q).substr(0, 20), std::string("txt\0\1\0txt\0txt\0\3\0txt\0", 20));
}

TEST_F(RelationOps, SelectionTakesTheMatchingTuplesIntoTheLowestSlots) {
    relation_type *in = slots_1_and_3();
    std::int16_t two = 2;
    // Only the tuple in slot 3 has a first attribute above 2. It moves to slot 0 of the result,
    // while the capacity of 5 is kept.
    CONDITION *above = cond(0, DB_MORE, DB_INTEGER, &two);
    relation_type *s = db_select_relation(in, above, DB_KEEP_CAPACITY);
    EXPECT_EQ(s->max_tuples, 5u);
    EXPECT_EQ(types(s), std::string("n\x04n"));
    EXPECT_EQ(marks(s), "RQQQQ");
    EXPECT_EQ(column(s, 2), (std::vector<int>{300}));
    // A null condition takes all the tuples, and the free slots of the input are still left out.
    relation_type *all = db_select_relation(in, nullptr, DB_COMPRESS);
    EXPECT_EQ(all->max_tuples, 2u);
    EXPECT_EQ(column(all, 0), (std::vector<int>{1, 3}));
    // A closed input is reopened from its trailer.
    db_close_relation(in);
    // The marks in memory are wiped on purpose: if the selection relied on them it would find no
    // tuple at all.
    in->tuple_index.assign(5, DB_FREE);
    relation_type *again = db_select_relation(in, above, DB_COMPRESS);
    EXPECT_EQ(again->max_tuples, 1u);
    EXPECT_EQ(column(again, 0), (std::vector<int>{3}));
    db_free_cond(above);
}

TEST_F(RelationOps, NothingTakenGivesAnEmptyRelationOfCapacityOne) {
    relation_type *empty = make("e", "nq", 3);
    const unsigned char second[] = {1};
    relation_type *p = db_project_relation(empty, 1, second, DB_COMPRESS);
    // No tuple is taken, yet the capacity is 1 and not 0, because creating a relation of capacity
    // 0 is refused.
    EXPECT_EQ(p->max_tuples, 1u);
    EXPECT_EQ(types(p), "q");
    EXPECT_EQ(marks(p), "Q");
    relation_type *s = db_select_relation(empty, nullptr, DB_COMPRESS);
    EXPECT_EQ(s->max_tuples, 1u);
    EXPECT_EQ(marks(s), "Q");
    relation_type *in = slots_1_and_3();
    // Above the largest first attribute, 3, so a filled input gives the same empty result as an
    // empty one.
    std::int16_t big = 1000;
    CONDITION *none = cond(0, DB_MORE, DB_INTEGER, &big);
    relation_type *n = db_select_relation(in, none, DB_COMPRESS);
    EXPECT_EQ(n->max_tuples, 1u);
    EXPECT_EQ(db_count_tuple(n, nullptr), 0);
    db_free_cond(none);
}

TEST_F(RelationOps, ExpansionKeepsNumberNameTuplesAndPlace) {
    // One relation before the input and one after it, so that both links around the expanded
    // relation can be checked.
    relation_type *a = make("a", "n", 1);
    relation_type *in = slots_1_and_3();
    relation_type *c = make("c", "n", 1);
    // The name is copied now because the old record cannot be used once the relation has been
    // expanded.
    std::string old_file = in->f_name;
    // DOUBLE and STRING 2 go after the existing attributes, whose offsets stay 0, 2 and 6. The new
    // ones start at 8 and 16, a tuple grows from 8 to 18 bytes, and 5 slots take 90.
    relation_type *x = db_expand_relation(in, 2, "q\x02");
    EXPECT_EQ(x->number, 1);
    EXPECT_STREQ(x->name, "in");
    EXPECT_EQ(types(x), std::string("n\x04nq\x02"));
    EXPECT_EQ(x->attr_val_start, (std::vector<unsigned>{0, 2, 6, 8, 16}));
    EXPECT_EQ(x->tuple_size, 18u);
    EXPECT_EQ(fs::file_size(x->f_name), 90u);
    EXPECT_FALSE(fs::exists(old_file));
    // Unlike a projection or selection, an expansion leaves the tuples in their slots, gaps
    // included, and keeps the capacity.
    EXPECT_EQ(marks(x), "QRQRQ");
    EXPECT_EQ(column(x, 2), (std::vector<int>{100, 300}));
    EXPECT_EQ(a->next_relation, x);
    EXPECT_EQ(x->prev_relation, a);
    EXPECT_EQ(x->next_relation, c);
    EXPECT_EQ(c->prev_relation, x);
    EXPECT_EQ(get_relation("in"), x);
    double d = 2.5;
    EXPECT_EQ(db_set_attr_in_tuple(x, 3, 3, &d), 3);
    // Cleared so that the 2.5 checked below can only have come from the relation. The search
    // starts after slot 2 and so reads slot 3.
    d = 0;
    EXPECT_EQ(db_get_attr(x, nullptr, 3, &d, 2), 3);
    EXPECT_EQ(d, 2.5);
    // The old record is gone: using it is refused without reading it.
    auto f = catch_fatal([&] { db_count_tuple(in, nullptr); });
    EXPECT_EQ(f.printed, tessar("db_how_many_tuple", "Invalid relation specified"));
    // The newest and the oldest relation keep their ends of the list.
    relation_type *cx = db_expand_relation(c, 1, "n");
    EXPECT_EQ(db_state.db_last_relation, cx);
    relation_type *ax = db_expand_relation(a, 1, "n");
    EXPECT_EQ(db_state.db_first_relation, ax);
    EXPECT_EQ(ax->next_relation, x);
    EXPECT_EQ(x->next_relation, cx);
}

TEST_F(RelationOps, ExpandingAClosedRelationKeepsItsTuples) {
    relation_type *in = slots_1_and_3();
    db_close_relation(in);
    in->tuple_index.assign(5, DB_FREE); // the marks that count are in the trailer
    relation_type *x = db_expand_relation(in, 1, "o");
    EXPECT_EQ(x->status, 1u);
    EXPECT_EQ(marks(x), "QRQRQ");
    EXPECT_EQ(column(x, 0), (std::vector<int>{1, 3}));
    // Just the new file is left; the one that was closed has been deleted.
    EXPECT_EQ(files_in_temp_folder(), 1u);
}

TEST_F(RelationOps, DeletionFromEveryPlaceInTheList) {
    // The only relation is both ends of the list, so deleting it must clear both pointers.
    relation_type *only = make("only", "n", 1);
    std::string file = only->f_name;
    EXPECT_EQ(db_delete_relation(only), 1);
    EXPECT_EQ(db_state.db_first_relation, nullptr);
    EXPECT_EQ(db_state.db_last_relation, nullptr);
    EXPECT_FALSE(fs::exists(file));
    relation_type *a = make("a", "n", 1);
    relation_type *b = make("b", "n", 1);
    relation_type *c = make("c", "n", 1);
    // Deleting the newest moves the end of the list back to b, and the next relation made must be
    // linked behind b.
    EXPECT_EQ(db_delete_relation(c), 1);
    EXPECT_EQ(get_relation("c"), nullptr);
    EXPECT_EQ(db_state.db_last_relation, b);
    relation_type *d = make("d", "n", 1);
    EXPECT_EQ(db_state.db_last_relation, d);
    EXPECT_EQ(b->next_relation, d);
    EXPECT_EQ(d->prev_relation, b);
    // Numbers are not given out again: the five relations made here got 0 to 4, although two were
    // deleted before this one was made.
    EXPECT_EQ(d->number, 4);
    // b now stands between a and d, so both neighbours have to be joined. Deleting a afterwards
    // moves the start of the list to d.
    db_delete_relation(b);
    EXPECT_EQ(a->next_relation, d);
    EXPECT_EQ(d->prev_relation, a);
    db_delete_relation(a);
    EXPECT_EQ(db_state.db_first_relation, d);
    EXPECT_EQ(d->prev_relation, nullptr);
    EXPECT_EQ(files_in_temp_folder(), 1u);
}

TEST_F(RelationOps, SaveAndDeleteWritesTheClosedFileAndItsSizes) {
    testsupport::scratch_dir dir;
    relation_type *in = slots_1_and_3(); // never closed: the marks are only in memory
    std::string file = in->f_name;
    std::string saved = (dir.path() / "saved.rel").string();
    EXPECT_EQ(db_save_and_delete_relation(in, saved.c_str()), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(db_state.db_first_relation, nullptr);
    std::string bytes = testsupport::read_file(saved);
    // 5 slots of 8 bytes, 5 marks, 3 offsets, 3 types, the descriptor,
    // then the capacity and the tuple size.
    ASSERT_EQ(bytes.size(), 40u + 5 + 6 + 3 + 159 + 4);
    // The marks follow the 40 bytes of slots, the offsets take 45 to 50, the types start at 51 and
    // the descriptor at 54.
    EXPECT_EQ(bytes.substr(40, 5), "QRQRQ");
    EXPECT_EQ(bytes.substr(51, 3), std::string("n\x04n"));
    EXPECT_EQ(bytes.substr(54 + 2, 4), std::string("VQZ\0", 4));
    EXPECT_EQ(bytes.substr(54 + 6, 3), std::string("in\0", 3));
    // Capacity 5 and tuple size 8, as 16-bit numbers with the low byte first.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x05\0\x08\0", 4));
    // Slot 1 starts at byte 8 and holds 1, "txt" with its zero, and 100, which is hexadecimal 64.
    EXPECT_EQ(bytes.substr(8, 8), std::string("\1\0txt\0\x64\0", 8));
}

TEST_F(RelationOps, Refusals) {
    testsupport::scratch_dir dir;
    // The folders on this path do not exist, so the save file cannot be opened.
    std::string unwritable = (dir.path() / "no" / "such" / "folder").string();
    struct refusal {
        const char *operation;
        const char *message;
        std::function<void(relation_type *)> call;
    };
    // The input has attributes 0 to 2, so 3 is the first number out of range. The valid 0 before
    // it shows that the whole list is checked.
    const unsigned char beyond[] = {0, 3};
    const unsigned char valid[] = {0, 2};
    // A projection on no attributes is reported under db_create_relation, since the empty type
    // list is refused only there. The other cases are refused under the name of the operation
    // called.
    const refusal cases[] = {
        {"db_project_relation", "Invalid compress code",
         [&](relation_type *r) { db_project_relation(r, 2, valid, 93); }},
        {"db_project_relation", "attribute number does not exist",
         [&](relation_type *r) { db_project_relation(r, 2, beyond, DB_COMPRESS); }},
        {"db_create_relation", "Insufficient memory to create relation",
         [&](relation_type *r) { db_project_relation(r, 0, beyond, DB_COMPRESS); }},
        {"db_select_relation", "Invalid compress code", [&](relation_type *r) { db_select_relation(r, nullptr, 93); }},
        {"db_select_relation", "Invalid compress code", [&](relation_type *r) { db_select_relation(r, nullptr, 0); }},
        {"db_expand_relation", "Invalid attribute type", [&](relation_type *r) { db_expand_relation(r, 2, "nm"); }},
        {"db_delete_relation", "Invalid relation specified",
         [&](relation_type *r) {
             // The first deletion is the valid one; the second finds the relation gone and has to
             // refuse it.
             db_delete_relation(r);
             db_delete_relation(r);
         }},
        {"db_save_and_delete_relation", "Unable to open save file.",
         [&](relation_type *r) { db_save_and_delete_relation(r, unwritable.c_str()); }},
        {"db_insert_tuple", "Invalid relation specified",
         [&](relation_type *r) {
             // The value itself is refused here: g is a valid relation, but its RELATION attribute
             // is given one that has been deleted.
             relation_type *g = make("g", "r", 1);
             VALUE v{};
             v.Relation = r;
             db_delete_relation(r);
             db_insert_tuple(g, &v);
         }},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.message);
        // Starting again from an empty state keeps the relations of one case out of the next.
        db_state.reset();
        relation_type *r = slots_1_and_3();
        std::size_t files = files_in_temp_folder();
        auto f = catch_fatal([&] { c.call(r); });
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.printed, tessar(c.operation, c.message));
        // The second added type is the bad one. The refusal must come without leaving a file
        // behind, so the count has to equal the one taken before the call.
        if (std::string(c.operation) == "db_expand_relation") {
            EXPECT_EQ(files_in_temp_folder(), files);
        }
    }
}

} // namespace

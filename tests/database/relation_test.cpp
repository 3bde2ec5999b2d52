// Relations and their files: numbers, names, offsets and sizes, the
// trailer written on close, refusals, the error text and the clean-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "db_support.h"
#include "lerecord.h"
#include "tempdir.h"

using namespace orv;
using dbtest::catch_fatal;
using dbtest::make;
using dbtest::tessar;
namespace fs = std::filesystem;

namespace {

using Relations = dbtest::database;

TEST_F(Relations, NumbersNamesAndTheNewestOfTwo) {
    relation_type *a = make("beams", "n", 1);
    relation_type *b = db_create_relation(1, "q", 1);
    // The name has 25 characters and only the first 20 are stored, so the relation is found under
    // the shortened name and not under the one it was given.
    relation_type *c = make("a_name_of_twenty_five_chr", "n", 1);
    relation_type *d = make("beams", "q", 1);
    EXPECT_EQ(a->number, 0);
    EXPECT_EQ(b->number, 1);
    EXPECT_EQ(c->number, 2);
    EXPECT_EQ(d->number, 3);
    EXPECT_STREQ(b->name, "(noname)");
    EXPECT_STREQ(c->name, "a_name_of_twenty_fiv");
    // Two relations may share a name. The lookup then gives the newest, here number 3 and not
    // number 0.
    EXPECT_EQ(get_relation("beams"), d);
    EXPECT_EQ(get_relation("a_name_of_twenty_fiv"), c);
    EXPECT_EQ(get_relation("a_name_of_twenty_five_chr"), nullptr);
    EXPECT_EQ(get_relation("Beams"), nullptr);
    EXPECT_EQ(db_state.db_first_relation, a);
    EXPECT_EQ(db_state.db_last_relation, d);
    EXPECT_EQ(a->next_relation, b);
    EXPECT_EQ(d->prev_relation, c);
}

TEST_F(Relations, OffsetsSizesAndTheFile) {
    relation_type *r = make("r", "nq\x14", 4);
    // INTEGER takes 2 bytes, DOUBLE 8 and STRING 20 its own 20, so the offsets are 0, 2 and 2 + 8
    // = 10, and a tuple takes 30 bytes.
    ASSERT_EQ(r->attr_val_start, (std::vector<unsigned>{0, 2, 10}));
    EXPECT_EQ(r->tuple_size, 30u);
    EXPECT_EQ(r->status, 1u);
    EXPECT_EQ(r->f_hand, nullptr);
    // The file has its full size from the start, 4 slots of 30 bytes, although no tuple has been
    // inserted.
    EXPECT_EQ(fs::file_size(r->f_name), 120u);
    EXPECT_EQ(fs::path(r->f_name).parent_path(), fs::path(pc::temp_folder_path()));
    EXPECT_EQ(fs::status(r->f_name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    struct width {
        char code;
        unsigned bytes;
    };
    // A code from 1 to 100 is a STRING and is its own width, while a letter has a fixed width;
    // both ends of the STRING range are tried.
    for (width w : {width{'n', 2}, {'o', 4}, {'p', 4}, {'q', 8}, {'r', 2}, {'s', 4}, {1, 1}, {100, 100}})
        EXPECT_EQ(db_attr_width(w.code), w.bytes) << int(w.code);
}

TEST_F(Relations, TrailerOnCloseInItsPlaceAndSize) {
    relation_type *r = make("trail", "nq\x14", 4);
    // The mark is set by hand, with no tuple inserted, so the trailer must repeat the marks in
    // memory: slot 1 used, the others free.
    r->tuple_index[1] = DB_USED;
    EXPECT_EQ(db_close_relation(r), 1);
    EXPECT_EQ(r->status, 0u);
    std::string f = dbtest::file_bytes(r);
    // 4 slots of 30 bytes, 4 marks, 3 offsets of 2 bytes, 3 type codes and the descriptor: 120 + 4
    // + 6 + 3 + 159 = 292.
    ASSERT_EQ(f.size(), 292u);
    EXPECT_EQ(f.substr(120, 4), "QRQQ");
    const auto *u = reinterpret_cast<const unsigned char *>(f.data());
    EXPECT_EQ(le::load_u16(u + 124), 0);
    EXPECT_EQ(le::load_u16(u + 126), 2);
    EXPECT_EQ(le::load_u16(u + 128), 10);
    EXPECT_EQ(f.substr(130, 3), std::string("nq\x14"));
    // The descriptor starts after slots, marks, offsets and types, at 120 + 4 + 6 + 3 = 133. Its
    // fields are packed, some at odd places such as 29 and 31, so they are loaded from bytes and
    // not through a struct.
    const unsigned char *desc = u + 133;
    EXPECT_EQ(le::load_i16(desc), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(desc + 2), 4), std::string("VQZ\0", 4));
    EXPECT_STREQ(reinterpret_cast<const char *>(desc + 6), "trail");
    EXPECT_EQ(le::load_u16(desc + 29), 3);
    EXPECT_EQ(le::load_u16(desc + 31), 4);
    EXPECT_EQ(le::load_u16(desc + 33), 30);
    EXPECT_STREQ(reinterpret_cast<const char *>(desc + 51), r->f_name.c_str());
    // Closing a closed relation succeeds and must not append a second trailer.
    EXPECT_EQ(db_close_relation(r), 1);
    EXPECT_EQ(dbtest::file_bytes(r).size(), 292u);
    // Reopening takes the marks back from the trailer.
    r->tuple_index.assign(4, DB_FREE);
    EXPECT_EQ(db_number_defined_tuples(r), 1u);
    EXPECT_EQ(r->status, 1u);
    EXPECT_EQ(r->tuple_index[1], DB_USED);
}

TEST_F(Relations, RefusedCreations) {
    struct refusal {
        std::string types;
        unsigned capacity;
        const char *message;
    };
    // The first type is built with a count because a plain literal holding only a zero byte would
    // arrive as an empty string, which is refused with another message. "nt" shows that codes
    // after the first are checked too, and 32769 is one above the highest capacity.
    const refusal cases[] = {
        {std::string(1, '\0'), 2, "Invalid attribute type"},
        {"\x65", 2, "Invalid attribute type"}, // 101
        {"m", 2, "Invalid attribute type"},
        {"nt", 2, "Invalid attribute type"},
        {"n", 0, "Insufficient memory to create relation"},
        {"", 3, "Insufficient memory to create relation"},
        {"n", 32769, "Too many tuples for a relation"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.message);
        auto f = catch_fatal([&] { make("x", c.types, c.capacity); });
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.printed, tessar("db_create_relation", c.message));
    }
    EXPECT_EQ(db_malloc(0), nullptr);
}

TEST_F(Relations, ErrorNamesTheOperationUnderWay) {
    struct named {
        int code;
        const char *name;
    };
    const named names[] = {{1, "db_save_database"},  {2, "db_load_database"},   {21, "db_create_relation"},
                           {24, "db_project_relation"}, {25, "db_select_relation"}, {26, "db_delete_relation"},
                           {27, "db_save_and_delete_relation"}, {28, "db_join_relation"},
                           {29, "db_expand_relation"}, {51, "db_insert_tuple"}, {52, "db_retrieve_tuple"},
                           {53, "db_delete_tuple"}, {54, "db_how_many_tuple"}, {81, "db_get_attr"},
                           {82, "db_set_attr"}, {83, "db_set_attr_in_tuple"}, {84, "db_increment_attr"},
                           {85, "db_multiply_attr"}, {86, "db_get_max_attr"}, {111, "cond"}, {112, "or"},
                           {113, "and"}, {114, "db_free_cond"}, {151, ""}, {0, ""}};
    for (const named &n : names) {
        auto f = catch_fatal([&] {
            // The error text takes its operation from this code, so setting it is enough to choose
            // the name. The codes 151 and 0 give an empty one.
            db_state.db_function = n.code;
            db_error("msg");
        });
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.printed, tessar(n.name, "msg")) << n.code;
    }
    relation_type bad;
    // One wrong character in the identification is enough for a refusal. The null value list shows
    // that the relation is checked before the values are read.
    bad.ident[0] = 'S';
    auto f = catch_fatal([&] { db_insert_tuple(&bad, nullptr); });
    EXPECT_EQ(f.printed, tessar("db_insert_tuple", "Invalid relation specified"));
}

TEST_F(Relations, CleanUpDeletesEveryFileAndKeepsTheRecords) {
    relation_type *a = make("a", "n", 2);
    relation_type *b = make("b", "n", 2);
    db_clean_up();
    EXPECT_FALSE(fs::exists(a->f_name));
    EXPECT_FALSE(fs::exists(b->f_name));
    EXPECT_EQ(get_relation("a"), a);
    EXPECT_TRUE(fs::is_empty(pc::temp_folder_path()));
}

} // namespace

// Database files: the layout and offsets of a saved database, round trips
// that keep numbers, names, tuples and REL_NAME links, and files that are
// truncated, altered or made up, which are refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "db_dbfile.h"
#include "db_relop.h"
#include "db_support.h"
#include "interp_support.h"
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

using DatabaseFiles = dbtest::database;

std::size_t files_in_temp_folder() {
    std::string dir = pc::temp_folder_path();
    if (dir.empty() || !fs::exists(dir))
        return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

std::string base_name(const relation_type *r) { return fs::path(r->f_name).filename().string(); }

std::vector<relation_type *> list() {
    std::vector<relation_type *> out;
    for (relation_type *r = db_state.db_first_relation; r != nullptr; r = r->next_relation)
        out.push_back(r);
    return out;
}

// Every tuple of `r`, each attribute as text.
std::vector<std::string> rows(relation_type *r) {
    std::vector<VALUE> v(r->no_attr);
    std::vector<std::vector<char>> texts(r->no_attr, std::vector<char>(101));
    // A text's type is its length, so types up to DB_STRING_MAX need a buffer to be fetched into;
    // the other kinds arrive in the value itself.
    for (unsigned i = 0; i < r->no_attr; ++i)
        if (r->attr_type[i] <= DB_STRING_MAX)
            v[i].Char = texts[i].data();
    std::vector<std::string> out;
    for (int s = db_retrieve_tuple(r, nullptr, v.data(), -1); s != -1; s = db_retrieve_tuple(r, nullptr, v.data(), s)) {
        // The slot goes into the text too, so a tuple that came back in another slot fails the
        // comparison. Slot 1 with -2, "two-22" and 0.5 gives "1: -2 two-22 0.500000".
        std::string row = std::to_string(s) + ":";
        for (unsigned i = 0; i < r->no_attr; ++i) {
            switch (r->attr_type[i]) {
            case DB_INTEGER: row += " " + std::to_string(v[i].Int); break;
            case DB_LONG: row += " " + std::to_string(v[i].Long); break;
            case DB_FLOAT: row += " " + std::to_string(v[i].Float); break;
            case DB_DOUBLE: row += " " + std::to_string(v[i].Double); break;
            case DB_REL_NAME: row += v[i].Relation != nullptr ? std::string(" ->") + v[i].Relation->name : " ->none"; break;
            case DB_ARRAY: row += " array"; break;
            default: row += std::string(" ") + v[i].Char;
            }
        }
        out.push_back(row);
    }
    return out;
}

// Three relations whose closed files are 300, 292 and 172 bytes long.
struct three_relations {
    // A closed file holds the tuples, one mark per slot, three bytes per attribute and a
    // descriptor of 159 bytes. For the first relation that is 46 * 2 + 46 + 3 + 159 = 300, for the
    // second 4 * 30 + 4 + 9 + 159 = 292, for the third 2 * 4 + 2 + 3 + 159 = 172.
    relation_type *a = make("first", "n", 46);
    relation_type *b = make("second", "nq\x14", 4);
    relation_type *c = make("third", "o", 2);
};

TEST_F(DatabaseFiles, TheLayoutOfThreeRelations) {
    testsupport::scratch_dir dir;
    three_relations t;
    std::vector<VALUE> v(3); // an INTEGER, a DOUBLE and a null text
    v[0].Int = 5;
    db_insert_tuple(t.b, v.data());
    std::string path = (dir.path() / "three.db").string();
    EXPECT_EQ(db_save_database(t.b, path.c_str()), 0);
    for (relation_type *r : {t.a, t.b, t.c})
        EXPECT_EQ(r->status, 0u);
    std::string bytes = testsupport::read_file(path);
    const auto *u = reinterpret_cast<const unsigned char *>(bytes.data());
    ASSERT_GE(bytes.size(), 768u);
    // The first four bytes hold the position of the index, low byte first: 4 + 300 + 292 + 172 =
    // 768.
    EXPECT_EQ(le::load_i32(u), 768);
    EXPECT_EQ(bytes.substr(4, 300), dbtest::file_bytes(t.a));
    EXPECT_EQ(bytes.substr(304, 292), dbtest::file_bytes(t.b));
    EXPECT_EQ(bytes.substr(596, 172), dbtest::file_bytes(t.c));
    // The index is text: the number of relations and the main relation's number, then name, offset
    // and size for each in list order.
    EXPECT_EQ(bytes.substr(768), "3 1\n" + base_name(t.a) + " 4 300\n" + base_name(t.b) + " 304 292\n" +
                                     base_name(t.c) + " 596 172\n");
    // The next operation reloads the marks.
    EXPECT_EQ(db_count_tuple(t.b, nullptr), 1);
    EXPECT_EQ(t.b->status, 1u);
}

TEST_F(DatabaseFiles, ARoundTripKeepsNumbersNamesTuplesAndLinks) {
    testsupport::scratch_dir dir;
    relation_type *a = make("alpha", "n\x06p", 3);
    relation_type *gap = make("gap", "n", 1);
    relation_type *c = make("gamma", "o", 1);
    relation_type *b = make("beta", "rqr", 2);
    db_delete_relation(gap); // numbers 0, 2 and 3 remain
    {
        std::vector<VALUE> v(3);
        char one[] = "one", two[] = "two-22";
        v[0].Int = 1;
        v[1].Char = one;
        v[2].Float = 0.5f;
        db_insert_tuple(a, v.data());
        v[0].Int = -2;
        v[1].Char = two;
        db_insert_tuple(a, v.data());
        db_delete_tuple(a, nullptr, -1); // slot 0 free
        v[0].Long = 123456;
        db_insert_tuple(c, v.data());
        v[0].Relation = a;
        v[1].Double = 1.5;
        v[2].Relation = c;
        db_insert_tuple(b, v.data());
        v[0].Relation = c;
        v[2].Relation = b;
        db_insert_tuple(b, v.data());
    }
    const std::vector<std::string> expect_a = {"1: -2 two-22 0.500000"};
    const std::vector<std::string> expect_b = {"0: ->alpha 1.500000 ->gamma", "1: ->gamma 1.500000 ->beta"};
    ASSERT_EQ(rows(a), expect_a);
    ASSERT_EQ(rows(b), expect_b);
    std::string path = (dir.path() / "round.db").string();
    db_save_database(b, path.c_str());
    std::string saved = testsupport::read_file(path);

    // A new run: one relation exists already, numbered 0 as alpha was.
    db_state.reset();
    // The reset starts the numbering again, so this relation gets 0 and collides with alpha's
    // number. Its attribute takes links, which lets the test try both directions: linking to a
    // loaded relation and being linked to.
    relation_type *before = make("before", "r", 2);
    relation_type *main = db_load_database(path.c_str());
    std::vector<relation_type *> loaded = list();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(main, loaded[2]);
    EXPECT_STREQ(loaded[0]->name, "alpha");
    EXPECT_STREQ(loaded[1]->name, "gamma");
    EXPECT_STREQ(loaded[2]->name, "beta");
    EXPECT_EQ(loaded[0]->number, 0);
    EXPECT_EQ(loaded[1]->number, 2);
    EXPECT_EQ(loaded[2]->number, 3);
    for (relation_type *r : loaded) {
        EXPECT_EQ(r->status, 1u);
        EXPECT_EQ(fs::path(r->f_name).parent_path(), fs::path(pc::temp_folder_path()));
    }
    EXPECT_EQ(loaded[0]->max_tuples, 3u);
    // Slot 0 was freed and slot 2 never filled, so R stands for a used slot and Q for a free one.
    // Loading keeps tuples in their slots and does not close the gap.
    EXPECT_EQ(std::string(loaded[0]->tuple_index.begin(), loaded[0]->tuple_index.end()), "QRQ");
    EXPECT_EQ(rows(loaded[0]), expect_a);
    EXPECT_EQ(rows(loaded[1]), (std::vector<std::string>{"0: 123456"}));
    EXPECT_EQ(rows(main), expect_b);
    // Relations made now are numbered above every loaded one.
    relation_type *fresh = make("fresh", "n", 1);
    EXPECT_EQ(fresh->number, 4);
    EXPECT_EQ(db_state.db_last_relation, fresh);
    EXPECT_EQ(get_relation("before"), nullptr);
    // The relation from before the loading is out of the list but usable;
    // its number now belongs to alpha, so it cannot be linked to.
    VALUE v{};
    v.Relation = loaded[0];
    EXPECT_EQ(db_insert_tuple(before, &v), 0);
    v.Relation = before;
    auto f = catch_fatal([&] { db_insert_tuple(before, &v); });
    EXPECT_EQ(f.printed, tessar("db_insert_tuple", "Invalid relation specified"));
    // Nor can it be the main relation of a database file, which would not
    // load again.
    f = catch_fatal([&] { db_save_database(before, (dir.path() / "before.db").c_str()); });
    EXPECT_EQ(f.printed, tessar("db_save_database", "Invalid relation specified"));
    EXPECT_FALSE(fs::exists(dir.path() / "before.db"));
    // Expanding and deleting it leave the list alone.
    relation_type *wider = db_expand_relation(before, 1, "n");
    // The old pointer is not used after the expansion, which replaces the record. The added
    // INTEGER reads 0 in the existing tuple.
    EXPECT_EQ(rows(wider), (std::vector<std::string>{"0: ->alpha 0"}));
    EXPECT_EQ(db_delete_relation(wider), 1);
    EXPECT_EQ(list(), (std::vector<relation_type *>{loaded[0], loaded[1], loaded[2], fresh}));
    // Saving what was loaded gives the same relations again.
    std::string again = (dir.path() / "again.db").string();
    db_delete_relation(fresh);
    db_save_database(main, again.c_str());
    std::string resaved = testsupport::read_file(again);
    EXPECT_EQ(resaved.size(), saved.size());
    EXPECT_EQ(resaved.substr(0, 4), saved.substr(0, 4));
}

// A database file made from three relations, with tuples in each, and the
// bytes it holds.
struct saved_database {
    testsupport::scratch_dir dir;
    // Members are initialized in order of declaration, so dir has to stay above path.
    std::string path = (dir.path() / "base.db").string();
    std::string bytes;

    // Leaves no relation behind: after the bytes are read the state is reset, so whoever loads
    // them starts from an empty list. The second relation is the main one and its two tuples link
    // to the third and the first, so links run both forward and backward in the file.
    saved_database() {
        relation_type *a = make("first", "n", 3);
        relation_type *b = make("second", "nq\x05r", 2);
        relation_type *c = make("third", "o", 1);
        std::vector<VALUE> v(4);
        char text[] = "hello";
        v[0].Int = 7;
        v[1].Double = 0.25;
        v[2].Char = text;
        v[3].Relation = c;
        db_insert_tuple(a, v.data());
        db_insert_tuple(b, v.data());
        v[3].Relation = a;
        db_insert_tuple(b, v.data());
        v[0].Long = 99;
        db_insert_tuple(c, v.data());
        db_save_database(b, path.c_str());
        bytes = testsupport::read_file(path);
        db_state.reset();
    }
    // Byte offsets within the file: relation i's copy, and its descriptor.
    static constexpr std::size_t first_at = 4, first_size = 6 + 3 + 3 + 159;
    // The parts are tuples, marks, attribute entries and descriptor. The second relation has two
    // tuples of 2 + 8 + 5 + 2 = 17 bytes, so 34 + 2 + 12 + 159 = 207. The copies then start at 4,
    // 175 and 382, and the index at 549. Some cases search for these numbers as text, so changing
    // a relation above means changing them too.
    static constexpr std::size_t second_at = first_at + first_size, second_size = 34 + 2 + 12 + 159;
    static constexpr std::size_t third_at = second_at + second_size, third_size = 4 + 1 + 3 + 159;
    static constexpr std::size_t index_at = third_at + third_size;
    static std::size_t descriptor(std::size_t at, std::size_t size) { return at + size - 159; }
};

// What loading `bytes` did: the message ("" when it loaded) and whether it
// left the relation list and the temporary folder as they were.
struct load_result {
    int status = 0;
    std::string printed;
    bool untouched = true;
};

load_result load(const std::string &path, const std::string &bytes) {
    {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Both are taken before the load so that a refused one can be checked for traces. The list is
    // judged by its first pointer alone. A successful load changes it, so untouched has meaning
    // just for a refusal.
    relation_type *first = db_state.db_first_relation;
    std::size_t files = files_in_temp_folder();
    static testsupport::scratch_dir dir; // one folder for every fatal end caught
    interp::outcome o = interp::run_in(dir, [&] {
        db_load_database(path.c_str());
        return 0;
    });
    load_result r;
    r.status = o.status;
    r.printed = o.status != 0 ? o.printed : "";
    r.untouched = db_state.db_first_relation == first && files_in_temp_folder() == files;
    return r;
}

TEST_F(DatabaseFiles, InconsistentFilesAreRefusedWhole) {
    saved_database db;
    // "3 1", then three names of 10 characters with offsets and sizes.
    ASSERT_EQ(db.bytes.size(), db.index_at + 4 + 3 * 11 + (1 + 3) + (3 + 3) + (3 + 3) + 3 * 2);
    const std::string invalid = "Invalid database file";
    using S = saved_database;
    struct alteration {
        const char *what;
        std::function<void(std::string &)> change;
        std::string message;
    };
    // Numbers are stored low byte first. Only two bytes are written; that does for the four-byte
    // index position because the file is shorter than 65536 bytes and the upper two bytes are
    // zero.
    auto put16 = [](std::string &b, std::size_t at, int v) {
        b[at] = static_cast<char>(v & 0xff);
        b[at + 1] = static_cast<char>((v >> 8) & 0xff);
    };
    auto index_line = [](std::string &b, std::size_t line) -> std::size_t {
        std::size_t at = S::index_at;
        for (std::size_t i = 0; i < line; ++i)
            at = b.find('\n', at) + 1;
        return at;
    };
    // Offsets into the second copy: 34 bytes of tuples and 2 marks, then four two-byte attribute
    // offsets, then four one-byte types. So 34 + 2 + 2 is the offset of the DOUBLE and 34 + 2 + 8
    // + 1 its type. In a descriptor the number is at 0, the name at 6, the attribute count at 29,
    // the capacity at 31 and the tuple size at 33.
    const alteration cases[] = {
        {"empty", [](std::string &b) { b.clear(); }, invalid},
        {"index inside the position", [&](std::string &b) { put16(b, 0, 3); }, invalid},
        {"index beyond the end", [&](std::string &b) { put16(b, 0, static_cast<int>(b.size()) + 1); }, invalid},
        {"index at the end", [&](std::string &b) { b.resize(S::index_at); }, invalid},
        {"one relation more", [&](std::string &b) { b[S::index_at] = '4'; }, invalid},
        {"one relation fewer", [&](std::string &b) { b[S::index_at] = '2'; }, invalid},
        {"a negative count", [&](std::string &b) { b.replace(S::index_at, 1, "-3"); }, invalid},
        {"a byte after the index", [](std::string &b) { b += "\n"; }, invalid},
        {"a blank doubled", [&](std::string &b) { b.insert(S::index_at + 1, " "); }, invalid},
        {"an offset moved",
         [&](std::string &b) {
             std::size_t at = b.find(" 175 ", index_line(b, 2));
             b.replace(at, 5, " 176 ");
         },
         invalid},
        {"a size grown",
         [&](std::string &b) {
             // The first copy would then end at 4 + 172 = 176, one byte into the second, which the
             // index still puts at 175.
             std::size_t at = b.find(" 171\n", index_line(b, 1));
             b.replace(at, 5, " 172\n");
         },
         invalid},
        {"a name of 13 characters", [&](std::string &b) { b.insert(index_line(b, 1), "abc"); }, invalid},
        {"no main relation", [&](std::string &b) { b[S::index_at + 2] = '7'; }, "main relation could not be identified"},
        {"a mark that is none", [&](std::string &b) { b[S::first_at + 6] = 'X'; }, invalid},
        {"an attribute offset", [&](std::string &b) { put16(b, S::second_at + 34 + 2 + 2, 3); }, invalid},
        {"a type that is none", [&](std::string &b) { b[S::second_at + 34 + 2 + 8 + 1] = 'm'; }, invalid},
        {"a type of another width", [&](std::string &b) { b[S::second_at + 34 + 2 + 8 + 1] = 'o'; }, invalid},
        {"the tag", [&](std::string &b) { b[S::descriptor(S::third_at, S::third_size) + 3] = 'X'; }, invalid},
        {"a name without its end",
         [&](std::string &b) { b.replace(S::descriptor(S::first_at, S::first_size) + 6, 21, std::string(21, 'n')); },
         invalid},
        {"the attribute count", [&](std::string &b) { put16(b, S::descriptor(S::first_at, S::first_size) + 29, 2); },
         invalid},
        {"the capacity", [&](std::string &b) { put16(b, S::descriptor(S::first_at, S::first_size) + 31, 4); },
         invalid},
        {"the tuple size", [&](std::string &b) { put16(b, S::descriptor(S::third_at, S::third_size) + 33, 2); },
         invalid},
        {"no capacity and no attributes",
         [&](std::string &b) {
             // With both at zero the parts add up to the 159 bytes of the descriptor, against the
             // 171 in the index.
             put16(b, S::descriptor(S::first_at, S::first_size) + 29, 0);
             put16(b, S::descriptor(S::first_at, S::first_size) + 31, 0);
         },
         invalid},
        {"two relations of one number",
         [&](std::string &b) { put16(b, S::descriptor(S::third_at, S::third_size), 1); }, invalid},
    };
    // The relations of a run that loading must leave as they are.
    relation_type *kept = make("kept", "n", 1);
    for (const alteration &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = db.bytes;
        c.change(bytes);
        load_result r = load(db.path, bytes);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.printed, tessar("db_load_database", c.message));
        EXPECT_TRUE(r.untouched);
    }
    // After the refusals the list is still the one from before them; the load below replaces it
    // and kept drops out.
    EXPECT_EQ(list(), std::vector<relation_type *>{kept});
    // The unaltered file loads.
    load_result r = load(db.path, db.bytes);
    EXPECT_EQ(r.printed, "");
    std::vector<relation_type *> loaded = list();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(rows(loaded[1]), (std::vector<std::string>{"0: 7 0.250000 hello ->third", "1: 7 0.250000 hello ->first"}));
    for (const char *missing : {"no-such.db", "."}) {
        auto f = catch_fatal([&] { db_load_database((db.dir.path() / missing).c_str()); });
        EXPECT_EQ(f.printed, tessar("db_load_database", "Unable to open database file"));
    }
    testsupport::scratch_dir out;
    auto f = catch_fatal([&] { db_save_database(loaded[0], (out.path() / "no" / "x.db").c_str()); });
    EXPECT_EQ(f.printed, tessar("db_save_database", "Unable to create database file"));
}

// A load that succeeded gave relations every operation can use.
void use_all_loaded() {
    // A bad length, offset or link that got through the loading would show up in these reads, so
    // the rows are built even though nothing compares them. list() copies the pointers before the
    // loop begins.
    for (relation_type *r : list()) {
        EXPECT_EQ(db_check_valid_relation(r), 1);
        rows(r);
        db_count_tuple(r, nullptr);
        db_close_relation(r);
    }
}

TEST_F(DatabaseFiles, EveryTruncationIsRefused) {
    saved_database db;
    // The lengths run from 0 to one byte short of the whole, so they cut the index position, each
    // copy and the index in turn. Even losing the last newline is refused.
    for (std::size_t n = 0; n < db.bytes.size(); ++n) {
        load_result r = load(db.path, db.bytes.substr(0, n));
        ASSERT_EQ(r.printed, tessar("db_load_database", "Invalid database file")) << n;
        ASSERT_EQ(r.status, 1);
        ASSERT_TRUE(r.untouched) << n;
    }
}

TEST_F(DatabaseFiles, EveryAlteredByteLoadsSoundlyOrIsRefused) {
    saved_database db;
    const std::string invalid = tessar("db_load_database", "Invalid database file");
    const std::string no_main = tessar("db_load_database", "main relation could not be identified");
    std::size_t refused = 0, loaded = 0;
    for (std::size_t at = 0; at < db.bytes.size(); ++at) {
        // 0x01 gives a close neighbour, such as '2' for '3', and 0xff inverts all eight bits. A
        // changed digit thus stays plausible once and becomes no digit once.
        for (unsigned char flip : {0x01, 0xff}) {
            std::string bytes = db.bytes;
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            load_result r = load(db.path, bytes);
            // Either outcome is accepted, as a changed byte in a tuple's number is still valid
            // data. What counts is that loaded relations work and a refusal leaves nothing behind.
            if (r.status == 0) {
                ++loaded;
                use_all_loaded();
            } else {
                ++refused;
                ASSERT_TRUE(r.printed == invalid || r.printed == no_main) << at << ": " << r.printed;
                ASSERT_TRUE(r.untouched) << at;
            }
            db_state.reset();
        }
    }
    // Guards the test itself: if one of the two outcomes never happened, its branch above would
    // not have run.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(loaded, 0u);
}

TEST_F(DatabaseFiles, MadeUpFilesAreRefusedOrLoadSoundly) {
    saved_database db;
    // The fixed seed makes each run produce the same files, so the round number in a failure is
    // enough to repeat it.
    std::mt19937 rng(20261226);
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            // Even rounds are random bytes, from 0 to 599 of them. In every other one of these, if
            // there is room, the real index position, 549, is put in front; it lies inside the
            // file only when the length is above 549.
            bytes.resize(rng() % 600);
            for (char &c : bytes)
                c = static_cast<char>(rng());
            if (bytes.size() >= 4 && round % 4 == 0)
                bytes.replace(0, 4, db.bytes.substr(0, 4)); // an index position that may fit
        } else {
            // The relations kept, the index made up of likely pieces.
            bytes = db.bytes.substr(0, saved_database::index_at);
            // Real offsets and sizes are mixed with a negative number and 2147483648, one more
            // than a signed 32-bit number can hold, in random order and up to 39 pieces at a time.
            const char *pieces[] = {"3", "1", "0", " ", "\n", "4", "175", "171", "-1", "rel.x", "2147483648", "382"};
            for (int k = rng() % 40; k > 0; --k)
                bytes += pieces[rng() % std::size(pieces)];
        }
        load_result r = load(db.path, bytes);
        if (r.status == 0)
            use_all_loaded();
        else
            ASSERT_TRUE(r.untouched) << round;
        db_state.reset();
    }
}

} // namespace

// The DBMS statement in-process on rule bases compiled by vlx: retrieval
// into variables of every type, conditions, the no-match case, the
// description file read once, the start-up relations, every fatal end, and
// the description reader under random input.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "db_support.h"
#include "dbms.h"
#include "interp.h"
#include "results.h"
#include "interp_support.h"
#include "tempdir.h"

using namespace orv;
namespace fs = std::filesystem;
using testsupport::scratch_dir;

namespace {

// The text gives the number of relations, then for each its name, its attribute count and that
// many pairs of type number and attribute name. The pairs stand in the order of the relation's own
// attributes, because a described attribute is matched to the relation by position.
const char *const parts_description = "1\nparts 5\n3 COUNT\n4 WEIGHT\n5 LABEL\n3 SERIAL\n4 RATIO\n";

// "parts": COUNT INTEGER, WEIGHT DOUBLE, LABEL STRING 12, SERIAL LONG,
// RATIO FLOAT, with four tuples.
relation_type *make_parts() {
    // In attribute order: a letter stands for each numeric type, while a plain number is the
    // length of a STRING, here 12.
    const char types[] = {'n', 'q', 12, 'o', 'p'};
    relation_type *r = db_create_rel("parts", 5, types, 2);
    struct row {
        int count;
        double weight;
        const char *label;
        int serial;
        float ratio;
    };
    // The values and their order carry the tests. COUNT 4 comes first and is what a statement
    // without conditions gets. Only "washer" has COUNT over 5 and WEIGHT under 5.0, since
    // "bracket" weighs 10.0. Two tuples share "bolt", so a second condition is needed to reach the
    // one with -1. The serials 70000 and 123456 do not fit in 16 bits.
    const row rows[] = {{4, 2.5, "bolt", 70000, 0.5f}, {12, 0.75, "washer", -3, 1.25f},
                        {7, 10.0, "bracket", 123456, 2.0f}, {-1, 3.5, "bolt", 9, 0.25f}};
    for (const row &p : rows) {
        std::vector<VALUE> v(5);
        // A writable copy, because the literal is const. The pointer put into the tuple ends with
        // this iteration, so the insert has to happen inside it.
        std::string label = p.label;
        v[0].Int = static_cast<std::int16_t>(p.count);
        v[1].Double = p.weight;
        v[2].Char = label.data();
        v[3].Long = p.serial;
        v[4].Float = p.ratio;
        db_insert_tuple(r, v.data());
    }
    return r;
}

// Declarations of the variables the statements fill.
const char *const declarations =
    "TITLE PARTS\nINTEGER COUNT\nDOUBLE WEIGHT\nSTRING LABEL\nDOUBLE SERIAL\nINTEGER RATIO\nINTEGER OTHER\nBOOLEAN DONE\n"
    "SET OTHER = 3\nGOAL DONE\n";

// Compiles a rule base whose rule 0 is `rule`, writes `description` as
// "orvinf.db" (none when null) and runs rule 0.
interp::outcome run_statement(const scratch_dir &dir, const std::string &rule, const char *description) {
    // The relation must exist before this call, or the start-up hook must make it. A null
    // description only skips the writing, so a file from an earlier call in the same folder would
    // stay. A newly written description is read only if dbms_state has not been filled by an
    // earlier statement.
    std::string note;
    std::string source = std::string(declarations) + rule + "\nEND\n";
    // A failed compile is reported with its note but does not stop the helper, so the checks after
    // it can fail as well.
    EXPECT_TRUE(interp::load_source(dir, source, note)) << note;
    if (description != nullptr)
        dir.write("orvinf.db", description);
    return interp::run_rule(dir, 0);
}

class Dbms : public dbtest::database {
protected:
    // The engine is reset before the base class takes down the database, the same order as the
    // clean-up in the loop over the failures.
    void TearDown() override {
        interp::reset_engine();
        dbtest::database::TearDown();
    }
};

TEST_F(Dbms, RetrievesTheFirstMatchIntoEveryType) {
    make_parts();
    scratch_dir dir;
    // Tuple 1 fails on COUNT 4, tuple 2 passes with 12 and 0.75, tuple 3 fails on WEIGHT 10.0 and
    // tuple 4 on COUNT -1. With a single match the result does not depend on the scan order.
    auto o = run_statement(dir,
                           "RULE GET IF DBMS(parts; COUNT > 5, WEIGHT < 5.0; COUNT, WEIGHT, LABEL, SERIAL, RATIO, "
                           "OTHER) THEN DONE",
                           parts_description);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(interp::var("COUNT").info.intnum.value, 12);
    EXPECT_EQ(interp::var("COUNT").info.intnum.conf, 100);
    EXPECT_EQ(interp::var("WEIGHT").info.doublenum.value, 0.75);
    EXPECT_EQ(interp::var("LABEL").info.single.value, "washer");
    EXPECT_EQ(interp::var("LABEL").info.single.conf, 100);
    // By the relation's real types: a LONG into a DOUBLE, a FLOAT into an
    // INTEGER (truncated).
    EXPECT_EQ(interp::var("SERIAL").info.doublenum.value, -3.0);
    EXPECT_EQ(interp::var("RATIO").info.intnum.value, 1);
    for (const char *v : {"COUNT", "WEIGHT", "LABEL", "SERIAL", "RATIO"}) {
        EXPECT_TRUE(interp::var(v).defined) << v;
        EXPECT_EQ(interp::var(v).explain_flag, -1) << v;
    }
    // Named like no attribute: kept as it was.
    EXPECT_EQ(interp::var("OTHER").info.intnum.value, 3);
    // A variable the statement did not fill also shows -1 here, so this flag does not tell
    // retrieved variables from the others.
    EXPECT_EQ(interp::var("OTHER").explain_flag, -1);
    // The statement stands in the IF part, so a successful retrieval counts as a true condition
    // and the THEN part sets DONE.
    EXPECT_EQ(o.result, EXEC_RULE_ENDED);
    EXPECT_TRUE(interp::var("DONE").defined);
}

TEST_F(Dbms, NoConditionTakesTheLowestSlotAndATextConditionSelects) {
    make_parts();
    scratch_dir dir;
    auto o = run_statement(dir, "RULE GET IF DBMS(parts; ; COUNT, LABEL) THEN DONE", parts_description);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(interp::var("COUNT").info.intnum.value, 4);
    EXPECT_EQ(interp::var("LABEL").info.single.value, "bolt");
    // Both resets prepare a second run inside one test: the engine drops the variables of the
    // first, and dbms_state forgets the description so that it is read again. The relation stays,
    // since db_state is not touched.
    interp::reset_engine();
    dbms_state.reset();
    // Two tuples are labelled "bolt". The first has COUNT 4 and fails the second condition, which
    // leaves the fourth with -1.
    o = run_statement(dir, "RULE GET IF DBMS(parts; LABEL IS bolt, COUNT < 0; COUNT) THEN DONE", parts_description);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(interp::var("COUNT").info.intnum.value, -1);
}

TEST_F(Dbms, NoMatchSetsNothing) {
    make_parts();
    scratch_dir dir;
    // Each condition alone matches a tuple, together none.
    auto o = run_statement(dir, "RULE GET IF DBMS(parts; COUNT == 4, LABEL IS washer; COUNT, LABEL) THEN DONE",
                           parts_description);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_FALSE(interp::var("COUNT").defined);
    EXPECT_FALSE(interp::var("LABEL").defined);
    EXPECT_EQ(ri_state.opstack_pos, 0); // every argument was taken
}

TEST_F(Dbms, DescriptionReadOnceAndStartUpRelationsOnlyWhenNoneExists) {
    // Static so that the lambda can count without a capture. The separate assignment clears it
    // when the test is repeated in one process, as the initializer runs only once.
    static int made = 0;
    made = 0;
    dbms_state.load_databases = [] {
        ++made;
        make_parts();
    };
    scratch_dir dir;
    auto o = run_statement(dir, "RULE GET IF DBMS(parts; ; COUNT) THEN DONE", parts_description);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dbms_state.nrel, 1);
    // The second statement of the run reads no file: a broken one now is
    // not seen.
    dir.write("orvinf.db", "0");
    // Run directly, because run_statement would write a good description over the broken one. A
    // first line of 0 is refused when it is read, so status 0 shows that the file was not opened
    // again.
    o = interp::run_rule(dir, 0);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(made, 1);
    // A new run with relations already there does not make them.
    dbms_state.reset();
    o = run_statement(dir, "RULE GET IF DBMS(parts; ; COUNT) THEN DONE", parts_description);
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(made, 1);
}

TEST_F(Dbms, EveryFailureEndsWithItsMessageAndLeavesNoFile) {
    struct failure {
        const char *rule;
        const char *description; // null: no file
        const char *message;
    };
    const std::string long_name(100, 'x');
    // Must outlive the table below, which keeps only the pointer from c_str().
    const std::string long_desc = "1\n" + long_name + " 1\n3 COUNT\n";
    // The rows follow the order of the checks: the file, its contents, the relation, then the
    // attributes. A count of 2 with one relation described is refused as corrupt. The name of 26
    // characters is described properly but no such relation was made, so it fails at the later
    // lookup.
    const failure cases[] = {
        {"DBMS(parts; ; COUNT)", nullptr, "Missing database information file: orvinf.db"},
        {"DBMS(parts; ; COUNT)", "0\n", "Invalid or Corrupt file: orvinf.db"},
        {"DBMS(parts; ; COUNT)", "-2\n", "Invalid or Corrupt file: orvinf.db"},
        {"DBMS(parts; ; COUNT)", "two\n", "Invalid or Corrupt file: orvinf.db"},
        {"DBMS(parts; ; COUNT)", "2\nparts 1\n3 COUNT\n", "Invalid or Corrupt file: orvinf.db"},
        {"DBMS(parts; ; COUNT)", "1\nparts -1\n", "Invalid or Corrupt file: orvinf.db"},
        {"DBMS(parts; ; COUNT)", long_desc.c_str(), "Invalid or Corrupt file: orvinf.db"},
        {"DBMS(bolts; ; COUNT)", parts_description, "Could not locate database: bolts"},
        {"DBMS(parts; ; COUNT)", "1\nscrews 1\n3 COUNT\n", "Could not locate database: parts"},
        {"DBMS(parts_and_more_than_twenty; ; COUNT)", "1\nparts_and_more_than_twenty 1\n3 COUNT\n",
         "Could not locate database: parts_and_more_than_twenty"},
        {"DBMS(parts; OTHER > 1; COUNT)", parts_description,
         "attribute [OTHER] of relation [parts] cannot be accessed"},
        // Described at a position the relation does not have.
        {"DBMS(parts; EXTRA > 1; COUNT)", "1\nparts 6\n3 A\n3 B\n3 C\n3 D\n3 E\n3 EXTRA\n",
         "attribute [EXTRA] of relation [parts] cannot be accessed"},
        // A text against a numeric attribute.
        {"DBMS(parts; COUNT IS bolt; COUNT)", parts_description,
         "\nERROR in TESSAR:db_retrieve_tuple\"Invalid attribute type\""},
    };
    for (const failure &c : cases) {
        SCOPED_TRACE(c.message);
        // Made anew for each case, since the end of the loop resets db_state.
        make_parts();
        scratch_dir dir;
        auto o = run_statement(dir, std::string("RULE GET IF ") + c.rule + " THEN DONE", c.description);
        EXPECT_EQ(o.status, 1);
        const std::string msg = c.message;
        // The whole output is compared, so extra text before or after the message fails too.
        EXPECT_EQ(o.printed, msg + "\n");
        // The statement's own ends delete the relation files; db_error
        // leaves them to the way out of the program.
        const std::string folder = pc::temp_folder_path();
        // A leading line end marks the message from db_error, whose files may remain. For the
        // other cases an empty path, meaning no temporary folder, is as good as an empty folder.
        if (msg[0] != '\n') {
            EXPECT_TRUE(folder.empty() || fs::is_empty(folder)) << folder;
        }
        // Each case must start with no engine, relation or description state from the one before.
        // The folder goes last and takes along whatever db_error left in it.
        interp::reset_engine();
        db_state.reset();
        dbms_state.reset();
        pc::temp_folder_remove();
    }
}

TEST_F(Dbms, AVariableDescribedBeyondTheRelationsAttributesIsSkipped) {
    make_parts();
    scratch_dir dir;
    // OTHER is sixth in the description while the relation has five attributes. As a variable to
    // fill it is passed over and keeps the 3 from SET; the same mismatch in a condition is fatal,
    // as the EXTRA case shows.
    auto o = run_statement(dir, "RULE GET IF DBMS(parts; ; COUNT, OTHER) THEN DONE",
                           "1\nparts 6\n3 COUNT\n4 WEIGHT\n5 LABEL\n3 SERIAL\n4 RATIO\n3 OTHER\n");
    EXPECT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(interp::var("COUNT").info.intnum.value, 4);
    EXPECT_EQ(interp::var("OTHER").info.intnum.value, 3);
}

TEST_F(Dbms, WideRelationsAndFullTextsOverrunNothing) {
    // 30 INTEGER attributes and a STRING of 100, 30 variables named like
    // them; the text is cut to 99 characters.
    std::string types(30, 'n');
    // Appended as a character whose value is the STRING length, like the 12 in make_parts.
    types += char(100);
    relation_type *r = db_create_rel("wide", 31, types.data(), 1);
    std::vector<VALUE> v(31);
    for (int i = 0; i < 30; ++i)
        v[i].Int = static_cast<std::int16_t>(i * 3);
    std::string text(100, 't');
    v[30].Char = text.data();
    db_insert_tuple(r, v.data());
    // The three texts are built in step, so that declarations, variables and described attributes
    // have the same names and the description keeps the relation's order.
    std::string decl = "TITLE WIDE\n", vars, desc = "1\nwide 31\n";
    for (int i = 0; i < 30; ++i) {
        decl += "INTEGER A" + std::to_string(i) + "\n";
        vars += "A" + std::to_string(i) + ", ";
        desc += "3 A" + std::to_string(i) + "\n";
    }
    decl += "STRING T\nBOOLEAN DONE\nGOAL DONE\n";
    desc += "5 T\n";
    scratch_dir dir;
    std::string note;
    // A29 holds 29 * 3 = 87, which passes the condition on the last numeric attribute, so the
    // single tuple is retrieved.
    ASSERT_TRUE(interp::load_source(dir, decl + "RULE GET IF DBMS(wide; A29 > 80; " + vars + "T) THEN DONE\nEND\n", note))
        << note;
    dir.write("orvinf.db", desc);
    auto o = interp::run_rule(dir, 0);
    EXPECT_EQ(o.status, 0) << o.printed;
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(interp::var("A" + std::to_string(i)).info.intnum.value, i * 3);
    EXPECT_EQ(interp::var("T").info.single.value, std::string(99, 't'));
}

TEST(DescriptionReader, Table) {
    struct row {
        const char *text;
        bool ok;
        std::size_t relations;
    };
    // Any white space separates the fields, a plus sign is allowed and a relation may have no
    // attributes. Refused are texts that stop early, a number with trailing letters such as 1x, a
    // count too large for an int, and a count that fits but promises more than the text holds.
    const row rows[] = {
        {"1 parts 0", true, 1},
        {"2\n a 1 3 X\n b 2\t4 Y 5 Z\n", true, 2},
        {"+1 a 1 3 X", true, 1},
        {"", false, 0},
        {"1", false, 0},
        {"1 a", false, 0},
        {"1 a 1 3", false, 0},
        {"1 a 1x 3 X", false, 0},
        {"99999999999999999999 a 0", false, 0},
        {"2147483647 a 0", false, 0},
        {"1 a 2147483647 3 X", false, 0},
    };
    for (const row &r : rows) {
        std::vector<dbrel_type> rels;
        EXPECT_EQ(db_parse_description(r.text, rels), r.ok) << r.text;
        EXPECT_EQ(rels.size(), r.relations) << r.text;
    }
    std::vector<dbrel_type> rels;
    ASSERT_TRUE(db_parse_description("2\n a 1 3 X\n b 2\t4 Y 5 Z\n", rels));
    EXPECT_EQ(rels[1].name, "b");
    EXPECT_EQ(rels[1].nattr, 2);
    EXPECT_EQ(rels[1].attr[1].name, "Z");
    EXPECT_EQ(rels[1].attr[1].type, 5);
    // The limit applies to relation and attribute names alike: 99 characters pass and 100 do not.
    std::string n99(99, 'a'), n100(100, 'a');
    EXPECT_TRUE(db_parse_description("1 " + n99 + " 1 3 " + n99, rels));
    EXPECT_FALSE(db_parse_description("1 " + n99 + " 1 3 " + n100, rels));
}

// Random and mutated description texts: the reader answers without
// crashing, and what it accepts is consistent.
TEST(DescriptionReader, RandomInput) {
    // A fixed seed makes every run try the same texts, so a failure can be repeated.
    std::mt19937 rng(20261226);
    const std::string seeds[] = {parts_description, "2\n a 1 3 X\n b 2\t4 Y 5 Z\n", "1 p 0"};
    const char alphabet[] = "0123456789 -+\n\tabcXYZ";
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[rng() % 3];
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // Erasing can leave the text empty, and a remainder by zero must be avoided. Position
            // 0 is still valid for the two inserting cases; the other two check for emptiness
            // themselves.
            std::size_t at = text.empty() ? 0 : rng() % text.size();
            switch (rng() % 4) {
            // The size less one leaves out the terminating zero of the array.
            case 0: if (!text.empty()) text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            case 1: text.insert(at, 1, static_cast<char>(rng() % 256)); break;
            case 2: if (!text.empty()) text.erase(at, 1 + rng() % 4); break;
            // Up to 119 characters at once, enough to push a name past the limit of 99.
            case 3: text.insert(at, std::string(rng() % 120, 'w')); break;
            }
        }
        std::vector<dbrel_type> rels;
        // A refusal needs no further check. An accepted text must give at least one relation,
        // names under the limit and an attribute count equal to the attributes stored.
        if (db_parse_description(text, rels)) {
            ASSERT_FALSE(rels.empty());
            for (const dbrel_type &d : rels) {
                ASSERT_LT(d.name.size(), DB_NAME_LIMIT);
                ASSERT_EQ(static_cast<std::size_t>(d.nattr), d.attr.size());
            }
        }
    }
}

} // namespace

namespace {

// Mutated description files through the statement itself: every run
// either retrieves or ends with one of the statement's messages.
TEST_F(Dbms, RandomDescriptionFilesThroughTheStatement) {
    scratch_dir dir;
    std::string note;
    // Compiled once for all rounds, as only the description file changes between them.
    ASSERT_TRUE(interp::load_source(
        dir, std::string(declarations) + "RULE GET IF DBMS(parts; COUNT > 0, LABEL IS bolt; COUNT, WEIGHT, LABEL, "
                                         "SERIAL, RATIO) THEN DONE\nEND\n",
        note))
        << note;
    std::mt19937 rng(4711);
    const char alphabet[] = "012345 \n-COUNTLABELparts";
    const std::string accepted[] = {"Invalid or Corrupt file: orvinf.db\n", "Could not locate database: parts\n"};
    int retrieved = 0, ended = 0;
    for (int i = 0; i < 300; ++i) {
        std::string text = parts_description;
        for (int e = 1 + static_cast<int>(rng() % 6); e > 0; --e) {
            std::size_t at = rng() % text.size();
            if (rng() % 2)
                text[at] = alphabet[rng() % (sizeof alphabet - 1)];
            else
                text.erase(at, 1 + rng() % 3);
            // Keeps the next edit from taking a remainder by a size of zero.
            if (text.empty())
                text = "1";
        }
        make_parts();
        dir.write("orvinf.db", text);
        interp::outcome o = interp::run_rule(dir, 0);
        SCOPED_TRACE(text);
        ++(o.status == 0 ? retrieved : ended);
        if (o.status != 0) {
            // These two messages are matched in part, because the attribute name in the first
            // varies with the edits. The messages in the accepted list are fixed and compared
            // whole.
            bool known = o.printed.rfind("attribute [", 0) == 0 || o.printed.find("ERROR in TESSAR:") != std::string::npos;
            for (const std::string &a : accepted)
                known = known || o.printed == a;
            EXPECT_TRUE(known) << o.printed;
        }
        // The next round runs the same loaded rule, so arguments left on the stack by a fatal end
        // must go, and both states are cleared so that the relation is made and the new
        // description read again.
        ri_clear_opstack(); // what a fatal end left
        db_state.reset();
        dbms_state.reset();
    }
    // Both outcomes must occur at least once, otherwise the edits would have exercised only one
    // side of the statement.
    EXPECT_GT(retrieved, 0);
    EXPECT_GT(ended, 0);
}

} // namespace

// orvante -r on rule bases compiled by vlx and linked by vlxlink, with DBMS
// statements over the relation "parts" that the program makes at the first
// statement (orvante_parts): retrieval into variables of every type, the
// no-match case, and each failure with its text. Every run has a temporary
// folder of its own (TMPDIR), which must be empty afterwards: no relation
// file or folder is left.
#include "runprog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const char *const description = "1\nparts 6\n3 COUNT\n4 WEIGHT\n5 LABEL\n3 SERIAL\n4 RATIO\n5 NOTE\n";

const char *const declarations = "TITLE PARTS\nINTEGER COUNT\nDOUBLE WEIGHT\nSTRING LABEL\nDOUBLE SERIAL\n"
                                 "INTEGER RATIO\nSTRING NOTE\nINTEGER OTHER\nBOOLEAN DONE\nBOOLEAN CHECKED\n"
                                 "SET OTHER = 3\n";

struct run {
    run_result r;
    std::string end_screen; // the last screen, after its header
    bool temp_left = false; // anything left in the run's temporary folder
};

// Compiles and links `rules` as "parts", writes `desc` as "orvinf.db"
// (none when null) and runs `program` -r on the keys "x4" (past the end of
// inferencing, then Exit Session).
run consult(const scratch_dir &dir, const std::string &rules, const char *desc,
            const char *program = ORVANTE_PARTS_PATH) {
    dir.write("parts.rl", declarations + rules + "\nEND\n");
    EXPECT_EQ(run_program({VLX_PATH, "parts"}, dir.path()).status, 0);
    EXPECT_EQ(run_program({VLXLINK_PATH, "parts"}, dir.path()).status, 0);
    if (desc != nullptr)
        dir.write("orvinf.db", desc);
    fs::path tmp = dir.path() / "tmp";
    fs::create_directory(tmp);
    const char *old = std::getenv("TMPDIR");
    std::string saved = old != nullptr ? old : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    run out;
    out.r = run_program({program, "-r"}, dir.path(), "x4");
    if (old != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::size_t at = out.r.out.rfind("=== end ===\n");
    if (at != std::string::npos)
        out.end_screen = out.r.out.substr(at + 12);
    out.temp_left = !fs::is_empty(tmp);
    return out;
}

TEST(DbmsRun, RetrievesIntoVariablesOfEveryType) {
    scratch_dir dir;
    run o = consult(dir,
                    "GOAL DONE\nRULE GET IF DBMS(parts; COUNT > 5, WEIGHT < 5.0; COUNT, WEIGHT, LABEL, SERIAL, "
                    "RATIO, NOTE, OTHER) THEN DONE AND WRITE result NUMERIC: COUNT, WEIGHT, SERIAL, RATIO, OTHER "
                    "STRING: LABEL, NOTE",
                    description);
    EXPECT_EQ(o.r.status, 1) << o.r.err; // Exit Session ends run mode with 1
    EXPECT_EQ(o.r.err, "");
    // The second tuple: COUNT 12, WEIGHT 0.75, "washer", SERIAL -3 (a LONG
    // into a DOUBLE), RATIO 1.25 (a FLOAT into an INTEGER), NOTE a STRING
    // of 100 cut to 99; OTHER is named like no attribute and keeps 3.
    EXPECT_EQ(dir.read("result"), "12\n0.750000\n-3.000000\n1\n3\nwasher\n" + std::string(99, 'n') + "\n");
    EXPECT_FALSE(o.temp_left);
    EXPECT_NE(o.r.out.find("Inferencing Over !!!"), std::string::npos);
}

TEST(DbmsRun, NoMatchSetsNothing) {
    scratch_dir dir;
    run o = consult(dir,
                    "GOAL DONE, CHECKED\n"
                    "RULE GET IF OTHER == 3 THEN DBMS(parts; COUNT == 4, LABEL IS washer; COUNT, LABEL) AND DONE\n"
                    "RULE CHECK IF COUNT IS_DEFINED OR LABEL IS_DEFINED THEN CHECKED AND WRITE result STRING: set "
                    "ELSE CHECKED AND WRITE result STRING: unset",
                    description);
    EXPECT_EQ(o.r.err, "");
    EXPECT_EQ(dir.read("result"), "unset\n");
    EXPECT_FALSE(o.temp_left);
    // The same rules with a condition that matches.
    scratch_dir dir2;
    o = consult(dir2,
                "GOAL DONE, CHECKED\n"
                "RULE GET IF OTHER == 3 THEN DBMS(parts; COUNT == 4, LABEL IS bolt; COUNT, LABEL) AND DONE\n"
                "RULE CHECK IF COUNT IS_DEFINED OR LABEL IS_DEFINED THEN CHECKED AND WRITE result STRING: set "
                "ELSE CHECKED AND WRITE result STRING: unset",
                description);
    EXPECT_EQ(dir2.read("result"), "set\n");
    EXPECT_FALSE(o.temp_left);
}

TEST(DbmsRun, EachFailureWithItsTextAndStatusOne) {
    struct failure {
        const char *rule;
        const char *desc;
        const char *text; // the first line of the end screen
        const char *program;
        bool after_loading = false; // the text follows the section tables' loading line
    };
    const failure cases[] = {
        {"DBMS(parts; ; COUNT)", nullptr, "Missing database information file: orvinf.db", ORVANTE_PARTS_PATH},
        {"DBMS(parts; ; COUNT)", "0\n", "Invalid or Corrupt file: orvinf.db", ORVANTE_PARTS_PATH},
        {"DBMS(parts; ; COUNT)", "1\nparts x\n", "Invalid or Corrupt file: orvinf.db", ORVANTE_PARTS_PATH},
        {"DBMS(bolts; ; COUNT)", description, "Could not locate database: bolts", ORVANTE_PARTS_PATH},
        {"DBMS(parts; ; COUNT)", "1\nnuts 1\n3 COUNT\n", "Could not locate database: parts", ORVANTE_PARTS_PATH},
        {"DBMS(parts; NOPE > 1; COUNT)", description, "attribute [NOPE] of relation [parts] cannot be accessed",
         ORVANTE_PARTS_PATH},
        {"DBMS(parts; COUNT IS bolt; COUNT)", description,
         "ERROR in TESSAR:db_retrieve_tuple\"Invalid attribute type\"", ORVANTE_PARTS_PATH},
        // orvante itself loads the steel section tables, whose files are not
        // in the folder.
        {"DBMS(parts; ; COUNT)", description, "Loading User Data BasesUnable to open datafile [angle.dat]",
         ORVANTE_PATH, true},
    };
    for (const failure &c : cases) {
        SCOPED_TRACE(c.text);
        scratch_dir dir;
        run o = consult(dir, std::string("GOAL DONE\nRULE GET IF ") + c.rule + " THEN DONE", c.desc, c.program);
        EXPECT_EQ(o.r.status, 1);
        // The statement's own ends clear the screen first; db_error prints
        // over what is shown, starting with a line end.
        bool cleared = std::string(c.text).rfind("ERROR", 0) != 0;
        if (c.after_loading)
            EXPECT_NE(o.end_screen.find(c.text), std::string::npos) << o.end_screen;
        else if (cleared)
            EXPECT_EQ(o.end_screen.substr(0, o.end_screen.find('\n')), c.text);
        else
            EXPECT_NE(o.end_screen.find(std::string("\n") + c.text + " "), std::string::npos) << o.end_screen;
        EXPECT_FALSE(o.temp_left);
        EXPECT_EQ(o.r.err, "");
    }
}

} // namespace

// vlxlink as a program: the run file it writes for rule bases compiled by
// vlx, byte for byte, and each of its refusals with message, status and the
// files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "runprog.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::run_result;
using testsupport::scratch_dir;

namespace {

const fs::path FIXTURES = FIXTURE_DIR;

run_result vlx(const scratch_dir &dir, const std::string &base) {
    return run_program({VLX_PATH, base}, dir.path());
}

run_result vlxlink(const scratch_dir &dir, std::vector<std::string> args) {
    args.insert(args.begin(), VLXLINK_PATH);
    return run_program(args, dir.path());
}

// Copies the fixture sources and compiles each of `bases`.
void compile_fixtures(const scratch_dir &dir, std::initializer_list<const char *> bases) {
    for (const auto &e : fs::directory_iterator(FIXTURES))
        if (e.path().extension() == ".rl")
            fs::copy_file(e.path(), dir.path() / e.path().filename());
    for (const char *b : bases)
        ASSERT_EQ(vlx(dir, b).status, 0) << b;
}

std::int32_t le32(const std::string &s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return static_cast<std::int32_t>(v);
}

void put_le32(std::string &s, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// What vlxlink left in the folder: the run file and any temporary file
// beside it ("runfile.XXXXXX").
std::vector<std::string> outputs(const scratch_dir &dir) {
    std::vector<std::string> out;
    for (const std::string &f : dir.files())
        if (f.rfind("runfile", 0) == 0)
            out.push_back(f);
    return out;
}

TEST(Vlxlink, GoldenRunFileOfRuleBasesThatLoadEachOther) {
    scratch_dir dir;
    compile_fixtures(dir, {"main", "alpha", "beta"});
    auto r = vlxlink(dir, {"main"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(outputs(dir), std::vector<std::string>{"runfile"});
    std::string run = dir.read("runfile");
    // Only scripts/update-goldens rewrites the golden file (it sets
    // ORV_UPDATE_GOLDEN); the test then ends skipped, never passed.
    fs::path golden = FIXTURES / "runfile.hex";
    const bool update = std::getenv("ORV_UPDATE_GOLDEN") != nullptr;
    if (update)
        std::ofstream(golden, std::ios::binary) << testsupport::hex_dump(run);
    else
        EXPECT_EQ(testsupport::hex_dump(run), testsupport::read_file(golden));

    // The layout, independently of the golden file: main first, then its
    // LOAD list in order (beta before alpha, the most recently named first);
    // alpha's LOAD of main adds nothing.
    std::string main = dir.read("main.rbs"), alpha = dir.read("alpha.rbs"),
                beta = dir.read("beta.rbs");
    ASSERT_EQ(run.substr(0, 4), "VQZ!");
    std::int32_t d = le32(run, 4);
    ASSERT_EQ(d, static_cast<std::int32_t>(8 + main.size() + beta.size() + alpha.size()));
    EXPECT_EQ(run.substr(8, main.size()), main);
    EXPECT_EQ(run.substr(8 + main.size(), beta.size()), beta);
    EXPECT_EQ(run.substr(8 + main.size() + beta.size(), alpha.size()), alpha);
    std::int32_t strings = 0, code = 0;
    for (const std::string *s : {&main, &alpha, &beta}) {
        strings = std::max(strings, le32(*s, 4));
        code = std::max(code, le32(*s, 20));
    }
    EXPECT_EQ(le32(run, d), strings + 1);
    EXPECT_EQ(le32(run, d + 4), code + 1);
    EXPECT_EQ(run.substr(d + 8, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(le32(run, d + 10), 8);
    EXPECT_EQ(le32(run, d + 14), static_cast<std::int32_t>(8 + main.size()));
    EXPECT_EQ(le32(run, d + 18), static_cast<std::int32_t>(8 + main.size() + beta.size()));
    EXPECT_EQ(run.substr(d + 22), "main\nbeta\nalpha\n");
    if (update)
        GTEST_SKIP() << "golden file rewritten, not compared";
}

TEST(Vlxlink, StartingFromAnotherRuleBaseListsItFirst) {
    scratch_dir dir;
    compile_fixtures(dir, {"main", "alpha", "beta"});
    ASSERT_EQ(vlxlink(dir, {"alpha"}).status, 0);
    std::string run = dir.read("runfile");
    EXPECT_EQ(run.substr(run.size() - 16), "alpha\nmain\nbeta\n");
}

TEST(Vlxlink, UsageLine) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
        scratch_dir dir;
        auto r = vlxlink(dir, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Usage:  vlxlink <base>\n");
        EXPECT_TRUE(dir.files().empty());
    }
}

// One refusal: how the folder is prepared, the base linked, the message.
struct refusal_case {
    const char *name;
    std::function<void(const scratch_dir &)> prepare;
    const char *base;
    std::string message;
};

// Rewrites one compiled rule base through `edit`.
void edit_rbs(const scratch_dir &dir, const std::string &file,
              const std::function<void(std::string &)> &edit) {
    std::string s = dir.read(file);
    edit(s);
    dir.write(file, s);
}

// A rule base with `n` distinct variable names of 95 characters each.
std::string many_long_names(int n) {
    std::string s = "TITLE BIG\n";
    for (int i = 0; i < n; ++i) {
        std::string num = std::to_string(10000 + i);
        s += "BOOLEAN V" + num + std::string(89, 'Q') + "\n";
    }
    return s + "GOAL V10000" + std::string(89, 'Q') + "\nRULE R IF V10001" + std::string(89, 'Q') +
           " THEN V10000" + std::string(89, 'Q') + "\nEND\n";
}

// A rule base with `n` rules.
std::string many_rules(int n) {
    std::string s = "TITLE LONG\nINTEGER X\nBOOLEAN A\nGOAL A\n";
    for (int i = 0; i < n; ++i)
        s += "RULE R" + std::to_string(i) + " IF X > " + std::to_string(i) + " AND X < " +
             std::to_string(i + 7) + " THEN A\n";
    return s + "END\n";
}

TEST(Vlxlink, RefusalsLeaveNoRunFile) {
    const std::string pre = "vlxlink: ";
    const refusal_case cases[] = {
        {"placeholder header",
         [](const scratch_dir &d) {
             d.write("bad.rl", "TITLE T\nBOOLEAN A\nGOAL A\nRULE R IF A THEN\nEND\n");
             vlx(d, "bad");
         },
         "bad", pre + "bad.rbs: the header is still the placeholder of a failed compilation\n"},
        {"placeholder of a LOADed rule base",
         [](const scratch_dir &d) {
             d.write("beta.rl", "TITLE T\nBOOLEAN A\nGOAL A\nRULE R IF A THEN\nEND\n");
             vlx(d, "beta");
         },
         "main", pre + "beta.rbs: the header is still the placeholder of a failed compilation\n"},
        {"shorter than the header",
         [](const scratch_dir &d) { edit_rbs(d, "beta.rbs", [](std::string &s) { s.resize(10); }); },
         "main", pre + "beta.rbs: truncated: shorter than the 24-byte header\n"},
        {"cut inside the code",
         [](const scratch_dir &d) { edit_rbs(d, "main.rbs", [](std::string &s) { s.resize(100); }); },
         "main",
         pre + "main.rbs: truncated: the header places the LOAD list at offset 330, past the end "
               "of the file (100 bytes)\n"},
        {"cut inside the tables, LOAD list offset moved along",
         [](const scratch_dir &d) {
             edit_rbs(d, "alpha.rbs", [](std::string &s) {
                 s.resize(180);
                 put_le32(s, 12, 180);
             });
         },
         "main", pre + "alpha.rbs: truncated: the rule section runs past the end of the file\n"},
        {"code size that misses the variable section",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { put_le32(s, 20, le32(s, 20) + 1); });
         },
         "main",
         pre + "main.rbs: inconsistent regions: the header gives string table 30 (38 bytes), code "
               "68 (68 bytes), variables 135, LOAD list 330\n"},
        {"a count that runs into the LOAD list",
         [](const scratch_dir &d) {
             // The display count, the last field before the LOAD list.
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 12) - 2] = 1; });
         },
         "main",
         pre + "main.rbs: inconsistent regions: the display section runs into the LOAD list at "
               "offset 330\n"},
        {"a count that runs past the end",
         [](const scratch_dir &d) {
             edit_rbs(d, "beta.rbs", [](std::string &s) { s[le32(s, 12) - 2] = 1; });
         },
         "main", pre + "beta.rbs: truncated: the display section runs past the end of the file\n"},
        {"a name offset past the string table",
         [](const scratch_dir &d) {
             // The first variable's name offset.
             edit_rbs(d, "main.rbs", [](std::string &s) { put_le32(s, le32(s, 8) + 6, 500); });
         },
         "main",
         pre + "main.rbs: inconsistent regions: a variable name at offset 141 has string offset "
               "500 outside the string table (38 bytes)\n"},
        {"an unassigned opcode in the code",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 16)] = '\xff'; });
         },
         "main", pre + "main.rbs: inconsistent code: no complete instruction at code offset 0\n"},
        // main's code: rule TO ALPHA is [0, 35) with an OP_IF_FALSE at 11 to
        // its ELSE part at 34; rule TO BETA is [35, 67) with one at 43 to 66.
        // One byte of a target changed: the interpreter would loop for ever
        // on the jump back.
        {"a jump back to its rule's start",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 16) + 12] = 0; });
         },
         "main",
         pre + "main.rbs: inconsistent code: OP_IF_FALSE at code offset 11 jumps back to code "
               "offset 0\n"},
        {"a jump into the next rule",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 16) + 12] = 35; });
         },
         "main",
         pre + "main.rbs: inconsistent code: OP_IF_FALSE at code offset 11 jumps to code offset "
               "35, past the end of its rule at code offset 35\n"},
        {"a jump to the end of the code",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 16) + 44] = 67; });
         },
         "main",
         pre + "main.rbs: inconsistent code: OP_IF_FALSE at code offset 43 jumps to code offset "
               "67, past the end of its rule at code offset 67\n"},
        {"a jump into an operand",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 16) + 44] = 64; });
         },
         "main",
         pre + "main.rbs: inconsistent code: OP_IF_FALSE at code offset 43 jumps to code offset "
               "64, inside an instruction\n"},
        {"a statement that starts inside an instruction",
         [](const scratch_dir &d) {
             // The last THEN statement's OP_LNUM at 57, the last field but
             // the ELSE and display counts.
             edit_rbs(d, "main.rbs", [](std::string &s) { s[le32(s, 12) - 8] = 58; });
         },
         "main",
         pre + "main.rbs: inconsistent code: a THEN or ELSE statement at offset 322 has code "
               "offset 58 inside an instruction\n"},
        {"a LOAD list line without .rbs",
         [](const scratch_dir &d) {
             edit_rbs(d, "main.rbs", [](std::string &s) { s += "beta\n"; });
         },
         "main",
         pre + "main.rbs: inconsistent regions: the LOAD list line `beta` is not a rule base name "
               "followed by .rbs\n"},
        {"missing LOADed rule base",
         [](const scratch_dir &d) { fs::remove(d.path() / "alpha.rbs"); },
         "main",
         pre + "alpha.rbs (named in the LOAD list of main.rbs) cannot be opened: No such file or "
               "directory\n"},
        {"missing main rule base", [](const scratch_dir &) {}, "nothing",
         pre + "nothing.rbs (the main rule base) cannot be opened: No such file or directory\n"},
        {"name over 11 characters on the command line", [](const scratch_dir &) {}, "twelve_chars",
         pre + "rule base name `twelve_chars` (given on the command line) has more than 11 "
               "characters\n"},
        {"name over 11 characters in a LOAD list",
         [](const scratch_dir &d) {
             d.write("far.rl", "TITLE F\nBOOLEAN A\nGOAL A\nRULE R IF A THEN LOAD twelve_chars\nEND\n");
             vlx(d, "far");
         },
         "far",
         pre + "rule base name `twelve_chars` (named in the LOAD list of far.rbs) has more than 11 "
               "characters\n"},
        {"string table of 65536 bytes or more",
         [](const scratch_dir &d) {
             d.write("big.rl", many_long_names(700));
             vlx(d, "big");
         },
         "big", pre + "big.rbs: the string table has 67202 bytes; a run file allows at most 65534\n"},
        {"code of 65536 bytes or more",
         [](const scratch_dir &d) {
             d.write("long.rl", many_rules(2000));
             vlx(d, "long");
         },
         "long", pre + "long.rbs: the code has 84000 bytes; a run file allows at most 65534\n"},
        {"global declared with another type",
         [](const scratch_dir &d) {
             d.write("beta.rl", "TITLE BETA\nGLOBAL DOUBLE COUNT\nBOOLEAN D\nGOAL D\n"
                                "RULE LAST IF COUNT < 3.0 THEN D\nEND\n");
             vlx(d, "beta");
         },
         "main",
         pre + "global variable `COUNT` is INTEGER in main.rbs but DOUBLE in beta.rbs\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        compile_fixtures(dir, {"main", "alpha", "beta"});
        c.prepare(dir);
        auto r = vlxlink(dir, {c.base});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(outputs(dir), std::vector<std::string>{});
    }
}

// A rule base whose string table has exactly `bytes` bytes: the names VA,
// VB and R (8 bytes with their NULs), fillers of 99 characters (100 bytes
// each) and one shorter filler for the rest.
std::string string_table_of(long bytes) {
    std::string s = "TITLE BIG\nBOOLEAN VA\nBOOLEAN VB\n";
    long rest = bytes - 8;
    for (int i = 0; rest > 0; ++i) {
        long len = std::min(rest, 100L) - 1; // characters of this name
        std::string name = "F" + std::to_string(10000 + i);
        s += "BOOLEAN " + name + std::string(static_cast<std::size_t>(len) - name.size(), 'Q') + "\n";
        rest -= len + 1;
    }
    return s + "GOAL VA\nRULE R IF VB THEN VA\nEND\n";
}

// A rule base whose code has exactly `bytes` bytes: rules IF VB THEN VA
// take 23 bytes, IF NOT VB THEN VA 24, so `bytes` mod 23 of the latter.
std::string code_of(long bytes) {
    std::string s = "TITLE LONG\nBOOLEAN VA\nBOOLEAN VB\nGOAL VA\n";
    long longer = bytes % 23, shorter = (bytes - 24 * longer) / 23;
    for (long i = 0; i < shorter + longer; ++i)
        s += "RULE R" + std::to_string(i) + (i < longer ? " IF NOT VB" : " IF VB") + " THEN VA\n";
    return s + "END\n";
}

TEST(Vlxlink, BlocksUpToTheBufferLimit) {
    // The run file's buffer sizes are one more than the largest block and
    // must stay below 65536: 65534 bytes link, 65535 and 65536 are refused.
    struct {
        const char *what;
        std::string (*source)(long);
        std::size_t header_at; // the block's size field in the .rbs header
    } blocks[] = {{"string table", string_table_of, 4}, {"code", code_of, 20}};
    for (const auto &b : blocks) {
        for (long bytes : {65534L, 65535L, 65536L}) {
            SCOPED_TRACE(std::string(b.what) + " of " + std::to_string(bytes));
            scratch_dir dir;
            dir.write("big.rl", b.source(bytes));
            ASSERT_EQ(vlx(dir, "big").status, 0);
            ASSERT_EQ(le32(dir.read("big.rbs"), b.header_at), bytes);
            auto r = vlxlink(dir, {"big"});
            if (bytes > 65534) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, "vlxlink: big.rbs: the " + std::string(b.what) + " has " +
                                     std::to_string(bytes) + " bytes; a run file allows at most 65534\n");
                EXPECT_EQ(outputs(dir), std::vector<std::string>{});
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            std::string run = dir.read("runfile");
            std::int32_t d = le32(run, 4);
            EXPECT_EQ(le32(run, d + (b.header_at == 4 ? 0 : 4)), 65535);
            // orvante takes it: VB is asked, and true concludes VA.
            auto c = run_program({ORVANTE_PATH, "-r"}, dir.path(), "t\n<F9>");
            EXPECT_EQ(c.err.find("Wrong interface file"), std::string::npos) << c.err;
            std::string log = dir.read("infer.log");
            EXPECT_NE(log.find("GOAL:\tVA"), std::string::npos) << log;
            EXPECT_NE(log.find("USER INPUT: VB = True"), std::string::npos) << log;
        }
    }
}

TEST(Vlxlink, RefusalKeepsAnEarlierRunFile) {
    scratch_dir dir;
    compile_fixtures(dir, {"main", "alpha", "beta"});
    ASSERT_EQ(vlxlink(dir, {"main"}).status, 0);
    std::string before = dir.read("runfile");
    fs::remove(dir.path() / "beta.rbs");
    EXPECT_EQ(vlxlink(dir, {"main"}).status, 1);
    EXPECT_EQ(dir.read("runfile"), before);
    EXPECT_EQ(outputs(dir), std::vector<std::string>{"runfile"});
}

TEST(Vlxlink, FailedRenameLeavesNoTemporaryFile) {
    scratch_dir dir;
    compile_fixtures(dir, {"main", "alpha", "beta"});
    // A folder in the run file's place: the rename into place fails.
    fs::create_directory(dir.path() / "runfile");
    dir.write("runfile/keep", "x");
    auto r = vlxlink(dir, {"main"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vlxlink: cannot write runfile: Is a directory\n");
    EXPECT_EQ(outputs(dir), std::vector<std::string>{"runfile"});
    EXPECT_TRUE(fs::is_directory(dir.path() / "runfile"));
}

} // namespace

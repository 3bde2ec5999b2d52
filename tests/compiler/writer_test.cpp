// The compiled rule base as vlx writes it: a hand-checked byte layout, golden
// files for fixtures that cover every region and value kind, and the refusal
// of an output that cannot be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>

#include "code_check.h"
#include "opcodes.h"
#include "runprog.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;

namespace {

const fs::path FIXTURES = fs::path(FIXTURE_DIR) / "writer";

testsupport::run_result compile(const scratch_dir &dir, const std::string &base, bool listing) {
    std::vector<std::string> args{VLX_PATH, base};
    if (listing)
        args.push_back("-v");
    return run_program(args, dir.path());
}

void copy_fixtures(const scratch_dir &dir) {
    for (const auto &e : fs::directory_iterator(FIXTURES))
        if (e.path().extension() == ".rl")
            fs::copy_file(e.path(), dir.path() / e.path().filename());
}

// Little-endian byte builder for expected files.
struct bytes {
    std::string b;
    bytes &u8(int v) { b.push_back(static_cast<char>(v)); return *this; }
    bytes &i16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    bytes &i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    bytes &minus_one_double() { return i32(0).u8(0).u8(0).u8(0xF0).u8(0xBF); }
    bytes &text(const std::string &s) { b += s; return *this; }
    bytes &raw(std::initializer_list<int> v) {
        for (int x : v)
            u8(x);
        return *this;
    }
};

TEST(Writer, SmallestRuleBaseByteForByte) {
    scratch_dir dir;
    copy_fixtures(dir);
    auto r = compile(dir, "tiny", false);
    ASSERT_EQ(r.status, 0) << r.out;
    bytes want;
    // Header: string table at 27, 4 bytes; variables at 54; LOAD list at 137;
    // code at 31, 23 bytes.
    want.i32(27).i32(4).i32(54).i32(137).i32(31).i32(23);
    want.text("\"T\"");               // title block without a display text
    want.text(std::string("A\0R\0", 4)); // string table
    // Code: IF A THEN A, then the empty ELSE part.
    want.raw({101, 4, 0, 14, 0, 0, 82, 81, 22, 0, 0, 0, 101, 4, 0, 71, 10, 0, 0, 30, 100, 100, 100});
    // Variables: no global, one local BOOLEAN without value, tested and concluded by rule 0.
    want.i16(0).i16(1).u8(0).u8(2).i32(0).i32(-1).i32(-1).minus_one_double().minus_one_double();
    want.i16(1).i16(0).i16(1).i16(0);
    want.raw({0, 50, 0, 0});                 // default switches
    want.i16(1).i16(0).i16(0);               // goal tree: A without sub-goals
    want.i16(1).i32(2).i32(0).i16(3).i16(1); // rule R, IF on line 4
    want.u8(1).u8(0).i32(0);                 // its antecedent
    want.i16(1).u8(0).i32(12).i16(0);        // one THEN statement, no ELSE
    want.i16(0);                             // no displays; no LOAD list
    EXPECT_EQ(testsupport::hex_dump(dir.read("tiny.rbs")), testsupport::hex_dump(want.b));
}

// Golden output and listing of each fixture. Only scripts/update-goldens
// rewrites them (it sets ORV_UPDATE_GOLDEN): the test then writes the files
// instead of comparing and ends skipped, so a run that rewrote them never
// counts as passed.
TEST(Writer, GoldenFilesAndListings) {
    const bool update = std::getenv("ORV_UPDATE_GOLDEN") != nullptr;
    for (const char *base : {"tiny", "kinds", "actions"}) {
        SCOPED_TRACE(base);
        scratch_dir dir;
        copy_fixtures(dir);
        auto r = compile(dir, base, true);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("[warning]"), std::string::npos) << r.out;
        std::string rbs = testsupport::hex_dump(dir.read(std::string(base) + ".rbs"));
        std::string dbg = dir.read(std::string(base) + ".dbg");
        fs::path golden_rbs = FIXTURES / (std::string(base) + ".rbs.hex");
        fs::path golden_dbg = FIXTURES / (std::string(base) + ".dbg");
        if (update) {
            std::ofstream(golden_rbs, std::ios::binary) << rbs;
            std::ofstream(golden_dbg, std::ios::binary) << dbg;
            continue;
        }
        EXPECT_EQ(rbs, testsupport::read_file(golden_rbs));
        EXPECT_EQ(dbg, testsupport::read_file(golden_dbg));
    }
    if (update)
        GTEST_SKIP() << "golden files rewritten, not compared";
}

TEST(Writer, HeaderReplacesThePlaceholderOnlyOnSuccess) {
    scratch_dir dir;
    copy_fixtures(dir);
    ASSERT_EQ(compile(dir, "kinds", false).status, 0);
    std::string rbs = dir.read("kinds.rbs");
    EXPECT_NE(rbs.substr(0, 24), std::string(24, '\xff'));
    // The LOAD list closes the file: one line per rule base.
    EXPECT_EQ(rbs.substr(rbs.size() - 10), "other.rbs\n");
}

// An output, listing or code file that refuses its bytes ends the run; no
// truncated output is left and no summary line claims success.
TEST(Writer, FailedWritesEndTheRun) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    struct write_case {
        const char *path;
        const char *message;
    };
    const write_case cases[] = {
        {"kinds.rbs", "FATAL ERROR: Unable to write output file `kinds.rbs`\n"},
        {"kinds.dbg", "FATAL ERROR: Unable to write debug information file `kinds.dbg`\n"},
        {"orvvlx.cod", "FATAL ERROR: Unable to write temporary code file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        scratch_dir dir;
        copy_fixtures(dir);
        fs::create_symlink("/dev/full", dir.path() / c.path);
        auto r = compile(dir, "kinds", true);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\r1 error(s). Output file deleted.\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("lines,"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "kinds.rbs")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "orvvlx.cod")));
    }
}

} // namespace

namespace {

// A rule base whose source, code, rule records and written sections each
// run to several times the blocks the compiler holds in memory (64 KB):
// `rules` rules of two antecedents (AND or OR), a THEN and an ELSE part.
std::string large_rule_base(int rules) {
    int vars = rules / 4;
    std::string s = "TITLE LARGE\nCONFIDENCE ON\n";
    for (int v = 0; v < vars; ++v)
        s += "DOUBLE X" + std::to_string(v) + "\nBOOLEAN B" + std::to_string(v) + "\n";
    s += "GOAL B0\n";
    for (int r = 0; r < rules; ++r) {
        std::string a = std::to_string(r % vars), b = std::to_string((r * 7 + 3) % vars);
        s += "RULE R" + std::to_string(r) + "\nIF X" + a + " > " + std::to_string(r % 100) +
             (r % 3 == 0 ? " OR B" : " AND B") + b + "\nTHEN X" + b + " = X" + a + " * 1.5 + 2 CF 90\nELSE NOT B" +
             a + "\n";
    }
    return s + "END\n";
}

std::int32_t load_i32(const std::string &f, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(f.at(at + static_cast<std::size_t>(i)));
    return static_cast<std::int32_t>(v);
}
int load_u16(const std::string &f, std::size_t at) {
    return static_cast<unsigned char>(f.at(at)) | (static_cast<unsigned char>(f.at(at + 1)) << 8);
}

} // namespace

// A large rule base holds together: every rule record names a rule's code,
// which follows the previous rule's and starts its antecedents at a line
// instruction; every jump was filled and stays in its rule; the listing
// changes no byte. A code file that refuses bytes during the parse ends the
// run as it does at the end.
TEST(Writer, LargeRuleBaseHoldsTogether) {
    constexpr int RULES = 3000;
    scratch_dir dir;
    dir.write("large.rl", large_rule_base(RULES));
    ASSERT_GT(dir.read("large.rl").size(), 3u * 65536);
    auto r = compile(dir, "large", false);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(std::to_string(RULES) + " rules, 1500 variables."), std::string::npos) << r.out;
    const std::string f = dir.read("large.rbs");
    const std::int32_t code_at = load_i32(f, 16), code_size = load_i32(f, 20), loads_at = load_i32(f, 12);
    ASSERT_GT(code_size, 2 * 65536);
    ASSERT_LE(static_cast<std::size_t>(code_at) + static_cast<std::size_t>(code_size), f.size());
    EXPECT_EQ(static_cast<std::size_t>(loads_at), f.size()); // no LOAD list

    // The rule section ends before the display count (no displays); each
    // record is 38 bytes: offsets, start line, two antecedents, one THEN and
    // one ELSE statement.
    constexpr std::size_t RECORD = 4 + 4 + 2 + 2 + 2 * 6 + 2 + 5 + 2 + 5;
    std::size_t at = static_cast<std::size_t>(loads_at) - 2 - RULES * RECORD - 2;
    ASSERT_EQ(load_u16(f, at), RULES);
    at += 2;
    const auto *code = reinterpret_cast<const unsigned char *>(f.data()) + code_at;
    std::vector<std::int32_t> starts;
    for (int i = 0; i < RULES; ++i, at += RECORD) {
        SCOPED_TRACE(i);
        std::int32_t start = load_i32(f, at + 4);
        ASSERT_EQ(load_u16(f, at + 10), 2);
        ASSERT_EQ(load_u16(f, at + 24), 1);
        ASSERT_EQ(load_u16(f, at + 31), 1);
        if (!starts.empty()) {
            ASSERT_GT(start, starts.back());
            ASSERT_EQ(code[start - 1], ops::OP_END_RULE);
        }
        ASSERT_EQ(start == 0, starts.empty());
        for (std::size_t antc : {at + 12, at + 18}) {
            EXPECT_EQ(static_cast<int>(f[antc]), i % 3 == 0 && antc == at + 18 ? 2 : 1); // AND 1, OR 2
            ASSERT_EQ(code[load_i32(f, antc + 2)], ops::OP_LNUM);
        }
        starts.push_back(start);
    }
    EXPECT_EQ(code[code_size - 1], ops::OP_END_RULE);
    ops::code_layout layout(code, static_cast<std::size_t>(code_size), starts);
    EXPECT_EQ(layout.bad_instruction(), -1);
    EXPECT_EQ(layout.first_bad_jump().info, nullptr);

    ASSERT_EQ(compile(dir, "large", true).status, 0);
    EXPECT_EQ(dir.read("large.rbs"), f);
    EXPECT_NE(dir.read("large.dbg").find("No of Rules: " + std::to_string(RULES) + "\n"), std::string::npos);

    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", dir.path() / "orvvlx.cod");
        auto full = compile(dir, "large", false);
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.out.find("FATAL ERROR: Unable to write temporary code file\n"), std::string::npos) << full.out;
        EXPECT_FALSE(fs::exists(dir.path() / "large.rbs"));
    }
}

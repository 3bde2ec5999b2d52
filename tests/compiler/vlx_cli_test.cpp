// vlx as a program: its command line, its console output and the files it
// leaves at each way out.
#include <gtest/gtest.h>

#include <random>

#include "runprog.h"

using testsupport::run_program;
using testsupport::scratch_dir;

namespace {

const std::string BANNER = "VLX Rule Base Compiler  Version 1.0\n\n";

// The argument list comes in by value so that the path of vlx can be put in front of it.
testsupport::run_result vlx(const scratch_dir &dir, std::vector<std::string> args) {
    args.insert(args.begin(), VLX_PATH);
    return run_program(args, dir.path());
}

using names = std::vector<std::string>;

// A complete rule base of `lines` lines, each ending with a line end.
std::string small_rule_base(int lines = 5) {
    std::string s = "TITLE T\nBOOLEAN A, B\nGOAL A\nRULE R IF B THEN A\n";
    // Four fixed lines stand before the loop and END after it, so the loop adds lines - 5 padding
    // lines: 115 for 120. A count below 5 still gives the five lines of the smallest base.
    for (int i = 4; i < lines - 1; ++i)
        s += "# padding\n";
    return s + "END\n";
}

TEST(VlxCli, NoArgumentPrintsUsage) {
    scratch_dir dir;
    auto r = vlx(dir, {});
    EXPECT_EQ(r.out, BANNER + "Usage:  vlx <filename>\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(dir.files().empty());
}

TEST(VlxCli, SuccessLeavesOnlyTheOutputAndListing) {
    struct success_case {
        std::vector<std::string> args;
        names files;
    };
    // The listing needs a lower-case -v directly behind the base name: -V does not count, and
    // neither does -v behind -x. The lists are compared whole, so xxqmtxx.tmp and orvvlx.cod must
    // be gone after a success.
    const success_case cases[] = {
        {{"base"}, {"base.rbs", "base.rl"}},
        {{"base", "-v"}, {"base.dbg", "base.rbs", "base.rl"}},
        {{"base", "-V"}, {"base.rbs", "base.rl"}},
        {{"base", "-x", "-v"}, {"base.rbs", "base.rl"}},
    };
    std::string source = small_rule_base(120);
    for (const auto &c : cases) {
        scratch_dir dir;
        dir.write("base.rl", source);
        auto r = vlx(dir, c.args);
        EXPECT_EQ(r.status, 0);
        // 120 line ends: the scanner ends on line 121.
        EXPECT_EQ(r.out, BANNER + "base.rl\n\r121 lines, 1 rules, 2 variables.\n");
        EXPECT_EQ(dir.files(), c.files);
    }
}

TEST(VlxCli, ArgumentIsTakenAsTheBaseName) {
    scratch_dir dir;
    // The file base.rl does exist, so the failure comes from the .rl that vlx appends to its
    // argument. The content need not be a valid rule base.
    dir.write("base.rl", "X\n");
    auto r = vlx(dir, {"base.rl"});
    EXPECT_EQ(r.out, BANNER + "Unable to open file 'base.rl.rl'\n");
    EXPECT_EQ(r.status, 1);
}

TEST(VlxCli, IncludeMessagesInOrder) {
    scratch_dir dir;
    dir.write("inc.rl", "BOOLEAN A\nBOOLEAN B\n");
    dir.write("base.rl", "TITLE X\n$INCLUDE inc.rl\nGOAL A RULE R IF B THEN A END\n");
    auto r = vlx(dir, {"base"});
    EXPECT_EQ(r.out, BANNER +
                         "base.rl\nprocessing include file...\ninclude file successfully processed\n"
                         "\r4 lines, 1 rules, 2 variables.\n");
    EXPECT_EQ(r.status, 0);
}

struct failure_case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> files_in; // name, content
    std::vector<std::string> args;
    std::string out;  // after the banner
    names files_left; // besides the inputs
};

// One end-to-end case per way out of a compilation.
TEST(VlxCli, FailuresLeaveTheFilesOfTheirRow) {
    const std::string fatal_out =
        "base.rl\n\rLine 2: [fatal error] Invalid Character: $\n\r1 error(s). Output file deleted.\n";
    // What remains tells how far a run came. The first three rows stop before the source name is
    // printed and an output is opened, so only the expanded source is there. The invalid character
    // deletes base.rbs but keeps the listing. The syntax error leaves no expanded source, while
    // the comment and quote errors leave it beside the output and code files.
    const failure_case cases[] = {
        {"missing source", {}, {"base"}, "Unable to open file 'base.rl'\n", {"xxqmtxx.tmp"}},
        {"missing include",
         {{"base.rl", "A\n$INCLUDE gone.rl\n"}},
         {"base"},
         "Unable to open include file 'gone.rl'\n",
         {"xxqmtxx.tmp"}},
        {"nested include",
         {{"base.rl", "A\n$INCLUDE a.rl\n"}, {"a.rl", "B\n$INCLUDE b.rl\n"}, {"b.rl", "C\n"}},
         {"base"},
         "$INCLUDE can be used to only one level deep\nError due to include file 'b.rl'\n",
         {"xxqmtxx.tmp"}},
        {"invalid character",
         {{"base.rl", "TITLE X\nA $\n"}},
         {"base", "-v"},
         fatal_out,
         {"base.dbg", "xxqmtxx.tmp"}},
        {"syntax error",
         {{"base.rl", "TITLE X\nGOAL\nEND\n"}},
         {"base", "-v"},
         // END takes the line end behind it, so the error is on line 4.
         "base.rl\nLine 4: [error #1] near \"END\n\"  syntax error\n",
         {"base.dbg", "base.rbs", "orvvlx.cod"}},
        {"unclosed comment",
         {{"base.rl", "TITLE A\n/* B\n"}},
         {"base", "-v"},
         "base.rl\n\n error(3): Comment starting on line 2 not closed\n",
         {"base.dbg", "base.rbs", "orvvlx.cod", "xxqmtxx.tmp"}},
        {"nested comment",
         {{"base.rl", "/* /* */\n"}},
         {"base"},
         "base.rl\n\n error(1 -> 1): Nesting of comments not allowed\n",
         {"base.rbs", "orvvlx.cod", "xxqmtxx.tmp"}},
        {"unclosed quote",
         {{"base.rl", "TITLE T DISPLAY \"abc\n"}},
         {"base"},
         "base.rl\nQuote not closed\n",
         {"base.rbs", "orvvlx.cod", "xxqmtxx.tmp"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        names expected = c.files_left;
        for (const auto &[name, content] : c.files_in) {
            dir.write(name, content);
            expected.push_back(name);
        }
        // The inputs were appended behind the row's own names, so the list needs sorting before it
        // can equal dir.files(). For the nested comment, base.rl moves from the end to between
        // base.rbs and orvvlx.cod.
        std::sort(expected.begin(), expected.end());
        auto r = vlx(dir, c.args);
        EXPECT_EQ(r.out, BANNER + c.out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.files(), expected);
    }
}

// The output and listing of an earlier, longer compile leave nothing behind:
// the files are those of a compile in a fresh folder, on success, after a
// syntax error and after a fatal error.
TEST(VlxCli, EarlierLongerOutputLeavesNothingBehind) {
    const char *sources[] = {"TITLE X DISPLAY \"T\"\nBOOLEAN A\nGOAL A\nRULE R IF A THEN A\nEND\n",
                             "TITLE X DISPLAY \"T\"\nGOAL Y\n", "TITLE X\nA $\n"};
    for (const char *source : sources) {
        SCOPED_TRACE(source);
        for (const names &args : {names{"base"}, names{"base", "-v"}}) {
            scratch_dir fresh, stale;
            fresh.write("base.rl", source);
            stale.write("base.rl", source);
            // The old output is far longer than what these sources compile to, so a file
            // overwritten without being cut would show a tail of z bytes.
            stale.write("base.rbs", std::string(70000, 'z'));
            // Without -v the run has no listing: an old base.dbg would stay in the stale folder
            // and make the two file lists differ.
            if (args.size() > 1)
                stale.write("base.dbg", std::string(70000, 'z'));
            auto a = vlx(fresh, args);
            auto b = vlx(stale, args);
            EXPECT_EQ(b.out, a.out);
            EXPECT_EQ(b.status, a.status);
            EXPECT_EQ(stale.files(), fresh.files());
            for (const std::string &name : fresh.files())
                EXPECT_EQ(stale.read(name), fresh.read(name)) << name;
        }
    }
}

TEST(VlxCli, SyntaxErrorLeavesThePlaceholderHeader) {
    scratch_dir dir;
    dir.write("base.rl", "TITLE X DISPLAY \"T\"\nGOAL Y\n");
    auto r = vlx(dir, {"base"});
    EXPECT_EQ(r.status, 1);
    // The header's six 32-bit fields still hold their 0xFF filler, since they get their values
    // only when a compile succeeds. The title block behind them is already written: the display
    // text T, then the title X in quotes.
    EXPECT_EQ(dir.read("base.rbs"), std::string(24, '\xff') + "T\"X\"");
}

// A run that ends at a fatal error leaves the code file with the code of the
// rules compiled so far, its jumps patched: the code section of the same rules
// compiled alone.
TEST(VlxCli, FatalErrorLeavesTheCodeCompiledSoFar) {
    const std::string rules = "TITLE T\nBOOLEAN A, B, C\nGOAL A\n"
                              "RULE R1 IF B OR C AND B THEN A CF 90 ELSE C\n"
                              "RULE R2 IF A AND B OR C THEN B ELSE A\n";
    scratch_dir whole;
    whole.write("base.rl", rules + "END\n");
    ASSERT_EQ(vlx(whole, {"base"}).status, 0);
    std::string rbs = whole.read("base.rbs");
    // Reads a header field, four bytes with the lowest first, from the highest byte down: 1F 00 00
    // 00 gives 31. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended
    // and spoiling the bits above it.
    auto field = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(rbs[at + static_cast<std::size_t>(i)]);
        return static_cast<std::size_t>(v);
    };
    std::string code = rbs.substr(field(16), field(20));
    ASSERT_FALSE(code.empty());
    scratch_dir cut;
    // The third rule uses the name R1 again, and the run is expected to stop at it after R1 and R2
    // are compiled. Nothing of this rule may show up in the code file.
    cut.write("base.rl", rules + "RULE R1 IF A THEN B\nEND\n");
    auto r = vlx(cut, {"base"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(cut.read("orvvlx.cod"), code);
}

TEST(VlxCli, MissingSourceLeavesAnEmptyExpandedSource) {
    scratch_dir dir;
    vlx(dir, {"base"});
    EXPECT_EQ(dir.read("xxqmtxx.tmp"), "");
}

TEST(VlxCli, OpenFailuresKeepWhatWasCreated) {
    struct open_case {
        const char *blocked; // made a non-empty folder so it cannot be opened
        std::string out;
        names files_left;
    };
    // The rows follow the order in which vlx opens its files: expanded source, output, listing,
    // code. Each list holds the source, what was opened before the blocked name, and the blocked
    // folder itself.
    const open_case cases[] = {
        {"xxqmtxx.tmp", "Unable to open temporary files\n", {"base.rl", "xxqmtxx.tmp"}},
        {"base.rbs", "base.rl\nFATAL ERROR: Unable to open output file `base.rbs`\n",
         {"base.rbs", "base.rl", "xxqmtxx.tmp"}},
        {"base.dbg", "base.rl\nFATAL ERROR: Could not open debug information file `base.dbg`\n",
         {"base.dbg", "base.rbs", "base.rl", "xxqmtxx.tmp"}},
        {"orvvlx.cod", "base.rl\nFATAL ERROR: Unable to open temporary code file\n",
         {"base.dbg", "base.rbs", "base.rl", "orvvlx.cod", "xxqmtxx.tmp"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked);
        scratch_dir dir;
        dir.write("base.rl", "A\n");
        // The child x keeps the folder non-empty, so a plain remove cannot take it away either.
        std::filesystem::create_directories(dir.path() / c.blocked / "x");
        auto r = vlx(dir, {"base", "-v"});
        EXPECT_EQ(r.out, BANNER + c.out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.files(), c.files_left);
    }
}

TEST(VlxCli, LongBaseNameIsHeldWhole) {
    scratch_dir dir;
    // With .rbs the name has 204 characters, still within the 255 that common file systems allow.
    // Cut short, it would miss the source or put the output under another name.
    std::string base(200, 'b');
    dir.write(base + ".rl", small_rule_base());
    auto r = vlx(dir, {base});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(dir.exists(base + ".rbs"));
}

TEST(VlxCli, RandomBytesAreAnInvalidCharacter) {
    // The seed is fixed, and the generator outlives the rounds so that their bytes differ.
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        scratch_dir dir;
        std::string bytes(4096, '\0');
        for (auto &b : bytes)
            b = static_cast<char>(rng() & 0xFF);
        // The invalid character comes before the first NUL, which would end the input.
        bytes[0] = '$';
        dir.write("base.rl", bytes);
        auto r = vlx(dir, {"base"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("[fatal error] Invalid Character"), std::string::npos) << r.out;
        EXPECT_FALSE(dir.exists("base.rbs"));
    }
}

} // namespace

// The code section of a compiled rule base, compiled by the real vlx: the
// disassembled code reproduces the listing, every jump is patched, rules lie
// back to back, and a duplicate rule name ends the run.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "code_check.h"
#include "disasm.h"
#include "lerecord.h"
#include "runprog.h"

namespace {

const char *SOURCE = R"(TITLE JUMPS
BOOLEAN A, B, C
STRING S
GOAL S
RULE ONE
IF A OR B AND C
THEN S IS YES
ELSE S IS NO
RULE TWO
IF DISPLAY PANEL OR C
THEN LOAD other
AND STOP
RULE THREE
IF THRESHOLD 75 AND A
THEN LOAD other
DISPLAY PANEL "A is %%", [A]
END
)";

// The instruction lines of a listing: those that start with a code offset.
std::string instruction_lines(const std::string &listing) {
    static const std::regex line("^[0-9]+: OP_.*$");
    std::istringstream in(listing);
    std::string out;
    for (std::string l; std::getline(in, l);)
        if (std::regex_match(l, line))
            out += l + "\n";
    return out;
}

TEST(CodeSection, DisassemblyMatchesTheListingAndEveryJumpIsPatched) {
    testsupport::scratch_dir dir;
    dir.write("jumps.rl", SOURCE);
    auto r = testsupport::run_program({VLX_PATH, "jumps", "-v"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out;
    std::string rbs = dir.read("jumps.rbs");
    auto *bytes = reinterpret_cast<const unsigned char *>(rbs.data());
    std::int32_t strings = le::load_i32(bytes), code = le::load_i32(bytes + 16),
                 size = le::load_i32(bytes + 20);
    ASSERT_TRUE(code > 0 && size > 0 && static_cast<std::size_t>(code + size) <= rbs.size());

    auto string_at = [&](std::int32_t offset) { return std::string(rbs.c_str() + strings + offset); };
    auto display_at = [](std::int32_t num) { return num == 0 ? std::string("PANEL") : std::string("?"); };
    std::string listing = dir.read("jumps.dbg");
    EXPECT_EQ(ops::disassemble(bytes + code, static_cast<std::size_t>(size), string_at, display_at),
              instruction_lines(listing));

    // Jump offset -> target: ONE's OR jump reaches the next AND group, its
    // other jumps the ELSE part; TWO and THREE jump only after OP_END_ANT, to
    // their empty ELSE parts.
    std::map<long, std::int32_t> targets;
    ops::instruction ins;
    for (std::size_t pos = 0; ops::decode(bytes + code, static_cast<std::size_t>(size), pos, ins);
         pos += ops::instruction_size(*ins.info))
        if (ins.info->code == ops::OP_IF_TRUE || ins.info->code == ops::OP_IF_FALSE)
            targets[ins.offset] = ins.value.i;
    EXPECT_EQ(targets, (std::map<long, std::int32_t>{{6, 22}, {17, 48}, {29, 48}, {75, 93}, {106, 120}}));

    // The linker's and the loader's check of the control flow accepts every
    // jump the compiler wrote, with the rules where the listing puts them.
    static const std::regex rule_start("Rule Code Offset: ([0-9]+)");
    std::vector<std::int32_t> starts;
    for (std::sregex_iterator m(listing.begin(), listing.end(), rule_start), end; m != end; ++m)
        starts.push_back(std::stoi((*m)[1]));
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 62, 94}));
    ops::code_layout layout(bytes + code, static_cast<std::size_t>(size), starts);
    EXPECT_EQ(layout.bad_instruction(), -1);
    EXPECT_EQ(layout.first_bad_jump().info, nullptr);
    EXPECT_NE(listing.find("OP_THRESH 75\n"), std::string::npos);
    EXPECT_NE(listing.find("Rule `TWO`\n"), std::string::npos);
    EXPECT_EQ(rbs.substr(rbs.size() - 10), "other.rbs\n");
}

TEST(CodeSection, DuplicateRuleNameEndsTheRun) {
    testsupport::scratch_dir dir;
    dir.write("dup.rl", "TITLE DUP\nBOOLEAN A\nGOAL A\nRULE R1\nIF A\nTHEN A\n"
                        "RULE R1\nIF A\nTHEN A\nEND\n");
    auto r = testsupport::run_program({VLX_PATH, "dup"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "VLX Rule Base Compiler  Version 1.0\n\ndup.rl\n\nERROR! Duplicate rule name [R1]\n");
}

} // namespace

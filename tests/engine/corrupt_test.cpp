// Corrupted run files: truncated at every byte, every byte altered, and a
// table of altered sizes, counts, numbers and offsets. Each load ends with
// a load error or "End of file reached !" and status 1 (or loads, where
// the byte does not matter), never with a crash or a read past an array.
#include <gtest/gtest.h>

#include <cstdint>

#include "control.h"
#include "runfile_load.h"
#include "loadrun.h"

using loadtest::outcome;
using testsupport::scratch_dir;

namespace {

// Reads four bytes, lowest first, so 10 27 00 00 gives 10000. The value is built unsigned and cast
// at the end, so FF FF FF FF comes back as -1. at() throws on a position past the end instead of
// reading there.
std::int32_t le32(const std::string &s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
    return static_cast<std::int32_t>(v);
}
// Both bytes go through unsigned char, as a plain char above 0x7F could widen to a negative number
// and spoil the sum. 2C 01 gives 300.
unsigned le16(const std::string &s, std::size_t at) {
    return static_cast<unsigned char>(s.at(at)) | static_cast<unsigned char>(s.at(at + 1)) << 8;
}
// Overwrites four bytes in place and leaves the length alone. The cast to unsigned lets the table
// write negative values: -8 becomes F8 FF FF FF.
void put32(std::string &s, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        s.at(at + i) = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
// Keeps the low 16 bits of v, lowest byte first: 40000 is written as 40 9C.
void put16(std::string &s, std::size_t at, unsigned v) {
    s.at(at) = static_cast<char>(v & 0xFF);
    s.at(at + 1) = static_cast<char>((v >> 8) & 0xFF);
}

// A run file taken apart: its sections, names and buffer sizes.
struct run_parts {
    // sections[i] and names[i] belong to the same rule base, in directory order. The first is
    // "whole", the one the table of alterations works on.
    std::vector<std::string> sections;
    std::vector<std::string> names;
    // One pair of sizes for the whole file, not one per rule base; they open the directory.
    std::int32_t string_size = 0, code_size = 0;
};

// Inverse of assemble(p, false). It expects a well-formed file with the directory at the end and
// the sections back to back in directory order; nothing is checked here, so it is used on the
// linked file before any alteration.
run_parts split(const std::string &run) {
    run_parts p;
    // Bytes 4 to 7 of the file hold the directory's position. From there come the string buffer
    // size at 0, the code buffer size at 4, the number of rule bases at 8, and from 10 one 32-bit
    // position per rule base.
    std::size_t d = static_cast<std::size_t>(le32(run, 4));
    p.string_size = le32(run, d);
    p.code_size = le32(run, d + 4);
    unsigned n = le16(run, d + 8);
    std::vector<std::size_t> pos;
    for (unsigned i = 0; i < n; ++i)
        pos.push_back(static_cast<std::size_t>(le32(run, d + 10 + 4 * i)));
    // The directory's position serves as the end of the last section, so the loop below can take
    // every length as the distance to the next position.
    pos.push_back(d);
    for (unsigned i = 0; i < n; ++i)
        p.sections.push_back(run.substr(pos[i], pos[i + 1] - pos[i]));
    // The names follow the position list, each ended by a line feed: with two rule bases they
    // start 18 bytes into the directory.
    std::size_t at = d + 10 + 4 * n;
    for (unsigned i = 0; i < n; ++i) {
        std::size_t end = run.find('\n', at);
        p.names.push_back(run.substr(at, end - at));
        at = end + 1;
    }
    return p;
}

// The run file of `p`; with `directory_first` the directory comes right
// after the header, so the last section ends the file.
std::string assemble(const run_parts &p, bool directory_first) {
    // The fixed part is zero-filled first so that the put calls have bytes to overwrite; the names
    // are appended after it. Two rule bases named "whole" and "other" need 18 + 12 = 30 bytes.
    std::string dir(10 + 4 * p.sections.size(), '\0');
    put32(dir, 0, p.string_size);
    put32(dir, 4, p.code_size);
    put16(dir, 8, static_cast<unsigned>(p.sections.size()));
    for (const std::string &n : p.names)
        dir += n + "\n";
    // The first section's position in the file. It follows the 8-byte header, or the header and
    // the directory: 8 + 30 = 38 in the example above. The directory must have its full length by
    // now, so the names have to be added before this line.
    std::size_t at = directory_first ? 8 + dir.size() : 8;
    for (std::size_t i = 0; i < p.sections.size(); ++i) {
        put32(dir, 10 + 4 * i, static_cast<std::int32_t>(at));
        at += p.sections[i].size();
    }
    std::string body;
    // Sections are copied unchanged in both layouts, since the offsets inside a section count from
    // the section's own start.
    for (const std::string &s : p.sections)
        body += s;
    // Four bytes of signature and four placeholder bytes, which the next statement replaces with
    // the directory's position.
    std::string head = "VQZ!    ";
    put32(head, 4, static_cast<std::int32_t>(directory_first ? 8 : 8 + body.size()));
    return directory_first ? head + dir + body : head + body + dir;
}

// How a load ended.
enum class ending { loaded, end_of_file, wrong_file, no_rbase, undefined_extern, other };

// Turns exit status and printed text into one ending. The order matters: status first, then the
// end-of-file message, which counts with or without the interface file heading, and only then the
// messages that need that heading. Whatever fits nowhere is `other`, which no test accepts.
ending classify(const outcome &o) {
    auto ends_with = [&](const std::string &tail) {
        // The length test has to come first: with a text shorter than the tail the subtraction
        // would wrap around and compare would throw.
        return o.printed.size() >= tail.size() &&
               o.printed.compare(o.printed.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (o.status == 0)
        return ending::loaded;
    if (o.status != 1)
        return ending::other;
    if (ends_with("End of file reached !\n"))
        return ending::end_of_file;
    if (o.printed.find("\nError while reading interface file\n") == std::string::npos)
        return ending::other;
    if (ends_with("Wrong interface file encountered\n"))
        return ending::wrong_file;
    if (ends_with("Specified rule base cannot be found in interface file\n"))
        return ending::no_rbase;
    if (ends_with("Undefined extern variable encounterd while reading interface file\n"))
        return ending::undefined_extern;
    return ending::other;
}

// Positions of fields inside the section of `whole`, found by walking it.
struct section_map {
    // All positions count from the start of the section, not of the file, so they stay valid
    // wherever assemble puts the section.
    std::size_t vars = 0;                  // the two counts
    std::vector<std::size_t> var_records;  // each record's flags byte
    std::size_t settings = 0, goals = 0, rules = 0, displays = 0;
    // The first byte of each rule's record; the rule's code start is 4 bytes into it and its
    // antecedent list begins after 12.
    std::vector<std::size_t> rule_records;
    std::size_t test_rules_of_L = 0;       // first testing rule number of L
};

// Steps over each variable-length record to find what follows it. The section opens with six
// 32-bit fields: string table position and size at 0 and 4, variables at 8, LOAD list at 12, code
// position and size at 16 and 20. The goal part and the number of L are tied to the fixture
// "whole", so a change to whole.rl can require a change here.
section_map map_section(const std::string &s) {
    section_map m;
    std::size_t p = static_cast<std::size_t>(le32(s, 8));
    m.vars = p;
    // The number of globals and the number of locals; the records of both follow in one run.
    unsigned n = le16(s, p) + le16(s, p + 2);
    p += 4;
    for (unsigned k = 0; k < n; ++k) {
        m.var_records.push_back(p);
        // Both bytes are needed after p has moved on: the flags decide whether a value follows,
        // the type decides its length and whether a third list comes last.
        unsigned flags = static_cast<unsigned char>(s[p]), type = static_cast<unsigned char>(s[p + 1]);
        // The fixed part of a record, with the name offset at 2, the question offset at 6 and the
        // explanation offset at 10. A stored value, if there is one, starts at 30, which is where
        // the table alters it.
        p += 30;
        // Only a record whose two low flag bits equal 2 carries a value. Skipping too few or too
        // many bytes here would shift every later position.
        if ((flags & 3) == 2) {
            switch (type) {
            case 2: p += 2; break;
            case 3: p += 3; break;
            case 4: p += 9; break;
            case 6: p += 5; break;
            // A count and 5 bytes per member: two members take 2 + 10 = 12 bytes.
            case 7: p += 2 + 5 * le16(s, p); break;
            }
        }
        // Variable 2 is L. p stands on the count of its first rule list here, so the first rule
        // number is 2 bytes further; this must be noted before p steps over the list.
        if (k == 2)
            m.test_rules_of_L = p + 2;
        p += 2 + 2 * le16(s, p);
        p += 2 + 2 * le16(s, p);
        if (type == 6)
            p += 2 + 4 * le16(s, p);
    }
    m.settings = p;
    // The settings take 4 bytes, with the threshold at 1 and the chaining mode at 3.
    m.goals = p + 4;
    // GOAL A [B, PICKED], X: the count, then A, B, PICKED and X with a
    // sub-goal count each.
    m.rules = m.goals + 18;
    // Each rule has 10 fixed bytes, a counted list of 6-byte antecedents and two counted lists of
    // 5-byte entries. In the first rule, the first antecedent is therefore at 12 (connection 12,
    // statement type 13, offset 14) and the second at 18.
    p = m.rules + 2;
    for (unsigned r = 0, nr = le16(s, m.rules); r < nr; ++r) {
        m.rule_records.push_back(p);
        p += 10;
        p += 2 + 6 * le16(s, p);
        p += 2 + 5 * le16(s, p);
        p += 2 + 5 * le16(s, p);
    }
    m.displays = p;
    return m;
}

// Builds the run file once per test and keeps it in memory, so each load starts from an unaltered
// copy however the file on disk was changed before.
class CorruptRunFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string note;
        ASSERT_TRUE(loadtest::build_runfile(dir,
                                            {{"whole", loadtest::fixture("whole.rl")},
                                             {"other", loadtest::fixture("other.rl")}},
                                            "whole", note))
            << note;
        good = dir.read("runfile");
        parts = split(good);
        ASSERT_EQ(parts.names, (std::vector<std::string>{"whole", "other"}));
        // Taking the file apart and putting it together must give the same bytes. Otherwise a load
        // could fail because of the reassembly and not because of the alteration under test.
        ASSERT_EQ(assemble(parts, false), good);
        map = map_section(parts.sections[0]);
    }
    void TearDown() override {
        // The last load may have left a rule base in the global engine state, which the next test
        // would otherwise inherit.
        orv::ri_state.reset(orv::reset_depth::start);
    }

    // Loads `run` as the run file: the directory, then both rule bases.
    ending load(const std::string &run, outcome *seen = nullptr) {
        dir.write("runfile", run);
        // "other" is asked for by name, which is why renaming it in the directory ends in
        // no_rbase.
        outcome o = loadtest::load_all(dir, {"whole", "other"});
        if (seen != nullptr)
            *seen = o;
        return classify(o);
    }

    scratch_dir dir;
    std::string good;
    run_parts parts;
    section_map map;
};

TEST_F(CorruptRunFile, TheUnalteredFilesLoad) {
    EXPECT_EQ(load(good), ending::loaded);
    EXPECT_EQ(load(assemble(parts, true)), ending::loaded);
    // The walk of the test found the regions where the section has them.
    EXPECT_EQ(map.displays + 2 + 12, static_cast<std::size_t>(le32(parts.sections[0], 12)));
}

TEST_F(CorruptRunFile, TruncatedAtEveryByte) {
    // The directory is the tail of this file, so each of these cuts removes at least its last byte
    // and the load must fail.
    for (std::size_t len = 0; len < good.size(); ++len) {
        SCOPED_TRACE(len);
        outcome o;
        ending e = load(good.substr(0, len), &o);
        EXPECT_TRUE(e == ending::end_of_file || e == ending::wrong_file) << o.printed;
    }
    // With the directory in front every section region can be cut short.
    std::string front = assemble(parts, true);
    std::size_t last = front.size() - parts.sections[1].size();
    // The LOAD list's offset is relative to its section, so the section's position in the file is
    // added.
    std::size_t load_list = last + static_cast<std::size_t>(le32(parts.sections[1], 12));
    // Starts with the complete header; shorter files were covered by the first loop.
    for (std::size_t len = 8; len < front.size(); ++len) {
        SCOPED_TRACE(len);
        outcome o;
        ending e = load(front.substr(0, len), &o);
        if (len >= load_list) // only the LOAD list, which is never read, is missing
            EXPECT_EQ(e, ending::loaded);
        else
            EXPECT_TRUE(e == ending::end_of_file || e == ending::wrong_file) << o.printed;
    }
}

TEST_F(CorruptRunFile, EveryByteAltered) {
    for (std::size_t i = 0; i < good.size(); ++i)
        for (int how = 0; how < 3; ++how) {
            std::string bad = good;
            unsigned char c = static_cast<unsigned char>(bad[i]);
            // 0xFF and 0x00 push counts and offsets to extremes, while flipping two bits with 0x41
            // gives a different value for every byte. The first two can hit a byte that already
            // has that value; such a copy is skipped.
            bad[i] = static_cast<char>(how == 0 ? 0xFF : how == 1 ? 0x00 : c ^ 0x41);
            if (bad == good)
                continue;
            SCOPED_TRACE(std::to_string(i) + " altered " + std::to_string(how));
            outcome o;
            ending e = load(bad, &o);
            // Which ending is right depends on the byte, so any known one passes, `loaded`
            // included.
            EXPECT_NE(e, ending::other) << o.status << "\n" << o.printed;
        }
}

// One alteration: a name, the change, the expected ending.
struct alteration {
    const char *name;
    // A change edits one of three things: the finished file, the parts, or the first section
    // through `whole`. All are copies, so entries do not affect each other.
    std::function<void(std::string &run, run_parts &p, std::string &whole, const section_map &m)>
        change;
    ending expect;
};

TEST_F(CorruptRunFile, AlteredSizesCountsAndOffsets) {
    // Valid for changes made to the finished file, whose directory stays where the linker put it.
    const std::size_t d = static_cast<std::size_t>(le32(good, 4));
    using E = ending;
    auto var = [](const section_map &m, int k) { return m.var_records.at(k); };
    // Offsets combine a position from the map with a field's place in its record. In the code
    // entries le32(w, 16) is where the code starts, and a jump's target begins one byte after its
    // opcode: the jump at 25 is altered at 26, the one at 81 at 82. Targets here are below 256, so
    // the low byte is enough.
    const alteration table[] = {
        // The directory.
        {"directory position behind the end", [&](auto &r, auto &, auto &, auto &) { put32(r, 4, 5000); }, E::end_of_file},
        {"directory position negative", [&](auto &r, auto &, auto &, auto &) { put32(r, 4, -8); }, E::wrong_file},
        {"string buffer without room for the NUL", [&](auto &, auto &p, auto &, auto &) { p.string_size -= 1; }, E::wrong_file},
        {"string buffer of 65536 bytes", [&](auto &, auto &p, auto &, auto &) { p.string_size = 65536; }, E::wrong_file},
        {"string buffer size negative", [&](auto &, auto &p, auto &, auto &) { p.string_size = -1; }, E::wrong_file},
        {"code buffer without room for the NUL", [&](auto &, auto &p, auto &, auto &) { p.code_size -= 1; }, E::wrong_file},
        {"code buffer of 0 bytes", [&](auto &, auto &p, auto &, auto &) { p.code_size = 0; }, E::wrong_file},
        {"no rule bases", [&](auto &r, auto &, auto &, auto &) { put16(r, d + 8, 0); }, E::wrong_file},
        {"one rule base more than listed", [&](auto &r, auto &, auto &, auto &) { put16(r, d + 8, 3); }, E::wrong_file},
        {"section position negative", [&](auto &r, auto &, auto &, auto &) { put32(r, d + 10, -1); }, E::wrong_file},
        {"section position behind the end", [&](auto &r, auto &, auto &, auto &) { put32(r, d + 14, 70000); }, E::wrong_file},
        {"section position one byte off", [&](auto &r, auto &, auto &, auto &) { put32(r, d + 10, 9); }, E::wrong_file},
        {"name of 12 characters", [&](auto &, auto &p, auto &, auto &) { p.names[1] = "othertwelve1"; }, E::wrong_file},
        {"name of 11 characters, not the one LOADed", [&](auto &, auto &p, auto &, auto &) { p.names[1] = "othereleven"; }, E::no_rbase},
        {"empty name", [&](auto &, auto &p, auto &, auto &) { p.names[1] = ""; }, E::wrong_file},
        {"last name without its line end", [&](auto &r, auto &, auto &, auto &) { r.pop_back(); }, E::end_of_file},
        // The header of the section.
        {"string table inside the header", [&](auto &, auto &, auto &w, auto &) { put32(w, 0, 20); }, E::wrong_file},
        {"string table larger than its buffer", [&](auto &, auto &, auto &w, auto &) { put32(w, 4, le32(w, 4) + 40); }, E::wrong_file},
        {"string table size negative", [&](auto &, auto &, auto &w, auto &) { put32(w, 4, -2); }, E::wrong_file},
        {"variables not behind the code", [&](auto &, auto &, auto &w, auto &) { put32(w, 8, le32(w, 8) + 1); }, E::wrong_file},
        {"code before the string table ends", [&](auto &, auto &, auto &w, auto &) { put32(w, 16, le32(w, 0)); }, E::wrong_file},
        {"code larger than its buffer", [&](auto &, auto &, auto &w, auto &) { put32(w, 20, 60000); put32(w, 8, le32(w, 16) + 60000); }, E::wrong_file},
        {"code size negative", [&](auto &, auto &, auto &w, auto &) { put32(w, 20, -1); }, E::wrong_file},
        {"LOAD list before the variables", [&](auto &, auto &, auto &w, auto &) { put32(w, 12, le32(w, 8) - 1); }, E::wrong_file},
        {"LOAD list far behind the end", [&](auto &, auto &, auto &w, auto &) { put32(w, 12, 0x7FFFFFF0); }, E::wrong_file},
        {"title without its double quotes", [&](auto &, auto &, auto &w, auto &) { for (std::size_t i = 24; i < static_cast<std::size_t>(le32(w, 0)); ++i) if (w[i] == '"') w[i] = 'x'; }, E::wrong_file},
        // The variable section.
        {"one global more, one local less", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.vars, le16(w, m.vars) + 1); put16(w, m.vars + 2, le16(w, m.vars + 2) - 1); }, E::wrong_file},
        {"more variables than numbers", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.vars, 40000); }, E::wrong_file},
        {"unknown type code", [&](auto &, auto &, auto &w, auto &m) { w[var(m, 2) + 1] = 5; }, E::wrong_file},
        {"name offset at the table's end", [&](auto &, auto &, auto &w, auto &m) { put32(w, var(m, 2) + 2, le32(w, 4)); }, E::wrong_file},
        {"name offset negative", [&](auto &, auto &, auto &w, auto &m) { put32(w, var(m, 0) + 2, -1); }, E::wrong_file},
        {"question offset at the code", [&](auto &, auto &, auto &w, auto &m) { put32(w, var(m, 2) + 6, le32(w, 16)); }, E::wrong_file},
        {"question offset in the string table", [&](auto &, auto &, auto &w, auto &m) { put32(w, var(m, 2) + 6, le32(w, 0)); }, E::wrong_file},
        {"explanation offset far behind the end", [&](auto &, auto &, auto &w, auto &m) { put32(w, var(m, 4) + 10, 0x7FFFFFFF); }, E::wrong_file},
        {"testing rule that does not exist", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.test_rules_of_L, 2); }, E::wrong_file},
        {"STRING value offset outside the table", [&](auto &, auto &, auto &w, auto &m) { put32(w, var(m, 0) + 30, 9999); }, E::wrong_file},
        {"GROUP with more members than written", [&](auto &, auto &, auto &w, auto &m) { put16(w, var(m, 6) + 30, 3); }, E::end_of_file}, // read on, misaligned, to the end
        // Settings, goals, rules, displays.
        {"chaining mode 3", [&](auto &, auto &, auto &w, auto &m) { w[m.settings + 3] = 3; }, E::wrong_file},
        {"threshold 101", [&](auto &, auto &, auto &w, auto &m) { w[m.settings + 1] = 101; }, E::wrong_file},
        {"goal of a variable that does not exist", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.goals + 2, 8); }, E::wrong_file},
        {"goal with a sub-goal more", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.goals + 4, 3); }, E::wrong_file},
        {"rule start outside the code", [&](auto &, auto &, auto &w, auto &m) { put32(w, m.rule_records[1] + 4, le32(w, 20)); }, E::wrong_file},
        {"first antecedent OR-connected", [&](auto &, auto &, auto &w, auto &m) { w[m.rule_records[0] + 12] = 2; }, E::wrong_file},
        {"antecedent connection 3", [&](auto &, auto &, auto &w, auto &m) { w[m.rule_records[0] + 18] = 3; }, E::wrong_file},
        {"statement type 1", [&](auto &, auto &, auto &w, auto &m) { w[m.rule_records[0] + 13] = 1; }, E::wrong_file},
        {"antecedent offset negative", [&](auto &, auto &, auto &w, auto &m) { put32(w, m.rule_records[0] + 14, -5); }, E::wrong_file},
        {"one rule more", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.rules, 3); }, E::wrong_file},
        {"rules beyond the setter numbers", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.rules, 40000); }, E::wrong_file},
        {"display template of -1", [&](auto &, auto &, auto &w, auto &m) { put32(w, m.displays + 6, -1); }, E::wrong_file},
        {"display of a variable that does not exist", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.displays + 12, 8); }, E::wrong_file},
        {"display with a variable more", [&](auto &, auto &, auto &w, auto &m) { put16(w, m.displays + 10, 2); }, E::wrong_file},
        // The code: rule ONE is [0, 74) with OP_IF_TRUE at 10 to 30 and
        // OP_IF_FALSE at 25 and 43 to 64; rule TWO is [74, 109) with
        // OP_IF_FALSE at 81 to 108. One byte of a target or a start changed.
        {"jump back to its rule's start", [&](auto &, auto &, auto &w, auto &) { w[le32(w, 16) + 26] = 0; }, E::wrong_file},
        {"jump onto itself", [&](auto &, auto &, auto &w, auto &) { w[le32(w, 16) + 82] = 81; }, E::wrong_file},
        {"jump into the next rule", [&](auto &, auto &, auto &w, auto &) { w[le32(w, 16) + 44] = 74; }, E::wrong_file},
        {"jump to the end of the code", [&](auto &, auto &, auto &w, auto &) { w[le32(w, 16) + 82] = 109; }, E::wrong_file},
        {"jump into an operand", [&](auto &, auto &, auto &w, auto &) { w[le32(w, 16) + 11] = 31; }, E::wrong_file},
        {"unassigned opcode", [&](auto &, auto &, auto &w, auto &) { w[le32(w, 16) + 3] = 15; }, E::wrong_file},
        {"rule start inside an instruction", [&](auto &, auto &, auto &w, auto &m) { w[m.rule_records[1] + 4] = 75; }, E::wrong_file},
        {"antecedent inside an instruction", [&](auto &, auto &, auto &w, auto &m) { w[m.rule_records[0] + 14] = 1; }, E::wrong_file},
    };
    for (const alteration &a : table) {
        SCOPED_TRACE(a.name);
        // A change of the file itself is taken as it is; a change of the
        // parts or of the first section is assembled into a file.
        std::string run = good;
        run_parts p = parts;
        std::string whole = p.sections[0];
        a.change(run, p, whole, map);
        // An unchanged `run` means the entry edited the parts or `whole`. An entry that alters the
        // file and the parts together would lose its change to the parts. One that alters nothing
        // is assembled into the good file again, loads, and so fails its expected ending.
        if (run == good) {
            // `whole` replaces the first section, so an entry must edit it and not p.sections[0],
            // whose changes would be overwritten here.
            p.sections[0] = whole;
            run = assemble(p, false);
        }
        outcome o;
        EXPECT_EQ(load(run, &o), a.expect) << o.printed;
    }
}

} // namespace

// Conditional jumps: placeholders, back-patching and the skip flag, over
// whole rules built the way the parser's actions build them.
#include "disasm.h"
#include "table_fixture.h"
#include "vlx.h"
#include "vlx_state.h"
#include "emit.h"
#include "symtab.h"
#include "vlxytab.hpp"

namespace {

using namespace vlx;

// The parser's rule actions, step by step, over the tables and emitters.
struct rule_builder {
    const char *name;

    // IP_pos is read before OP_LNUM is emitted, so an antecedent begins at its line number
    // instruction: in the test below R1's three antecedents lie at 0, 11 and 22. The first
    // antecedent has nothing before it and counts as AND.
    void start(int line) {
        vlx_add_rule_name(name);
        antc_type *a = vlx_add_antc();
        a->connection = CONNECT_AND;
        a->IP_pos = vlx_code_position();
        vlx_op_lnum(static_cast<unsigned>(line));
        vlx_add_rule_startline(name, line);
    }
    static void next_antecedent(int connection, int line) {
        antc_type *a = vlx_add_antc();
        a->connection = static_cast<std::uint8_t>(connection);
        a->IP_pos = vlx_code_position();
        vlx_op_lnum(static_cast<unsigned>(line));
    }
    // The jump after a finished antecedent, unless a statement left no truth.
    static void jump(void (*add)(std::int32_t), void (*emit)()) {
        // The flag is used up here, so a statement suppresses one jump and the next antecedent
        // gets its own again. Neither the list nor the code is touched in that case.
        if (cs.skip_jump) {
            cs.skip_jump = 0;
            return;
        }
        // The opcode takes one byte and its target follows, so the list keeps the place of the
        // target. This has to be read before the jump is emitted: R1's jump at 6 is listed as 7.
        add(vlx_code_position() + 1);
        emit();
    }
    // A false antecedent leaves for the ELSE part. The waiting OR jumps are filled only after that
    // jump is emitted, so they land behind it: in R1 the jump at 6 goes to 22, not to the
    // OP_IF_FALSE at 17.
    static void and_next(int line) {
        jump(vlx_add_to_else_list, vlx_op_if_false);
        vlx_fill_next_and_list(vlx_code_position());
        next_antecedent(CONNECT_AND, line);
    }
    // A true alternative settles its group and jumps to whatever follows the group, while a false
    // one falls through into the next alternative. Nothing is patched yet, as the end of the group
    // isn't known.
    static void or_next(int line) {
        jump(vlx_add_to_next_and_list, vlx_op_if_true);
        next_antecedent(CONNECT_OR, line);
    }
    // OP_END_ANT is emitted even when the skip flag holds back the jump behind it. OR jumps still
    // waiting from the last group are sent to the start of the THEN part, past both instructions.
    static void then_part(int line) {
        vlx_op_end_ant();
        jump(vlx_add_to_else_list, vlx_op_if_false);
        vlx_fill_next_and_list(vlx_code_position());
        vlx_add_tcons()->IP_pos = vlx_code_position();
        vlx_op_lnum(static_cast<unsigned>(line));
    }
    // OP_END_RULE comes first, so that the false jumps land just behind the THEN part. That place
    // is either the ELSE part or, without one, the OP_END_RULE that end() emits.
    static void end_then() {
        vlx_op_end_rule();
        vlx_fill_else_list(vlx_code_position());
    }
    // Must directly follow end_then(), so that IP_pos equals the target just patched into the
    // false jumps, 44 in R1.
    static void else_part(int line) {
        vlx_add_econs()->IP_pos = vlx_code_position();
        vlx_op_lnum(static_cast<unsigned>(line));
    }
    // Closes the ELSE side, even an empty one, so a rule without ELSE ends in two OP_END_RULE in a
    // row, as R2 does at 76 and 77.
    static void end() {
        vlx_op_end_rule();
        ++cs.vlx_numrules;
    }
};

using tabletest::names;

class BackPatchTest : public tabletest::TableFixture {
protected:
    // The target of the jump whose opcode stands at `offset`.
    std::int32_t target_at(long offset) {
        auto c = code();
        ops::instruction ins;
        EXPECT_TRUE(ops::decode(c.data(), c.size(), static_cast<std::size_t>(offset), ins));
        EXPECT_TRUE(ins.info->code == ops::OP_IF_TRUE || ins.info->code == ops::OP_IF_FALSE);
        return ins.value.i;
    }
    // True when some jump of the code still holds the placeholder.
    bool placeholder_left() {
        auto c = code();
        ops::instruction ins;
        // Steps by whole instructions, so an operand byte that happens to equal a jump opcode
        // isn't taken for one.
        for (std::size_t pos = 0; ops::decode(c.data(), c.size(), pos, ins);
             pos += ops::instruction_size(*ins.info))
            if ((ins.info->code == ops::OP_IF_TRUE || ins.info->code == ops::OP_IF_FALSE) &&
                ins.value.i == -1)
                return true;
        return false;
    }
};

TEST_F(BackPatchTest, JumpCarriesPlaceholderUntilPatched) {
    vlx_op_lnum(1);
    vlx_add_to_else_list(vlx_code_position() + 1);
    vlx_op_if_false();
    // OP_LNUM fills bytes 0 to 2 with its operand low byte first. The jump opcode 81 stands at 3,
    // and the placeholder -1 is the four 0xFF bytes from 4 on.
    EXPECT_EQ(code(), (std::vector<unsigned char>{101, 1, 0, 81, 0xFF, 0xFF, 0xFF, 0xFF}));
    vlx_op_stop();
    // With OP_STOP at 8 the next free position is 9, which is written over the placeholder at 4.
    vlx_fill_else_list(vlx_code_position());
    vlx_op_end_rule();
    EXPECT_EQ(code(), (std::vector<unsigned char>{101, 1, 0, 81, 9, 0, 0, 0, 90, 100}));
    EXPECT_TRUE(cs.else_list.empty());
    // The listing is written as the code grows, so it keeps the -1 and reports the patch on a line
    // of its own.
    EXPECT_EQ(listing(), "0: OP_LNUM 1\n3: OP_IF_FALSE -1 (to be back patched later)\n"
                         "8: OP_STOP\nBack Patch 9 to 4\n9: OP_END_RULE\n");
}

TEST_F(BackPatchTest, SkipFlagSuppressesTheNextJumpOnly) {
    vlx_add_disp_name("d");
    vlx_op_display("d");
    ASSERT_EQ(cs.skip_jump, 1);
    // Emits nothing but clears the flag, which is why the OP_IF_FALSE after it stands at 3, right
    // behind the three bytes of OP_DISPLAY.
    vlx_op_if_true();
    EXPECT_EQ(cs.skip_jump, 0);
    vlx_op_if_false();
    EXPECT_EQ(disassembly(), "0: OP_DISPLAY 0 (`d`)\n3: OP_IF_FALSE -1 (to be back patched later)\n");
    EXPECT_EQ(listing(), disassembly());
}

TEST_F(BackPatchTest, ExpressionsLeaveTheSkipFlagAlone) {
    vlx_op_call("f");
    vlx_op_frame_get();
    vlx_op_fexist_frame();
    vlx_op_int(0);
    EXPECT_EQ(cs.skip_jump, 0);
    // The second half starts with the flag raised by a statement: the expressions after it must
    // not clear it either.
    vlx_op_stop();
    vlx_op_call("f");
    vlx_op_fexist_pos();
    EXPECT_EQ(cs.skip_jump, 1);
}

TEST_F(BackPatchTest, RulesLieBackToBackWithEveryJumpPatched) {
    vlx_add_variables(LOCAL, BOOLEAN, names({"a", "b", "c", "x"}));

    // RULE R1 IF a OR b AND c THEN x ELSE NOT x
    rule_builder r1{"R1"};
    r1.start(10);
    vlx_op_val(0);
    r1.or_next(11);
    vlx_op_val(1);
    r1.and_next(12);
    vlx_op_val(2);
    r1.then_part(13);
    vlx_op_true();
    vlx_op_var(3);
    vlx_op_ass(100);
    r1.end_then();
    r1.else_part(14);
    vlx_op_false();
    vlx_op_var(3);
    vlx_op_ass(100);
    r1.end();

    // RULE R2 IF DISPLAY d OR c THEN STOP: no jump behind the statement.
    rule_builder r2{"R2"};
    r2.start(20);
    vlx_add_disp_name("d");
    vlx_op_display("d");
    r2.or_next(21);
    EXPECT_TRUE(cs.next_and_list.empty());
    vlx_op_val(2);
    r2.then_part(22);
    vlx_op_stop();
    r2.end_then();
    r2.end();

    // RULE R3 IF THRESHOLD 75 AND c THEN x: again no jump after the statement.
    rule_builder r3{"R3"};
    r3.start(30);
    vlx_op_thresh(75);
    r3.and_next(31);
    vlx_op_val(2);
    r3.then_part(32);
    vlx_op_true();
    vlx_op_var(3);
    vlx_op_ass(100);
    r3.end_then();
    r3.end();

    EXPECT_EQ(listing(),
              "Rule `R1`\n"
              "0: OP_LNUM 10\n3: OP_VAL 0\n"
              "6: OP_IF_TRUE -1 (to be back patched later)\n"
              "11: OP_LNUM 11\n14: OP_VAL 1\n"
              "17: OP_IF_FALSE -1 (to be back patched later)\n"
              "Back Patch 22 to 7\n"
              "22: OP_LNUM 12\n25: OP_VAL 2\n"
              "28: OP_END_ANT\n29: OP_IF_FALSE -1 (to be back patched later)\n"
              "34: OP_LNUM 13\n37: OP_TRUE\n38: OP_VAR 3\n41: OP_ASS 100\n"
              "43: OP_END_RULE\n"
              "Back Patch 44 to 30\nBack Patch 44 to 18\n"
              "44: OP_LNUM 14\n47: OP_FALSE\n48: OP_VAR 3\n51: OP_ASS 100\n"
              "53: OP_END_RULE\n"
              "Rule `R2`\n"
              "54: OP_LNUM 20\n57: OP_DISPLAY 0 (`d`)\n"
              "60: OP_LNUM 21\n63: OP_VAL 2\n"
              "66: OP_END_ANT\n67: OP_IF_FALSE -1 (to be back patched later)\n"
              "72: OP_LNUM 22\n75: OP_STOP\n"
              "76: OP_END_RULE\nBack Patch 77 to 68\n"
              "77: OP_END_RULE\n"
              "Rule `R3`\n"
              "78: OP_LNUM 30\n81: OP_THRESH 75\n"
              "83: OP_LNUM 31\n86: OP_VAL 2\n"
              "89: OP_END_ANT\n90: OP_IF_FALSE -1 (to be back patched later)\n"
              "95: OP_LNUM 32\n98: OP_TRUE\n99: OP_VAR 3\n102: OP_ASS 100\n"
              "104: OP_END_RULE\nBack Patch 105 to 91\n"
              "105: OP_END_RULE\n");
    EXPECT_EQ(code().size(), 106u);
    EXPECT_EQ(target_at(6), 22);
    EXPECT_EQ(target_at(17), 44);
    EXPECT_EQ(target_at(29), 44);
    EXPECT_EQ(target_at(67), 77);
    EXPECT_EQ(target_at(90), 105);
    EXPECT_FALSE(placeholder_left());
    EXPECT_TRUE(cs.next_and_list.empty());
    EXPECT_TRUE(cs.else_list.empty());

    const std::int32_t starts[] = {0, 54, 78};
    const std::int16_t lines[] = {9, 19, 29};
    const std::vector<rule_list_type> rules = vlx_compiled_rules();
    ASSERT_EQ(rules.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rules[i].code_offset, starts[i]);
        EXPECT_EQ(rules[i].startline, lines[i]);
    }
    const rule_list_type &first = rules[0];
    const std::vector<antc_type> &a = first.first_antc;
    EXPECT_EQ(first.no_antc, 3);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ((std::vector<int>{a[0].connection, a[1].connection, a[2].connection}),
              (std::vector<int>{1, 2, 1}));
    EXPECT_EQ((std::vector<int>{a[0].IP_pos, a[1].IP_pos, a[2].IP_pos}),
              (std::vector<int>{0, 11, 22}));
    ASSERT_EQ(first.first_tcons.size(), 1u);
    ASSERT_EQ(first.first_econs.size(), 1u);
    EXPECT_EQ(first.first_tcons[0].IP_pos, 34);
    EXPECT_EQ(first.first_econs[0].IP_pos, 44);
    EXPECT_EQ(rules[1].no_econs, 0);
    EXPECT_EQ(cs.vlx_this_rule_offset, 106);
}

} // namespace

namespace {

// The code store keeps only its newest bytes: an operand filled in after its
// bytes went to the file is written there in place, also one that straddles
// the written and the held bytes, and a position past the end grows the code
// with zeros; reading back gives the bytes in order across the boundary.
TEST(ByteStore, FillsOperandsInWrittenAndHeldBytes) {
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    vlx::byte_store store;
    const unsigned char first[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    store.append(first, sizeof first);
    store.write_before(f, 8);
    store.write_before(f, 4); // nothing before what went already
    store.store_i32(f, 1, 0x44332211);  // in the file
    store.store_i32(f, 6, 0x0D0C0B0A);  // two bytes each side
    store.store_i32(f, 12, -1);         // past the end
    std::vector<unsigned char> want = {0, 0x11, 0x22, 0x33, 0x44, 5, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(store.contents(f), want);
    EXPECT_EQ(store.size(), want.size());
    unsigned char part[6] = {};
    ASSERT_EQ(store.read_at(f, 5, part, sizeof part), sizeof part);
    EXPECT_EQ(std::vector<unsigned char>(part, part + 6), std::vector<unsigned char>(want.begin() + 5, want.begin() + 11));
    EXPECT_EQ(store.read_at(f, 14, part, sizeof part), 2u);
    EXPECT_TRUE(store.ok());
    store.write_before(f, store.size());
    std::rewind(f);
    std::vector<unsigned char> file(want.size() + 1);
    EXPECT_EQ(std::fread(file.data(), 1, file.size(), f), want.size());
    file.resize(want.size());
    EXPECT_EQ(file, want);
    std::fclose(f);
}

} // namespace

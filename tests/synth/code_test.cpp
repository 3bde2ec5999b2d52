// The expression code: each instruction's bytes and listing line against
// hand-computed ones, the disassembler over the same lines, and the code
// file's limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mld_core.h"
#include "mld_emit.h"
#include "mld_opcodes.h"
#include "synth_support.h"

namespace {

using namespace mld;

// Takes ints so that values above 0x7F need no cast at each use; the low 8 bits are kept. Zero
// bytes stay in the string, because it is built by push_back and not from a C string.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// An instruction's listing number is its offset in the code. OP_VAL takes opcode, name and closing
// zero, 3 bytes for "a"; OP_INT takes opcode and 16 bits, low byte first. So OP_INT is at 3,
// OP_ADD at 6, OP_END at 7, and the next free position is 8.
TEST(MldCode, APlusTwo) {
    synthtest::mld_session s;
    EXPECT_EQ(mld_code_position(), 0);
    mld_op_val("a");
    mld_op_int(2);
    mld_op_add();
    mld_op_end();
    EXPECT_EQ(s.code(), bytes({0x0E, 0x61, 0x00, 0x0B, 0x02, 0x00, 0x2B, 0x32}));
    EXPECT_EQ(s.listing(), "0: OP_VAL a\n3: OP_INT 2\n6: OP_ADD\n7: OP_END\n");
    EXPECT_EQ(mld_code_position(), 8);
}

TEST(MldCode, EachInstruction) {
    struct emit_case {
        std::function<void()> emit;
        std::string code;
        const char *line;
    };
    // Operands are stored low byte first: -2 is 0xFFFE and gives FE FF, 300 is 0x012C and gives 2C
    // 01. The listing of OP_STR has a blank after the text, and TRUE and FALSE are listed without
    // the OP_ prefix.
    const emit_case cases[] = {
        {[] { mld_op_int(-2); }, bytes({0x0B, 0xFE, 0xFF}), "0: OP_INT -2\n"},
        {[] { mld_op_int(300); }, bytes({0x0B, 0x2C, 0x01}), "0: OP_INT 300\n"},
        {[] { mld_op_dou(1.5); }, bytes({0x0C, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), "0: OP_DOU 1.500000\n"},
        {[] { mld_op_str("ab"); }, bytes({0x0D, 'a', 'b', 0}), "0: OP_STR ab \n"},
        {[] { mld_op_val("s.w"); }, bytes({0x0E, 's', '.', 'w', 0}), "0: OP_VAL s.w\n"},
        {[] { mld_op_pow(); }, bytes({0x28}), "0: OP_POW\n"},
        {[] { mld_op_mul(); }, bytes({0x29}), "0: OP_MUL\n"},
        {[] { mld_op_div(); }, bytes({0x2A}), "0: OP_DIV\n"},
        {[] { mld_op_add(); }, bytes({0x2B}), "0: OP_ADD\n"},
        {[] { mld_op_sub(); }, bytes({0x2C}), "0: OP_SUB\n"},
        {[] { mld_op_sin(); }, bytes({0x2D}), "0: OP_SIN\n"},
        {[] { mld_op_cos(); }, bytes({0x2E}), "0: OP_COS\n"},
        {[] { mld_op_tan(); }, bytes({0x2F}), "0: OP_TAN\n"},
        {[] { mld_op_abs(); }, bytes({0x30}), "0: OP_ABS\n"},
        {[] { mld_op_neg(); }, bytes({0x31}), "0: OP_NEG\n"},
        {[] { mld_op_end(); }, bytes({0x32}), "0: OP_END\n"},
        {[] { mld_op_path("bay[k].w"); }, bytes({0x33, 'b', 'a', 'y', '[', 'k', ']', '.', 'w', 0}),
         "0: OP_PATH bay[k].w\n"},
        {[] { mld_op_cur("bay"); }, bytes({0x34, 'b', 'a', 'y', 0}), "0: OP_CUR bay\n"},
        {[] { mld_op_max("bay"); }, bytes({0x35, 'b', 'a', 'y', 0}), "0: OP_MAX bay\n"},
        {[] { mld_op_min("bay"); }, bytes({0x36, 'b', 'a', 'y', 0}), "0: OP_MIN bay\n"},
        {[] { mld_op_true(); }, bytes({0x37}), "0: TRUE\n"},
        {[] { mld_op_false(); }, bytes({0x38}), "0: FALSE\n"},
        {[] { mld_op_mod(); }, bytes({0x39}), "0: OP_MOD\n"},
    };
    for (const emit_case &c : cases) {
        SCOPED_TRACE(c.line);
        // A new session for each case starts the code at position 0 again, which is why every
        // expected line begins with "0:".
        synthtest::mld_session s;
        c.emit();
        EXPECT_EQ(s.code(), c.code);
        EXPECT_EQ(s.listing(), c.line);
        std::string code = s.code();
        EXPECT_EQ(disassemble(reinterpret_cast<const unsigned char *>(code.data()), code.size()), c.line);
    }
    // OP_INT has two cases, every other instruction one, hence the minus 1. An instruction added
    // to the table fails here until it gets a case.
    EXPECT_EQ(instruction_table().size(), std::size(cases) - 1);
}

TEST(MldCode, TheDisassemblerReadsBackTheListing) {
    synthtest::mld_session s;
    // p - q * r ^ 2, then -1.25 and a condition's two sides
    mld_op_val("p");
    mld_op_val("q");
    mld_op_val("r");
    mld_op_int(2);
    mld_op_pow();
    mld_op_mul();
    mld_op_sub();
    mld_op_end();
    mld_op_dou(1.25);
    mld_op_neg();
    mld_op_end();
    mld_op_val("top.x");
    mld_op_end();
    mld_op_true();
    mld_op_end();
    std::string code = s.code();
    std::string listing = s.listing();
    EXPECT_EQ(disassemble(reinterpret_cast<const unsigned char *>(code.data()), code.size()), listing);
    EXPECT_EQ(listing.substr(0, 12), "0: OP_VAL p\n");
    // The first expression fills offsets 0 to 15. OP_DOU is an opcode and 8 bytes, so it runs from
    // 16 to 24 and OP_NEG follows at 25.
    EXPECT_NE(listing.find("\n16: OP_DOU 1.250000\n25: OP_NEG\n26: OP_END\n"), std::string::npos);
}

TEST(MldCode, TheDisassemblerStopsAtBadCode) {
    // 0x99 is no instruction: it is listed as "?" and the valid 0x2B after it is not reached.
    const unsigned char bad[] = {0x2B, 0x99, 0x2B};
    EXPECT_EQ(disassemble(bad, sizeof bad), "0: OP_ADD\n1: ?\n");
    // OP_INT needs two operand bytes and only one is left.
    const unsigned char cut[] = {0x2B, 0x0B, 0x01};
    EXPECT_EQ(disassemble(cut, sizeof cut), "0: OP_ADD\n1: ?\n");
    // The name has no closing zero before the given size ends.
    const unsigned char open_text[] = {0x0E, 'a', 'b'};
    EXPECT_EQ(disassemble(open_text, sizeof open_text), "0: ?\n");
}

TEST(MldCode, TheCodeFileHoldsAtMost65535Bytes) {
    synthtest::mld_session s;
    mld_op_val(std::string(65530, 'x')); // 65532 bytes
    mld_op_int(1);                       // 65535
    EXPECT_EQ(mld_code_position(), 65535);
    line_num = 12;
    // OP_END would be byte 65536. The refusal ends the program with status 1, and the position
    // stays at 65535.
    EXPECT_EQ(synthtest::status_of(mld_op_end), 1);
    EXPECT_EQ(mld_code_position(), 65535);
    EXPECT_EQ(s.messages(), "\n error(12): expression code longer than 65535 bytes\n");
}

} // namespace

// The expression evaluator on compiled expressions, the comparison table,
// attribute and meta constraints against frame values, and LOAD.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fms.h"
#include "fms_state.h"
#include "mld.h"
#include "mld_constraints.h"
#include "mld_eval.h"
#include "mld_model.h"
#include "mld_opcodes.h"
#include "synth_support.h"

namespace {

using namespace mld;

// A decomposition whose first expression (offset 0) is `expr`, with an
// index i that repeats sub and the preconditions p = 10, q = 2, r = 3,
// x = -3, y = 2.5, z = steel.
std::string source_of(const std::string &expr) {
    // The EXPRESSION attribute has to stay the first expression in the source: the tests evaluate
    // offset 0, and an expression compiled before it would take that place. The attribute w exists
    // in both systems, so that top.w and sub.w are valid paths.
    return "TITLE t\nSYSTEM top, sub\nDECOMPOSITION\nSYSTEM top\n e EXPRESSION " + expr +
           "\n s SUBSYSTEM sub\n w ONE_OF a\n FOR i = 1, 3 REPEAT sub\nEND_SYSTEM\n"
           "SYSTEM sub\n w ONE_OF a\nEND_SYSTEM\nEND\n";
}
// Gives the names in the expressions their values, for example p - q * r ^ 2 = 10 - 2 * 9 = -8 and
// x * y = -3 * 2.5 = -7.5.
const std::string PRE = "PRECONDITIONS\n p = 10\n q = 2\n r = 3\n x = -3\n y = +2.5\n z = steel\n";

void put(const std::string &frame, const std::string &attr, const orv::fms_value_buffer &v) {
    orv::fms_add_attr(frame, attr, v.type);
    ASSERT_EQ(orv::fms_insert_val(frame, attr, v, 1), 1);
}

// The index exists only once a source with FOR i has been parsed, so call this after parse_source.
index_list_type &index_i() { return *mld_get_index("i"); }

// One expression and what it must give. For result 17 the fields type, number and text are not
// looked at; for 16 the type decides whether number or text is compared.
struct eval_case {
    std::string expr;
    int result;  // 16 or 17
    int type;    // of expr_value on 16
    double number;
    std::string text;
    // Runs after parsing and loading, just before the evaluation. The empty default lets rows
    // without stored values leave it out.
    std::function<void()> setup = [] {};
};

TEST(MldEvaluate, Expressions) {
    // Longer than a text the evaluator hands back: the row that stores these 150 characters
    // expects 99 of them.
    const std::string long_text(150, 'L');
    // Integers are 16 bits wide and wrap: 300 * 300 = 90000 gives 90000 - 65536 = 24464. A
    // quotient stays an integer only when it comes out even, so 6 / 2 is 3 and 7 / 2 is 3.5. The %
    // operator takes integers only. A divisor of 0.0000001 of either sign counts as zero, 0.000001
    // does not. TAN fails close to a pole: 1.5713 is about 0.0005 from pi/2 and fails, 1.572 is
    // about 0.0012 away and is computed.
    const eval_case cases[] = {
        {"2 + 3", 16, T_INTEGER, 5, ""},
        {"2 + 3.0", 16, T_DOUBLE, 5, ""},
        {"7 / 2", 16, T_DOUBLE, 3.5, ""},
        {"6 / 2", 16, T_INTEGER, 3, ""},
        {"-7 / 2", 16, T_DOUBLE, -3.5, ""},
        {"300 * 300", 16, T_INTEGER, 90000 - 65536, ""},
        {"32767 + 1", 16, T_INTEGER, -32768, ""},
        {"70000", 16, T_INTEGER, 70000 - 65536, ""},
        {"2 ^ 3", 16, T_INTEGER, 8, ""},
        {"2 ^ 40", 16, T_INTEGER, 0, ""},
        {"2 ^ 0.5", 16, T_DOUBLE, std::sqrt(2.0), ""},
        {"7 % 0", 17, 0, 0, ""},
        {"7.0 % 2", 17, 0, 0, ""},
        {"7 % 2.0", 17, 0, 0, ""},
        {"-7 % 2", 16, T_INTEGER, -1, ""},
        {"(0 - 32767 - 1) / (0 - 1)", 16, T_INTEGER, -32768, ""},
        {"(0 - 32767 - 1) % (0 - 1)", 16, T_INTEGER, 0, ""},
        {"1 / 0", 17, 0, 0, ""},
        {"5 / 0.0000001", 17, 0, 0, ""},
        {"5 / -0.0000001", 17, 0, 0, ""},
        {"1 / 0.000001", 16, T_DOUBLE, 1e6, ""},
        {"1 / 0.00001", 16, T_DOUBLE, 1e5, ""},
        {"TAN(1.5708)", 17, 0, 0, ""},
        {"TAN(1.5713)", 17, 0, 0, ""},
        {"TAN(4.7124)", 17, 0, 0, ""},
        {"TAN(312.5892)", 17, 0, 0, ""},
        {"TAN(1.572)", 16, T_DOUBLE, std::tan(1.572), ""},
        {"TAN(-1.5708)", 16, T_DOUBLE, std::tan(-1.5708), ""},
        {"TAN(1)", 16, T_DOUBLE, std::tan(1.0), ""},
        {"SIN(0)", 16, T_DOUBLE, 0, ""},
        {"COS(0)", 16, T_DOUBLE, 1, ""},
        {"ABS(-3)", 16, T_INTEGER, 3, ""},
        {"ABS(-2.5)", 16, T_DOUBLE, 2.5, ""},
        {"-2.5", 16, T_DOUBLE, -2.5, ""},
        {"p - q * r ^ 2", 16, T_INTEGER, -8, ""},
        {"x * y", 16, T_DOUBLE, -7.5, ""},
        {"z", 16, T_STRING, 0, "steel"},
        {"steel", 16, T_STRING, 0, "steel"},
        {"steel + 1", 17, 0, 0, ""},
        {"-steel", 17, 0, 0, ""},
        {"SIN(steel)", 17, 0, 0, ""},
        {"i", 16, T_INTEGER, 1, ""},
        {"i", 16, T_INTEGER, 2, "", [] { index_i().curr_index = 2; }},
        // Paths: the frame of the system, then the copy the index is at.
        {"top.w", 17, 0, 0, ""},
        {"top.w", 16, T_INTEGER, 7, "", [] { put("top", "w", orv::fms_int_value(7)); }},
        {"top.w * 2", 16, T_DOUBLE, 3, "", [] { put("top", "w", orv::fms_double_value(1.5)); }},
        {"top.w", 16, T_STRING, 0, "brass", [] { put("top", "w", orv::fms_string_value("brass")); }},
        {"top.w", 16, T_STRING, 0, std::string(99, 'L'),
         [long_text] { put("top", "w", orv::fms_string_value(long_text)); }},
        {"sub.w", 17, 0, 0, "", [] { put("sub[2]", "w", orv::fms_int_value(4)); }},
        {"sub.w", 16, T_INTEGER, 4, "", [] {
             // The value belongs to the second copy, sub[2]. The path sub.w finds it only while
             // index i is 2; the row before this one stores the same value, leaves i at its start,
             // 1, and fails.
             put("sub[2]", "w", orv::fms_int_value(4));
             index_i().curr_index = 2;
         }},
        {"sub.w", 17, 0, 0, "", [] { index_i().curr_index = 3; }},
        // No such attribute: the text itself.
        {"top.nothing", 16, T_STRING, 0, "top.nothing"},
    };
    for (const eval_case &c : cases) {
        SCOPED_TRACE(c.expr);
        // A new session per row keeps the values and the index position set by one row away from
        // the next.
        synthtest::mld_session s;
        ASSERT_EQ(synthtest::parse_source(s, source_of(c.expr), PRE), -1) << s.messages();
        synthtest::load_code(s);
        // Parsing prints its own lines, so they are kept here to tell them from anything the
        // evaluation prints.
        const std::string parsed = s.messages();
        c.setup();
        // Puts a known type in the shared result, so that a failed evaluation can be seen to leave
        // it alone.
        expr_value.type = 1;
        ASSERT_EQ(mld_evaluate_expression(0, MODEL_MODE), c.result);
        if (c.result == EVAL_ERROR) {
            EXPECT_EQ(expr_value.type, 1); // unchanged
            // There is no value to compare after a failure. This also skips the check on printed
            // messages, which therefore covers the successful rows.
            continue;
        }
        EXPECT_EQ(expr_value.type, c.type);
        // Integers are compared with a double, which holds every 16-bit value exactly; doubles may
        // differ by a few units in the last place.
        if (c.type == T_INTEGER)
            EXPECT_EQ(expr_value.value.Int, c.number);
        else if (c.type == T_DOUBLE)
            EXPECT_DOUBLE_EQ(expr_value.value.Double, c.number);
        else
            EXPECT_EQ(expr_value.value.String, c.text);
        EXPECT_EQ(s.messages(), parsed); // nothing printed
    }
}

// Code put together by hand, for what the parser never emits.
struct code_builder {
    std::vector<unsigned char> bytes;
    // Each method returns the builder, so that a program can be written as one chain of calls.
    code_builder &op(int code) {
        bytes.push_back(static_cast<unsigned char>(code));
        return *this;
    }
    // Writes the operand low byte first, as the emitter does: 5 becomes 05 00. Masking after the
    // shift gives negative numbers their two's complement bytes, so -2 becomes FE FF.
    code_builder &i16(int code, int v) {
        op(code);
        bytes.push_back(static_cast<unsigned char>(v & 0xFF));
        bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        return *this;
    }
    code_builder &text(int code, const std::string &t) {
        op(code);
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
        return *this;
    }
    // Copies the bytes to where the evaluator reads them and adds one zero after the last
    // instruction. Since the zero goes at the end, offsets taken from bytes stay right.
    void load() {
        ds.code = bytes;
        ds.code.push_back(0);
    }
};

TEST(MldEvaluate, HandMadeCode) {
    synthtest::mld_session s;
    code_builder b;
    // OP_STR; a byte that is no opcode, skipped; an index opcode without an
    // index; OP_PATH; a stack 250 entries deep; code cut short.
    b.text(OP_STR, "plain").op(OP_END);
    // The size before a program is added is the offset at which it starts. The first one takes 8
    // bytes: opcode, "plain", closing zero and OP_END. So this one starts at 8, and the next at
    // 13.
    std::int32_t skipped = static_cast<std::int32_t>(b.bytes.size());
    b.op(99).i16(OP_INT, 4).op(OP_END);
    std::int32_t cur = static_cast<std::int32_t>(b.bytes.size());
    b.text(OP_CUR, "nobody").op(OP_END);
    std::int32_t path = static_cast<std::int32_t>(b.bytes.size());
    b.text(OP_PATH, "bay[k].w").op(OP_END);
    std::int32_t deep = static_cast<std::int32_t>(b.bytes.size());
    // 250 pushes with no operator between them bring the stack to 250 entries; the 249 additions
    // then fold them into one value, 250.
    for (int i = 0; i < 250; ++i)
        b.i16(OP_INT, 1);
    for (int i = 0; i < 249; ++i)
        b.op(OP_ADD);
    b.op(OP_END);
    std::int32_t cut = static_cast<std::int32_t>(b.bytes.size());
    b.i16(OP_INT, 5);
    b.load();
    // Gives the stack a known capacity to grow from. Entry 101 takes it to 200 and entry 201 to
    // 300, which is what the check after the deep program expects.
    ds.opstack.reserve(100);

    ASSERT_EQ(mld_evaluate_expression(0, MODEL_MODE), EVAL_SUCCESS);
    EXPECT_EQ(expr_value.type, T_STRING);
    EXPECT_EQ(expr_value.value.String, "plain");
    ASSERT_EQ(mld_evaluate_expression(skipped, MODEL_MODE), EVAL_SUCCESS);
    EXPECT_EQ(expr_value.value.Int, 4);
    // No index is called nobody, and that is an error of the expression, not the end of the
    // program.
    EXPECT_EQ(mld_evaluate_expression(cur, MODEL_MODE), EVAL_ERROR);
    // In FUNCTION_MODE the path is not looked up: its text comes back under a type of its own.
    ASSERT_EQ(mld_evaluate_expression(path, FUNCTION_MODE), EVAL_SUCCESS);
    EXPECT_EQ(expr_value.type, T_PATH_TEXT);
    EXPECT_EQ(expr_value.value.String, "bay[k].w");
    ASSERT_EQ(mld_evaluate_expression(deep, MODEL_MODE), EVAL_SUCCESS);
    EXPECT_EQ(expr_value.value.Int, 250);
    EXPECT_EQ(ds.opstack.capacity(), 300u); // grown by 100 at a time
    // Code that ends without OP_END fails instead of reading on.
    EXPECT_EQ(mld_evaluate_expression(cut, MODEL_MODE), EVAL_ERROR);
    // Only the low 16 bits of the offset count.
    ASSERT_EQ(mld_evaluate_expression(0x10000 + skipped, MODEL_MODE), EVAL_SUCCESS);
    // 0x10000 + 8 is cut to 8, so the program with the skipped byte runs again.
    EXPECT_EQ(expr_value.value.Int, 4);
}

TEST(MldEvaluate, AnEmptyStackEndsTheProgram) {
    synthtest::mld_session s;
    code_builder b;
    // OP_ADD needs two operands and finds one.
    b.i16(OP_INT, 1).op(OP_ADD).op(OP_END);
    b.load();
    // Unlike a division by zero, which returns EVAL_ERROR, an underflow ends the program, so the
    // call has to go through status_of to be observed.
    EXPECT_EQ(synthtest::status_of([] { mld_evaluate_expression(0, MODEL_MODE); }), 1);
    EXPECT_EQ(s.messages(), "opstack in expression evaluation underflow");
}

TEST(MldEvaluate, AnAttributeNeedsAPath) {
    synthtest::mld_session s;
    // Only the parsed model is searched here, so the code need not be loaded. A path has exactly
    // two parts: one part or three give null.
    ASSERT_EQ(synthtest::parse_source(s, source_of("1")), -1);
    EXPECT_EQ(mld_get_attr("top"), nullptr);
    EXPECT_EQ(mld_get_attr("w"), nullptr);
    EXPECT_EQ(mld_get_attr(""), nullptr);
    EXPECT_NE(mld_get_attr("top.w"), nullptr);
    EXPECT_EQ(mld_get_attr("top.w.x"), nullptr);
}

// The comparison table: each pair of types under != > >= < <= ==.
TEST(MldCompare, TheTable) {
    struct operand {
        std::int16_t type;
        opstack_data_type v;
    };
    // Each builder fills only the field that belongs to its type, and the others keep their
    // defaults.
    auto i = [](int n) { operand o{T_INTEGER, {}}; o.v.Int = static_cast<std::int16_t>(n); return o; };
    auto d = [](double n) { operand o{T_DOUBLE, {}}; o.v.Double = n; return o; };
    auto t = [](const char *s) { operand o{T_STRING, {}}; o.v.String = s; return o; };
    operand path{T_PATH_TEXT, {}};
    path.v.String = "a[k].b";
    struct row {
        const char *title;
        operand left, right;
        const char *holds; // for != > >= < <= ==
    };
    // The letters in holds follow the order of ops below, so change both together. Two texts are
    // only equal or different: for equal ones >= and <= do not hold either. With a number and a
    // text the side decides: a number on the left fails every operator, even !=, and a text on the
    // left passes every one, even ==.
    const row rows[] = {
        {"2 int-int less", i(2), i(3), "TFFTTF"},
        {"2 int-int equal", i(3), i(3), "FFTFTT"},
        {"11 double-int", d(3.5), i(3), "TTTFFF"},
        {"12 int-double equal", i(3), d(3.0), "FFTFTT"},
        {"21 double-double", d(-1.5), d(2.0), "TFFTTF"},
        {"300 equal texts", t("steel"), t("steel"), "FFFFFT"},
        {"300 different texts", t("steel"), t("brass"), "TFFFFF"},
        {"201 int-text", i(3), t("steel"), "FFFFFF"},
        {"210 double-text", d(3), t("steel"), "FFFFFF"},
        {"101 text-int", t("steel"), i(3), "TTTTTT"},
        {"111 text-double", t("steel"), d(3), "TTTTTT"},
        {"other: a path text", path, i(3), "TTTTTT"},
    };
    const int ops[] = {REL_NE, REL_GT, REL_GE, REL_LT, REL_LE, REL_EQ};
    for (const row &r : rows)
        for (int k = 0; k < 6; ++k) {
            // Names the row and the operator, since one EXPECT serves all 72 combinations.
            SCOPED_TRACE(std::string(r.title) + " op " + std::to_string(ops[k]));
            EXPECT_EQ(mld_compare(r.left.type, r.left.v, r.right.type, r.right.v, ops[k]), r.holds[k] == 'T');
        }
}

// Ends right after CONSTRAINTS: each test adds its own constraints and the closing END.
const std::string CDEC = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n a ONE_OF u\n b ONE_OF v\n c ONE_OF w\n"
                         "END_SYSTEM\nCONSTRAINTS\n";

attr_type *attr(const char *path) { return mld_get_attr(path); }

// One attribute constraint per case, checked against the frame value.
TEST(MldConstraints, AttributeConstraints) {
    struct constraint_case {
        std::string constraints;
        const char *attr;
        std::function<void()> store;
        int result;
    };
    // A missing value counts differently on each side: the constraint holds when the checked
    // attribute has none, but is an error when the right side cannot be evaluated. Mixed types
    // follow the comparison table, so the text steel passes "< 2", and the integer 1 fails "!=
    // steel". Several constraints on one attribute must all hold: 5 passes "> 1" but fails "< 2".
    // In the last row the constraint is on top.a, so checking top.c finds nothing to violate.
    const constraint_case cases[] = {
        {" top.a == 3\n", "top.a", [] { put("top", "a", orv::fms_int_value(3)); }, R_TRUE},
        {" top.a == 3\n", "top.a", [] { put("top", "a", orv::fms_double_value(3.0)); }, R_TRUE},
        {" top.a == 3\n", "top.a", [] { put("top", "a", orv::fms_int_value(4)); }, R_FALSE},
        {" top.a == 3\n", "top.a", [] {}, R_TRUE}, // no value yet
        {" top.a > top.b\n", "top.a", [] {
             put("top", "a", orv::fms_string_value("x"));
             put("top", "b", orv::fms_string_value("a"));
         }, R_FALSE},
        {" top.a == steel\n", "top.a", [] { put("top", "a", orv::fms_string_value("steel")); }, R_TRUE},
        {" top.a != steel\n", "top.a", [] { put("top", "a", orv::fms_string_value("steel")); }, R_FALSE},
        {" top.a != steel\n", "top.a", [] { put("top", "a", orv::fms_int_value(1)); }, R_FALSE},
        {" top.a == steel\n", "top.a", [] { put("top", "a", orv::fms_double_value(1)); }, R_FALSE},
        {" top.a < 2\n", "top.a", [] { put("top", "a", orv::fms_string_value("steel")); }, R_TRUE},
        {" top.a > 1\n top.a < 2\n", "top.a", [] { put("top", "a", orv::fms_int_value(5)); }, R_FALSE},
        {" top.a > 1\n top.a < 9\n", "top.a", [] { put("top", "a", orv::fms_int_value(5)); }, R_TRUE},
        {" top.a == top.b\n", "top.a", [] { put("top", "a", orv::fms_int_value(5)); }, EVAL_ERROR},
        {" top.a == 1 / 0\n", "top.a", [] { put("top", "a", orv::fms_int_value(5)); }, EVAL_ERROR},
        {" top.a == 1\n", "top.c", [] { put("top", "c", orv::fms_int_value(5)); }, R_TRUE},
    };
    for (const constraint_case &c : cases) {
        SCOPED_TRACE(c.constraints);
        synthtest::mld_session s;
        ASSERT_EQ(synthtest::parse_source(s, CDEC + c.constraints + "END\n"), -1) << s.messages();
        synthtest::load_code(s);
        // Stored after parsing, so that the value goes into the state the parsed source has set
        // up.
        c.store();
        EXPECT_EQ(mld_evaluate_constraints(ms.first_system, attr(c.attr)), c.result);
    }
}

TEST(MldConstraints, MetaConstraints) {
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, CDEC + " IF (top.a == 1) THEN top.b > 2\n"
                                                " IF (top.c == 1 AND top.a == 1) THEN top.b > 5\nEND\n"),
              -1)
        << s.messages();
    synthtest::load_code(s);
    // Without a value for top.a the IF part cannot be evaluated; the constraint then does not
    // apply and is not reported as an error.
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_TRUE); // nothing stored
    put("top", "a", orv::fms_int_value(1));
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_TRUE); // b has no value: holds
    put("top", "b", orv::fms_int_value(3));
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_TRUE);
    EXPECT_EQ(s.listing().find("meta constraint"), std::string::npos);
    put("top", "b", orv::fms_int_value(2));
    // top.a is 1, so the first constraint applies, and 2 > 2 does not hold.
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_FALSE);
    EXPECT_NE(s.listing().find("\nmeta constraint no: 1 is violated\n"), std::string::npos);
    // The first violated one is reported, later ones are not looked at.
    put("top", "c", orv::fms_int_value(1));
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_FALSE);
    EXPECT_EQ(s.listing().find("meta constraint no: 2"), std::string::npos);
    // With 4 the first constraint holds (4 > 2) and the second is reached. Both its conditions are
    // met, and 4 > 5 fails.
    put("top", "b", orv::fms_int_value(4));
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_FALSE);
    EXPECT_NE(s.listing().find("meta constraint no: 2 is violated\n"), std::string::npos);
    // Without IF conditions a meta constraint always applies.
    antc_type *then_list = ms.first_meta_constraint->first_cond;
    // Empties the list so that the constraint recorded next is the only one. Its THEN part, top.b
    // > 2, was taken from the first constraint beforehand.
    ms.first_meta_constraint = nullptr;
    mld_record_meta_constraint(3, nullptr, then_list);
    put("top", "b", orv::fms_int_value(1));
    // With top.a at 0 the old IF part would not be met, so the violation shows that a null
    // condition list always applies.
    put("top", "a", orv::fms_int_value(0));
    EXPECT_EQ(mld_evaluate_meta_constraints(), R_FALSE);
    EXPECT_NE(s.listing().find("meta constraint no: 3 is violated\n"), std::string::npos);
}

TEST(MldConstraints, Conditions) {
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, CDEC + " IF (top.a == 1 AND 1 / 0 == 2) THEN top.b > 2\nEND\n"), -1);
    synthtest::load_code(s);
    antc_type *first = ms.first_meta_constraint->first_antc;
    // An empty condition list counts as met.
    EXPECT_EQ(mld_evaluate_condition(nullptr), R_TRUE);
    EXPECT_EQ(mld_evaluate_condition(first), EVAL_ERROR); // no value for top.a
    put("top", "a", orv::fms_int_value(1));
    // Only the condition passed in is evaluated, not the rest of its list: the next one divides by
    // zero, yet the result is R_TRUE.
    EXPECT_EQ(mld_evaluate_condition(first), R_TRUE);
    put("top", "a", orv::fms_int_value(2));
    EXPECT_EQ(mld_evaluate_condition(first), R_FALSE);
    EXPECT_EQ(mld_evaluate_condition(first->next_antc), EVAL_ERROR);
}

// LOAD appends a frame-base file's frames; a missing file is passed over.
TEST(MldFrames, LoadAppendsFrames) {
    synthtest::mld_session s;
    orv::fms_start(orv::fms_policy::moldar);
    orv::fms_create_frame("gear");
    orv::fms_add_attr("gear", "teeth", orv::FMS_INTEGER);
    orv::fms_insert_val("gear", "teeth", orv::fms_int_value(20), 1);
    orv::fms_create_frame("shaft");
    ASSERT_EQ(orv::fms_save_fr_base(s.path("base")), 1);
    // Starts again after saving, so that the frames counted below come from LOAD and not from
    // building the file.
    orv::fms_start(orv::fms_policy::moldar);
    std::string dec = source_of("gear.teeth");
    // The scanner takes a LOAD name as one word: run from the folder.
    std::string here = std::filesystem::current_path();
    std::filesystem::current_path(s.path(""));
    int status = synthtest::parse_source(s, dec, "PRECONDITIONS\n LOAD base\n LOAD nothere\n LOAD base\n");
    // The working folder belongs to the whole process. It is put back before the ASSERT, because a
    // failed ASSERT leaves the test at once and later tests would run in the wrong folder.
    std::filesystem::current_path(here);
    ASSERT_EQ(status, -1) << s.messages();
    EXPECT_EQ(s.messages(), "\n TITLE: t\n\r\n => Compiling the preconditions file\n");
    std::vector<std::string> names;
    for (const orv::FMS_FRAME &f : orv::fms_state.working)
        names.push_back(f.name);
    // Loading base twice gives each frame twice, in file order: nothing is merged or replaced, and
    // the missing file between them does not stop the second load.
    EXPECT_EQ(names, (std::vector<std::string>{"gear", "shaft", "gear", "shaft"}));
    orv::fms_value_buffer v;
    // Reading fails with -1 both for an attribute the frame does not have and, below, for one that
    // is declared but has no value.
    EXPECT_EQ(orv::fms_get_val("shaft", "teeth", 1, v), -1);
    orv::fms_add_attr("shaft", "d", orv::FMS_DOUBLE);
    EXPECT_EQ(orv::fms_get_val("shaft", "d", 1, v), -1);
    EXPECT_EQ(s.messages(), "\n TITLE: t\n\r\n => Compiling the preconditions file\n"); // nobody asked
}

} // namespace

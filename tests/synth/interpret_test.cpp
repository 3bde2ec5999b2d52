// The function interpreter: functions of a compiled decomposition run with
// arguments on the argument stack, as the synthesis calls them; and the
// growth and underflow of the while and argument stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fms.h"
#include "mld.h"
#include "mld_eval.h"
#include "mld_functions.h"
#include "mld_interpret.h"
#include "mld_model.h"
#include "synth_support.h"

namespace {

using namespace mld;

// A decomposition whose attribute calls the function f defined as `fn`,
// with the precondition x = 3 and an index i that repeats bay.
std::string source_of(const std::string &fn) {
    // b puts bay under top, so the REPEAT rule names a system that top holds; the model's checks
    // refuse to repeat one that does not belong to the system with the rule.
    return "TITLE t\nSYSTEM top, bay\nPROCEDURE f\nDECOMPOSITION\nSYSTEM top\n k PROCEDURE f\n b SUBSYSTEM bay\n"
           " FOR i = 1, 3 REPEAT bay\nEND_SYSTEM\nSYSTEM bay\n w ONE_OF a\nEND_SYSTEM\nEND\n" +
           fn + "\nPRECONDITIONS\n x = 3\n";
}

// The type tag and the data member filled must agree, since a value is read back through the
// member its tag names.
opstack_struct int_arg(int v) {
    opstack_struct e;
    e.type = T_INTEGER;
    // The value is cut to 16 bits, so v must lie in -32768..32767 to arrive unchanged.
    e.data.Int = static_cast<std::int16_t>(v);
    return e;
}
opstack_struct double_arg(double v) {
    opstack_struct e;
    e.type = T_DOUBLE;
    e.data.Double = v;
    return e;
}
opstack_struct text_arg(const std::string &v) {
    opstack_struct e;
    e.type = T_STRING;
    e.data.String = v;
    return e;
}

// One call of f and its expected outcome. A result of -1 means a RETURN gave a value, 0 that the
// body ended without one, and 17 that the run failed, as on an unset variable, a text put in a
// number or a division by zero.
struct call_case {
    std::string fn;
    std::vector<opstack_struct> args; // in the order of the call
    int result;                       // -1, 0 or 17
    int type = 0;                     // of fn_value on -1
    // Serves both T_INTEGER and T_DOUBLE results; text is compared for the remaining type.
    double number = 0;
    std::string text = "";
    bool bay_frame = false; // bay[2].w = 4.5
};

TEST(MldInterpret, Calls) {
    // Worked values: with one argument 5, f(a, b) binds b = 5 and leaves a unset, so RETURN(a) is
    // 17. 40000.0 stored in an INTEGER wraps to 40000 - 65536 = -25536. In the CONTINUE case n
    // counts only k = 1, 2, 3 while k goes on to 10, giving 3 * 100 + 10 = 310. In the nested
    // loops BREAK leaves just the inner one, after j = 1 and 2 were counted, so three rounds give
    // 6.
    const call_case cases[] = {
        // Binding: the k-th argument to the k-th parameter; too few bind
        // the last parameters; too many reach a local or the end.
        {"f(a, b) { RETURN(a - b); }", {int_arg(1), int_arg(2)}, -1, T_INTEGER, -1},
        {"f(a, b) { RETURN(b); }", {int_arg(5)}, -1, T_INTEGER, 5},
        {"f(a, b) { RETURN(a); }", {int_arg(5)}, 17},
        {"f(a) { RETURN(a); }", {int_arg(1), int_arg(2)}, 17},
        {"f(a) { INTEGER n; RETURN(a); }", {int_arg(1), int_arg(2)}, 17},
        {"f(a) DOUBLE a; { RETURN(a); }", {int_arg(3)}, -1, T_DOUBLE, 3},
        {"f(a) { DOUBLE a; RETURN(a / 2); }", {int_arg(3)}, -1, T_DOUBLE, 1.5},
        {"f(a) { RETURN(a); }", {double_arg(2.5)}, 17},
        {"f(a) STRING a; { RETURN(a); }", {text_arg("steel")}, -1, T_STRING, 0, "steel"},
        {"f(a) STRING a; { RETURN(a); }", {int_arg(1)}, 17},
        {"f(a) { RETURN(a); }", {text_arg("steel")}, 17},
        {"f() { RETURN(1); }", {}, -1, T_INTEGER, 1},
        // Assignments and their conversions.
        {"f() { INTEGER n; n = 7.9; RETURN(n); }", {}, -1, T_INTEGER, 7},
        {"f() { INTEGER n; n = -7.9; RETURN(n); }", {}, -1, T_INTEGER, -7},
        {"f() { INTEGER n; n = 40000.0; RETURN(n); }", {}, -1, T_INTEGER, 40000 - 65536},
        {"f() { DOUBLE d; d = 7; RETURN(d); }", {}, -1, T_DOUBLE, 7},
        {"f() { STRING s; s = steel; RETURN(s); }", {}, -1, T_STRING, 0, "steel"},
        {"f() { STRING s; s = 1; RETURN(s); }", {}, 17},
        {"f() { INTEGER n; n = steel; RETURN(n); }", {}, 17},
        {"f() { INTEGER n; n = 1 / 0; RETURN(n); }", {}, 17},
        {"f() { INTEGER n; RETURN(n); }", {}, 17},
        {"f() { INTEGER n; n = 1; }", {}, 0},
        // Names: the function's variables, then indexes; precondition
        // variables are not seen, so x is its own text.
        {"f() { RETURN(x); }", {}, -1, T_STRING, 0, "x"},
        {"f() { RETURN(i); }", {}, -1, T_INTEGER, 1},
        {"f() { INTEGER n; n = MAX_INDEX(bay); RETURN(n); }", {}, -1, T_INTEGER, -1},
        {"f() { INTEGER n; n = CUR_INDEX(top); RETURN(n); }", {}, 17},
        {"f() { RETURN(TRUE); }", {}, -1, T_INTEGER, 305},
        {"f() { RETURN(FALSE); }", {}, -1, T_INTEGER, 306},
        // Indexed paths read the frame of the numbered copy.
        {"f() { INTEGER k; DOUBLE v; k = 2; v = bay[k].w; RETURN(v); }", {}, -1, T_DOUBLE, 4.5, "", true},
        {"f() { INTEGER k; INTEGER v; k = 2; v = bay[k].w; RETURN(v); }", {}, -1, T_INTEGER, 4, "", true},
        {"f() { INTEGER k; STRING v; k = 2; v = bay[k].w; RETURN(v); }", {}, 17, 0, 0, "", true},
        {"f() { INTEGER k; DOUBLE v; k = 3; v = bay[k].w; RETURN(v); }", {}, 17, 0, 0, "", true},
        {"f() { INTEGER k; DOUBLE v; v = bay[k].w; RETURN(v); }", {}, 17, 0, 0, "", true},
        {"f() { DOUBLE k, v; k = 2; v = bay[k].w; RETURN(v); }", {}, 17, 0, 0, "", true},
        {"f() { DOUBLE v; v = bay.w; RETURN(v); }", {}, 17},
        // Blocks and loops.
        {"f() { INTEGER k; k = 0; WHILE (k < 10) { k = k + 1; IF (k == 5) { BREAK; } } RETURN(k); }", {}, -1,
         T_INTEGER, 5},
        {"f() { INTEGER k, n; k = 0; n = 0; WHILE (k < 10) { k = k + 1; IF (k > 3) { CONTINUE; } n = n + 1; }"
         " RETURN(n * 100 + k); }",
         {}, -1, T_INTEGER, 310},
        {"f() { INTEGER k; k = 0; WHILE (k < 10) { BREAK; } }", {}, 0},
        {"f() { INTEGER k; k = 0; WHILE (k < 3) { k = k + 1; } }", {}, 0},
        {"f(a) { IF (a > 1) { RETURN(1); } RETURN(2); }", {int_arg(5)}, -1, T_INTEGER, 1},
        {"f(a) { IF (a > 1) { RETURN(1); } RETURN(2); }", {int_arg(0)}, -1, T_INTEGER, 2},
        {"f(a) { IF (a > 1) { a = 9; } RETURN(a); }", {int_arg(5)}, -1, T_INTEGER, 9},
        {"f(a) { IF (a > 1 / 0) { a = 9; } RETURN(a); }", {int_arg(5)}, 17},
        {"f() { INTEGER i, j, n; i = 0; n = 0; WHILE (i < 3) { i = i + 1; j = 0;"
         " WHILE (j < 4) { j = j + 1; IF (j == 3) { BREAK; } n = n + 1; } } RETURN(n); }",
         {}, -1, T_INTEGER, 6},
    };
    for (const call_case &c : cases) {
        SCOPED_TRACE(c.fn);
        // Each case needs a fresh model: source_of uses index i in a planning rule, and a second
        // use of an index in the same model ends the run.
        synthtest::mld_session s;
        ASSERT_EQ(synthtest::parse_source(s, source_of(c.fn)), -1) << s.messages();
        synthtest::load_code(s);
        // Only copy 2 gets a frame, so bay[3].w fails, as does bay[k].w with k unset or a DOUBLE.
        // The value 4.5 becomes 4 in an INTEGER variable and is refused by a STRING.
        if (c.bay_frame) {
            orv::fms_add_attr("bay[2]", "w", orv::FMS_DOUBLE);
            orv::fms_insert_val("bay[2]", "w", orv::fms_double_value(4.5), 1);
        }
        // Pushing in call order leaves the last argument on top of the stack.
        for (const opstack_struct &a : c.args)
            mld_push_argstack(a);
        // fn_ptr is shared state, not a local: mld_reset_func_vars() below takes no argument, and
        // the flags checked after it are those of this function.
        fn_ptr = mld_get_func("f");
        ASSERT_NE(fn_ptr, nullptr);
        // A marker: a run that ends with 0 or 17 must leave fn_value alone, which the check for
        // type 1 below relies on.
        fn_value.type = 1;
        EXPECT_EQ(ei_interpret(fn_ptr->first_stmt), c.result);
        // The interpreter's caller cleans up after each call, whatever the result: variables back
        // to unset, then any arguments left on the stack dropped.
        mld_reset_func_vars();
        ds.argstack.clear();
        // A flag of -1 marks a variable as unset; one left over would pass a stale value to the
        // next call.
        for (ei_var_list_type *v = fn_ptr->first_var; v != nullptr; v = v->next_var)
            EXPECT_EQ(v->flag, -1);
        if (c.result != -1) {
            EXPECT_EQ(fn_value.type, 1);
            continue;
        }
        EXPECT_EQ(fn_value.type, c.type);
        if (c.type == T_INTEGER)
            EXPECT_EQ(fn_value.value.Int, c.number);
        else if (c.type == T_DOUBLE)
            EXPECT_DOUBLE_EQ(fn_value.value.Double, c.number);
        else
            EXPECT_EQ(fn_value.value.String, c.text);
        // Both stacks' underflow messages contain this word, so one search covers them. Only calls
        // that returned a value get this far.
        EXPECT_EQ(s.messages().find("underflow"), std::string::npos);
    }
}

// Nothing carries over between calls: the second call sees its own argument.
TEST(MldInterpret, CallsAfterCalls) {
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, source_of("f(a, b) { RETURN(a * 10 + b); }")), -1);
    synthtest::load_code(s);
    fn_ptr = mld_get_func("f");
    // The rounds expect 12, 23 and 34; a leftover a or b from the round before would change the
    // number.
    for (int round = 1; round <= 3; ++round) {
        mld_push_argstack(int_arg(round));
        mld_push_argstack(int_arg(round + 1));
        ASSERT_EQ(ei_interpret(fn_ptr->first_stmt), -1);
        EXPECT_EQ(fn_value.value.Int, round * 10 + round + 1);
        mld_reset_func_vars();
        ds.argstack.clear();
    }
    // The single argument binds to b. Had a kept the 3 of the last round, the call would return 37
    // with -1 instead of failing.
    mld_push_argstack(int_arg(7));
    EXPECT_EQ(ei_interpret(fn_ptr->first_stmt), 17); // a is unset
}

// A function with a long name is found by the cut name its callers use.
TEST(MldInterpret, ALongNameIsFoundCut) {
    // Five characters longer than the 50 that are kept. The source spells the name in full each
    // time, so reference and definition must be cut alike for the lookup to work.
    const std::string name(55, 'g');
    synthtest::mld_session s;
    ASSERT_EQ(synthtest::parse_source(s, "TITLE t\nSYSTEM top\nPROCEDURE " + name + "\nDECOMPOSITION\nSYSTEM top\n"
                                         " k PROCEDURE " + name + "\nEND_SYSTEM\nEND\n" + name +
                                         "() { RETURN(2); }\n"),
              -1);
    synthtest::load_code(s);
    value_type *call = ms.first_system->first_attr->first_value;
    EXPECT_EQ(call->name, name.substr(0, 50));
    fn_ptr = mld_get_func(call->name);
    ASSERT_NE(fn_ptr, nullptr);
    ASSERT_EQ(ei_interpret(fn_ptr->first_stmt), -1);
    EXPECT_EQ(fn_value.value.Int, 2);
}

TEST(MldInterpret, StacksGrowAndUnderflow) {
    synthtest::mld_session s;
    // The 26th push finds the 25 places full and must double them to 50, which the remaining
    // pushes do not fill.
    ds.whlstk.reserve(25);
    // The stack holds pointers to these statements, so the vector is made at full size and not
    // resized while they are in use.
    std::vector<stmt_list_type> stmts(30);
    for (stmt_list_type &st : stmts)
        ei_push_whlstk(&st);
    EXPECT_EQ(ds.whlstk.capacity(), 50u);
    EXPECT_EQ(ei_data_top_whlstk(), &stmts.back());
    // Exactly as many pops as pushes, so the next one meets an empty stack and ends the run with
    // status 1.
    for (int k = 0; k < 30; ++k)
        ei_pop_whlstk();
    EXPECT_EQ(synthtest::status_of([] { ei_pop_whlstk(); }), 1);
    EXPECT_EQ(s.messages(), "whlstk in expression evaluation underflow");

    ds.argstack.reserve(25);
    for (int k = 0; k < 30; ++k)
        mld_push_argstack(int_arg(k));
    EXPECT_EQ(ds.argstack.capacity(), 50u);
    EXPECT_EQ(mld_type_top_argstack(), T_INTEGER);
    EXPECT_EQ(mld_data_top_argstack().Int, 29);
    ds.argstack.clear();
    EXPECT_EQ(synthtest::status_of([] { mld_pop_argstack(); }), 1);
    // Messages pile up within a session and neither text ends in a newline, so the second follows
    // directly on the first.
    EXPECT_EQ(s.messages(), "whlstk in expression evaluation underflowargstack in expression evaluation underflow");
}

} // namespace

// The storage layer: the position rules, the Float rule and typed values as
// one table; attribute and frame deletion; the allocator's message.
#include <gtest/gtest.h>

#include <cstdint>

#include "fms_state.h"
#include "fmslow.h"
#include "frames_support.h"

using namespace orv;
using framestest::values_of;

namespace {

enum class op { insert, get, modify, del_pos, del_value };

struct position_case {
    const char *what;
    int type;                     // of the attribute
    std::vector<std::int16_t> initial; // Integer values first (ignored for other types)
    op operation;
    int position;
    fms_value_buffer value;       // given (insert, modify, delete by value)
    int result;
    std::vector<std::string> after;
    std::string got;              // get: the value read
};

const std::vector<position_case> position_cases = {
    {"insert at 0 into an empty list is first", FMS_INTEGER, {}, op::insert, 0, fms_int_value(5), 1, {"5"}, ""},
    {"insert at 0 into two values is second", FMS_INTEGER, {1, 2}, op::insert, 0, fms_int_value(5), 1, {"1", "5", "2"}, ""},
    {"insert at -5 is second", FMS_INTEGER, {1, 2}, op::insert, -5, fms_int_value(5), 1, {"1", "5", "2"}, ""},
    {"insert at 1 is first", FMS_INTEGER, {1, 2}, op::insert, 1, fms_int_value(5), 1, {"5", "1", "2"}, ""},
    {"insert at 2 is second", FMS_INTEGER, {1, 2}, op::insert, 2, fms_int_value(5), 1, {"1", "5", "2"}, ""},
    {"insert at 3 appends", FMS_INTEGER, {1, 2}, op::insert, 3, fms_int_value(5), 1, {"1", "2", "5"}, ""},
    {"insert at 7 appends", FMS_INTEGER, {1, 2}, op::insert, 7, fms_int_value(5), 1, {"1", "2", "5"}, ""},
    {"insert of a Double into Integer", FMS_INTEGER, {1}, op::insert, 1, fms_double_value(5), -1, {"1"}, ""},
    {"get at 7 past the end", FMS_INTEGER, {1, 2, 5}, op::get, 7, {}, -1, {"1", "2", "5"}, ""},
    {"get at 0 is the first", FMS_INTEGER, {1, 2}, op::get, 0, {}, FMS_INTEGER, {"1", "2"}, "1"},
    {"get at -5 is the first", FMS_INTEGER, {1, 2}, op::get, -5, {}, FMS_INTEGER, {"1", "2"}, "1"},
    {"get at 2", FMS_INTEGER, {1, 2}, op::get, 2, {}, FMS_INTEGER, {"1", "2"}, "2"},
    {"get from an empty list", FMS_INTEGER, {}, op::get, 1, {}, -1, {}, ""},
    {"modify at 0 is the first", FMS_INTEGER, {1, 2}, op::modify, 0, fms_int_value(9), 1, {"9", "2"}, ""},
    {"modify at -5 is the first", FMS_INTEGER, {1, 2}, op::modify, -5, fms_int_value(9), 1, {"9", "2"}, ""},
    {"modify past the end", FMS_INTEGER, {1, 2}, op::modify, 3, fms_int_value(9), -1, {"1", "2"}, ""},
    {"modify by a String", FMS_INTEGER, {1, 2}, op::modify, 1, fms_string_value("9"), -1, {"1", "2"}, ""},
    {"delete at 0 is the first", FMS_INTEGER, {1, 2}, op::del_pos, 0, {}, 1, {"2"}, ""},
    {"delete at -5 is the first", FMS_INTEGER, {1, 2}, op::del_pos, -5, {}, 1, {"2"}, ""},
    {"delete past the end", FMS_INTEGER, {1, 2}, op::del_pos, 3, {}, -1, {"1", "2"}, ""},
    {"delete by value: only the first equal", FMS_INTEGER, {1, 2, 1}, op::del_value, 0, fms_int_value(1), 1, {"2", "1"}, ""},
    {"delete by value: none equal", FMS_INTEGER, {1, 2}, op::del_value, 0, fms_int_value(7), -1, {"1", "2"}, ""},
    {"delete by a Double value 1.0 from Integer", FMS_INTEGER, {1, 2}, op::del_value, 0, fms_double_value(1), -1, {"1", "2"}, ""},
    {"delete by a String value from Integer", FMS_INTEGER, {1}, op::del_value, 0, fms_string_value(""), -1, {"1"}, ""},
    {"Float: insert", FMS_FLOAT, {}, op::insert, 1, fms_value_buffer{FMS_FLOAT, {}}, -1, {}, ""},
    {"Float: get", FMS_FLOAT, {}, op::get, 1, {}, -1, {}, ""},
    {"Float: modify", FMS_FLOAT, {}, op::modify, 1, fms_value_buffer{FMS_FLOAT, {}}, -1, {}, ""},
    {"Float: delete at a position", FMS_FLOAT, {}, op::del_pos, 1, {}, -1, {}, ""},
    {"Float: delete by value", FMS_FLOAT, {}, op::del_value, 1, fms_value_buffer{FMS_FLOAT, {}}, -1, {}, ""},
    {"Double: insert at 0 into an empty list", FMS_DOUBLE, {}, op::insert, 0, fms_double_value(2.5), 1, {"2.500000"}, ""},
    {"String: modify cuts at 99", FMS_STRING, {}, op::modify, 1, fms_string_value(std::string(150, 'y')), 1,
     {std::string(99, 'y')}, ""},
};

class FrameStorage : public framestest::frames_test {};

TEST_F(FrameStorage, PositionAndFloatRules) {
    for (const position_case &c : position_cases) {
        SCOPED_TRACE(c.what);
        fms_start(fms_policy::orvante);
        FMS_FRAME *f = fmslow_create_frame("f");
        FMS_ATTR *a = fmslow_add_attr(f, "a", c.type);
        if (c.type == FMS_INTEGER) {
            for (std::int16_t v : c.initial)
                ASSERT_EQ(fmslow_insert_val(a, fms_int_value(v), a->no_val() + 1), 1);
        }
        if (c.type == FMS_STRING) {
            ASSERT_EQ(fmslow_insert_val(a, fms_string_value("x"), 1), 1);
        }
        fms_value_buffer got;
        int r = 0;
        switch (c.operation) {
        case op::insert: r = fmslow_insert_val(a, c.value, c.position); break;
        case op::get: r = fmslow_get_val(a, c.position, got); break;
        case op::modify: r = fmslow_modify_pos(a, c.value, c.position); break;
        case op::del_pos: r = fmslow_del_pos(a, c.position); break;
        case op::del_value: r = fmslow_del_value(a, c.value); break;
        }
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(values_of("f", "a"), c.after);
        EXPECT_EQ(a->no_val(), static_cast<int>(c.after.size()));
        if (!c.got.empty()) {
            EXPECT_EQ(got.type, FMS_INTEGER);
            EXPECT_EQ(std::to_string(got.value.Int), c.got);
        }
    }
}

TEST_F(FrameStorage, StringsAreCopiedWholeAndComparedExactly) {
    FMS_ATTR *a = fmslow_add_attr(fmslow_create_frame("f"), "s", FMS_STRING);
    std::string long_text(300, 'z');
    ASSERT_EQ(fmslow_insert_val(a, fms_string_value("Wall"), 1), 1);
    ASSERT_EQ(fmslow_insert_val(a, fms_string_value(long_text), 2), 1);
    fms_value_buffer got;
    EXPECT_EQ(fmslow_get_val(a, 2, got), FMS_STRING);
    EXPECT_EQ(got.value.String, long_text);
    EXPECT_EQ(fmslow_del_value(a, fms_string_value("wall")), -1);
    EXPECT_EQ(fmslow_del_value(a, fms_string_value("Wall")), 1);
    EXPECT_EQ(fmslow_del_value(a, fms_double_value(0)), -1);
    EXPECT_EQ(a->no_val(), 1);
}

TEST_F(FrameStorage, DeletingAttributesAndFrames) {
    FMS_FRAME *f = fmslow_create_frame("f");
    fmslow_add_attr(f, "a", FMS_INTEGER);
    fmslow_add_attr(f, "b", FMS_INTEGER);
    EXPECT_EQ(fmslow_del_frame_attr(f, "b"), 1);
    EXPECT_EQ(f->last_attr()->name, "a");
    EXPECT_EQ(fmslow_del_frame_attr(f, "a"), 1);
    EXPECT_EQ(f->no_attr(), 0);
    EXPECT_EQ(f->first_attr(), nullptr);
    EXPECT_EQ(f->last_attr(), nullptr);
    EXPECT_EQ(fmslow_del_frame_attr(f, "a"), -1);

    fmslow_create_frame("g");
    fmslow_create_frame("h");
    EXPECT_EQ(fmslow_del_frame("h"), 1);
    EXPECT_EQ(fms_last_frame()->name, "g");
    fmslow_create_frame("i");
    EXPECT_EQ(framestest::frame_names(), (std::vector<std::string>{"f", "g", "i"}));
    EXPECT_EQ(fmslow_del_frame("nope"), -1);
    EXPECT_EQ(fmslow_del_all_frames(), 1);
    EXPECT_EQ(fms_first_frame(), nullptr);
    EXPECT_EQ(fms_last_frame(), nullptr);
    EXPECT_EQ(fmslow_del_frame("f"), -1);
}

TEST_F(FrameStorage, DuplicateNamesAreShadowedInOrder) {
    FMS_FRAME *first = fmslow_create_frame("w");
    FMS_FRAME *second = fmslow_create_frame("w");
    EXPECT_EQ(fmslow_chk_frame_exists("w"), first);
    EXPECT_EQ(fmslow_del_frame("w"), 1);
    EXPECT_EQ(fmslow_chk_frame_exists("w"), second);
}

// The index by name follows the list through creation and deletion, with
// names held by several frames.
TEST_F(FrameStorage, TheIndexAgreesWithTheListThroughChanges) {
    for (const char *name : {"a", "b", "a", "c", "a"})
        ASSERT_NE(fmslow_create_frame(name), nullptr);
    EXPECT_TRUE(fms_state.working.index_agrees());
    for (const char *name : {"a", "c", "a"}) {
        ASSERT_EQ(fmslow_del_frame(name), 1);
        EXPECT_TRUE(fms_state.working.index_agrees()) << name;
    }
    EXPECT_EQ(fms_state.working.size(), 2u);
    EXPECT_EQ(fmslow_del_all_frames(), 1);
    EXPECT_TRUE(fms_state.working.index_agrees());
}

// A frame renamed behind the index's back is caught at the next look-up.
TEST_F(FrameStorage, AFrameRenamedBehindTheIndexIsCaught) {
    FMS_FRAME *f = fmslow_create_frame("w");
    ASSERT_NE(f, nullptr);
    f->name = "v";
    EXPECT_FALSE(fms_state.working.index_agrees());
    EXPECT_DEATH(fmslow_chk_frame_exists("w"), "invariant failed: hit->second.front\\(\\)->name == name");
    f->name = "w";
}

TEST_F(FrameStorage, AllocatorFailureSaysMallocFailed) {
    EXPECT_EQ(fmslow_malloc(0), nullptr);
    EXPECT_NE(fmslow_malloc(100), nullptr);
    try {
        fmslow_malloc(static_cast<std::size_t>(1) << 62);
        FAIL() << "no exit";
    } catch (const fms_exit_request &e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(framestest::rec.output, "Malloc failed");
}

} // namespace

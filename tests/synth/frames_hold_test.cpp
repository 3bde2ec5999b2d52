// The design's frames held back from the frame system answer every read as
// the frame system would, and bring it to the same frame list: random
// sequences of creates, attribute values, deletes, reads and write-outs,
// once straight into the frame system and once through the hold.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fms.h"
#include "fms_state.h"
#include "mld_frames.h"
#include "mld_model.h"
#include "synth_support.h"

namespace {

using namespace mld;

enum op_kind { CREATE, SET, DELETE, GET, WRITE_OUT };
struct frame_op {
    op_kind kind;
    std::string frame, attr;
    int type;
    opstack_data_type value;
};

std::vector<frame_op> random_ops(unsigned seed, int count) {
    std::mt19937 rng(seed);
    const char *frames[] = {"top", "sub", "sub[1]", "w"};
    const char *attrs[] = {"a", "b", "c"};
    const int types[] = {orv::FMS_INTEGER, orv::FMS_DOUBLE, orv::FMS_STRING};
    std::vector<frame_op> ops;
    for (int i = 0; i < count; ++i) {
        frame_op op;
        int k = static_cast<int>(rng() % 20);
        // Mostly values and reads, as a synthesis makes them; a write-out now and then.
        op.kind = k < 3 ? CREATE : k < 10 ? SET : k < 13 ? DELETE : k < 19 ? GET : WRITE_OUT;
        op.frame = frames[rng() % 4];
        op.attr = attrs[rng() % 3];
        op.type = types[rng() % 3];
        op.value.Int = static_cast<std::int16_t>(rng() % 100);
        op.value.Double = static_cast<double>(rng() % 1000) / 8;
        op.value.String = std::string("v").append(std::to_string(rng() % 10));
        ops.push_back(op);
    }
    return ops;
}

// Runs the operations; the reads' results, then the frame list as saved.
std::string run(synthtest::mld_session &s, const std::vector<frame_op> &ops, bool held) {
    orv::fms_start(orv::fms_policy::moldar);
    if (held)
        mld_frames_begin();
    std::string trace;
    for (const frame_op &op : ops) {
        switch (op.kind) {
        case CREATE: held ? mld_frame_create(op.frame) : void(orv::fms_create_frame(op.frame)); break;
        case SET:
            if (held) {
                mld_frame_set(op.frame, op.attr, op.type, op.value);
            } else {
                orv::fms_add_attr(op.frame, op.attr, op.type);
                orv::fms_insert_val(op.frame, op.attr,
                                    op.type == orv::FMS_INTEGER  ? orv::fms_int_value(op.value.Int)
                                    : op.type == orv::FMS_DOUBLE ? orv::fms_double_value(op.value.Double)
                                                                 : orv::fms_string_value(op.value.String),
                                    1);
            }
            break;
        case DELETE: held ? mld_frame_delete(op.frame) : void(orv::fms_del_frame(op.frame)); break;
        case GET: {
            opstack_data_type v;
            int type = -1;
            if (held) {
                type = mld_frame_get(op.frame, op.attr, v);
            } else {
                orv::fms_value_buffer b;
                type = orv::fms_get_val(op.frame, op.attr, 1, b);
                v.Int = b.value.Int;
                v.Double = b.value.Double;
                v.String = b.value.String;
            }
            trace.append(std::to_string(type)).append(":");
            if (type == orv::FMS_INTEGER)
                trace.append(std::to_string(v.Int));
            else if (type == orv::FMS_DOUBLE)
                trace.append(std::to_string(v.Double));
            else if (type == orv::FMS_STRING)
                trace.append(v.String);
            trace.append(" ");
            break;
        }
        case WRITE_OUT:
            if (held)
                mld_frames_write_out();
            break;
        }
    }
    if (held)
        mld_frames_end();
    std::string path = s.path(held ? "held.frm" : "direct.frm");
    EXPECT_EQ(orv::fms_save_fr_base(path), 1);
    return trace.append("\n").append(testsupport::read_file(path));
}

TEST(MldFrames, HeldFramesAgreeWithTheFrameSystem) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        synthtest::mld_session s;
        std::vector<frame_op> ops = random_ops(seed, 60);
        std::string direct = run(s, ops, false);
        std::string held = run(s, ops, true);
        ASSERT_EQ(held, direct);
    }
}

// With a frame on the list before synthesis (a LOAD precondition), nothing
// is held: every operation goes to the frame system at once.
TEST(MldFrames, NothingIsHeldBesideLoadedFrames) {
    synthtest::mld_session s;
    orv::fms_start(orv::fms_policy::moldar);
    orv::fms_create_frame("loaded");
    mld_frames_begin();
    mld_frame_create("top");
    EXPECT_EQ(orv::fms_chk_fr_exists("top"), 1);
    mld_frame_delete("top");
    EXPECT_EQ(orv::fms_chk_fr_exists("top"), -1);
    mld_frames_end();
}

} // namespace

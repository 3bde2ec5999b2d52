// The frame interface on frames, attributes and values: look the names up,
// apply the replacement rules, change through the storage layer and fire
// the demons after a change that succeeded.
#include "fms.h"

#include "fms_demons.h"
#include "fms_state.h"
#include "fmslow.h"

namespace orv {

namespace {

// Null stands both for a missing frame and for a missing attribute, so the operations below answer
// -1 for either and their callers cannot tell which name was wrong.
FMS_ATTR *find_attr(const std::string &frame, const std::string &attr) {
    FMS_FRAME *f = fmslow_chk_frame_exists(frame);
    return f ? fmslow_chk_attr_exists(f, attr) : nullptr;
}

} // namespace

int fms_create_frame(const std::string &frame) {
    return fms_guarded([&] {
        // The old frame goes first, so creating a name that is in use starts it again without its
        // attributes. The result is not looked at, because a missing frame is the normal case
        // here.
        fmslow_del_frame(frame);
        fmslow_create_frame(frame);
        return 1;
    });
}

int fms_add_attr(const std::string &frame, const std::string &attr, int type) {
    return fms_guarded([&] {
        // This is the one operation here that makes a missing frame itself; inserting a value into
        // a frame that does not exist answers -1 instead.
        FMS_FRAME *f = fmslow_chk_frame_exists(frame);
        if (!f)
            f = fmslow_create_frame(frame);
        // An attribute of the same name is replaced, not retyped: its values and its demons go
        // with it, so demons have to be attached again afterwards.
        if (fmslow_chk_attr_exists(f, attr))
            fmslow_del_frame_attr(f, attr);
        fmslow_add_attr(f, attr, type);
        return 1;
    });
}

int fms_insert_val(const std::string &frame, const std::string &attr, const fms_value_buffer &value,
                   int position) {
    return fms_guarded([&] {
        FMS_ATTR *a = find_attr(frame, attr);
        if (!a)
            return -1;
        int r = fmslow_insert_val(a, value, position);
        // The demon is handed the names and looks the attribute up anew. Its procedure may change
        // or delete frames, so `a` must not be used after this call. The demon's own result is
        // dropped: the insertion still answers 1 when the procedure is not found.
        if (r == 1)
            fmslow_activate_demon(frame, attr, IF_ADDED);
        return r;
    });
}

int fms_del_frame(const std::string &frame) { return fmslow_del_frame(frame); }

int fms_del_attr(const std::string &frame, const std::string &attr) {
    FMS_FRAME *f = fmslow_chk_frame_exists(frame);
    if (!f || !fmslow_chk_attr_exists(f, attr))
        return -1;
    return fmslow_del_frame_attr(f, attr);
}

int fms_chk_fr_exists(const std::string &frame) { return fmslow_chk_frame_exists(frame) ? 1 : -1; }

int fms_chk_attr_exists(const std::string &frame, const std::string &attr) {
    return find_attr(frame, attr) ? 1 : -1;
}

// A value that is not there is asked from the user in orvante; moldar
// answers -1.
int fms_get_val(const std::string &frame, const std::string &attr, int position, fms_value_buffer &result) {
    return fms_guarded([&] {
        FMS_ATTR *a = find_attr(frame, attr);
        if (!a)
            return -1;
        // Only -1 from the storage layer leads to asking the user; another result goes straight
        // back. A missing frame or attribute has already answered -1 above under both policies, so
        // the user is asked only for values of attributes that exist.
        int r = fmslow_get_val(a, position, result);
        if (r != -1 || fms_state.policy == fms_policy::moldar)
            return r;
        return fmslow_force_user_input(frame, attr, a, position, result);
    });
}

int fms_chk_pos_exists(const std::string &frame, const std::string &attr, int position) {
    FMS_ATTR *a = find_attr(frame, attr);
    return a && fmslow_pos_exists(a, position) ? 1 : -1;
}

void fms_duplicate(const std::string &, int, int) {}

int fms_del_value(const std::string &frame, const std::string &attr, const fms_value_buffer &value) {
    return fms_guarded([&] {
        FMS_ATTR *a = find_attr(frame, attr);
        if (!a)
            return -1;
        int r = fmslow_del_value(a, value);
        if (r == 1)
            fmslow_activate_demon(frame, attr, IF_DELETED);
        return r;
    });
}

int fms_del_pos(const std::string &frame, const std::string &attr, int position) {
    return fms_guarded([&] {
        FMS_ATTR *a = find_attr(frame, attr);
        if (!a)
            return -1;
        int r = fmslow_del_pos(a, position);
        if (r == 1)
            fmslow_activate_demon(frame, attr, IF_DELETED);
        return r;
    });
}

int fms_modify_pos(const std::string &frame, const std::string &attr, const fms_value_buffer &value,
                   int position) {
    return fms_guarded([&] {
        FMS_ATTR *a = find_attr(frame, attr);
        if (!a)
            return -1;
        int r = fmslow_modify_pos(a, value, position);
        // A replaced value counts as an added one: IF_ADDED fires once, and IF_DELETED does not
        // fire for the value that was overwritten.
        if (r == 1)
            fmslow_activate_demon(frame, attr, IF_ADDED);
        return r;
    });
}

} // namespace orv

// The frames of the design under construction (see mld_frames.h).
#include "mld_frames.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "check.h"
#include "fms.h"
#include "fms_state.h"
#include "mld.h"

namespace mld {

namespace {

frame_hold &hold() { return ds.frames; }

// Names of one system differ mostly in their last characters (s0, s1,
// a3[2]): those are compared first.
inline bool same_name(const std::string &a, const std::string &b) {
    std::size_t n = a.size();
    return n == b.size() && (n == 0 || (a[n - 1] == b[n - 1] && std::memcmp(a.data(), b.data(), n) == 0));
}

// The held frame of that name, or null. A name is held once at most; the
// newest frames, those of the systems being expanded, are looked at first.
held_frame *find_held(const std::string &name) {
    auto &held = hold().held;
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (same_name(it->name, name))
            return &*it;
    return nullptr;
}

bool marked_deleted(const std::string &name) {
    for (const std::string &d : hold().deleted)
        if (same_name(d, name))
            return true;
    return false;
}

// A held frame is dropped; its storage is kept for the next one.
void drop(held_frame *f) {
    auto &held = hold().held;
    auto it = held.begin() + (f - held.data());
    hold().spare.push_back(std::move(*it));
    held.erase(it);
}

// A new, empty held frame at the end of the list (where the frame system
// appends a created frame).
held_frame &hold_new(const std::string &name) {
    frame_hold &h = hold();
    if (h.spare.empty()) {
        h.held.emplace_back();
    } else {
        h.held.push_back(std::move(h.spare.back()));
        h.spare.pop_back();
    }
    held_frame &f = h.held.back();
    f.name = name;
    f.used = 0;
    return f;
}

// The frame of that name is gone from the frame system once it is up to
// date (the frame system deletes the first of a name; there is one at most).
void mark_deleted(const std::string &name) {
    if (!marked_deleted(name))
        hold().deleted.push_back(name);
}

// The frame of that name is no longer there: a held one is dropped, one the
// frame system holds is marked for deletion.
void forget_frame(const std::string &name) {
    if (held_frame *f = find_held(name))
        drop(f);
    else
        mark_deleted(name);
}

orv::fms_value_buffer buffer_of(int type, const opstack_data_type &v) {
    switch (type) {
    case orv::FMS_INTEGER: return orv::fms_int_value(v.Int);
    case orv::FMS_DOUBLE: return orv::fms_double_value(v.Double);
    default: return orv::fms_string_value(v.String);
    }
}

void set_direct(const std::string &frame, const std::string &attr, int type, const opstack_data_type &value) {
    orv::fms_add_attr(frame, attr, type);
    orv::fms_insert_val(frame, attr, buffer_of(type, value), 1);
}

} // namespace

void mld_frames_begin() {
    frame_hold &h = hold();
    h.held.clear();
    h.deleted.clear();
    h.active = orv::fms_state.working.empty();
}

void mld_frames_end() {
    mld_frames_write_out();
    hold().active = false;
}

void mld_frames_write_out() {
    frame_hold &h = hold();
    for (const std::string &name : h.deleted)
        orv::fms_del_frame(name);
    h.deleted.clear();
    for (const held_frame &f : h.held) {
        orv::fms_create_frame(f.name);
        for (std::size_t i = 0; i < f.used; ++i)
            set_direct(f.name, f.attrs[i].name, f.attrs[i].type, f.attrs[i].value);
    }
    while (!h.held.empty())
        drop(&h.held.back());
}

void mld_frame_create(const std::string &frame) {
    if (!hold().active) {
        orv::fms_create_frame(frame);
        return;
    }
    forget_frame(frame);
    hold_new(frame);
}

namespace {

// The held frame an attribute is set in, or null when it goes to the frame
// system, which is then brought up to date first unless the frame is there.
held_frame *frame_to_set(const std::string &frame) {
    frame_hold &h = hold();
    held_frame *f = h.active ? find_held(frame) : nullptr;
    if (f == nullptr && h.active && marked_deleted(frame)) {
        // The frame system would create the frame for the attribute.
        f = &hold_new(frame);
    }
    if (f == nullptr && h.active && !h.held.empty() && orv::fms_chk_fr_exists(frame) != 1)
        mld_frames_write_out();
    return f;
}

// An attribute that is there is replaced by a new one at the end.
held_attr &new_attr(held_frame &f, const std::string &attr, int type) {
    auto live = f.attrs.begin() + static_cast<std::ptrdiff_t>(f.used);
    auto it = std::find_if(f.attrs.begin(), live, [&](const held_attr &a) { return same_name(a.name, attr); });
    if (it != live) {
        // Its storage moves to the end and takes the new attribute.
        std::rotate(it, it + 1, live);
        --f.used;
    }
    if (f.used == f.attrs.size())
        f.attrs.emplace_back();
    held_attr &a = f.attrs[f.used++];
    a.name = attr;
    a.type = type;
    return a;
}

} // namespace

void mld_frame_set(const std::string &frame, const std::string &attr, int type, const opstack_data_type &value) {
    // Only the three types the synthesis stores are held.
    ORV_CHECK(type == orv::FMS_INTEGER || type == orv::FMS_DOUBLE || type == orv::FMS_STRING);
    held_frame *f = frame_to_set(frame);
    if (f == nullptr) {
        set_direct(frame, attr, type, value);
        return;
    }
    held_attr &a = new_attr(*f, attr, type);
    a.value.Int = type == orv::FMS_INTEGER ? value.Int : std::int16_t{0};
    a.value.Double = type == orv::FMS_DOUBLE ? value.Double : 0.0;
    if (type == orv::FMS_STRING)
        a.value.String = value.String;
    else
        a.value.String.clear();
}

void mld_frame_set_text(const std::string &frame, const std::string &attr, const std::string &text) {
    held_frame *f = frame_to_set(frame);
    if (f == nullptr) {
        opstack_data_type d;
        d.String = text;
        set_direct(frame, attr, orv::FMS_STRING, d);
        return;
    }
    held_attr &a = new_attr(*f, attr, orv::FMS_STRING);
    a.value.Int = 0;
    a.value.Double = 0.0;
    a.value.String = text;
}

void mld_frame_delete(const std::string &frame) {
    if (!hold().active) {
        orv::fms_del_frame(frame);
        return;
    }
    forget_frame(frame);
}

int mld_frame_get(const std::string &frame, const std::string &attr, opstack_data_type &out) {
    const opstack_data_type *where = nullptr;
    int type = mld_frame_peek(frame, attr, out, where);
    if (where != &out && where != nullptr)
        out = *where;
    return type;
}

int mld_frame_peek(const std::string &frame, const std::string &attr, opstack_data_type &out,
                   const opstack_data_type *&where) {
    where = &out;
    frame_hold &h = hold();
    if (h.active) {
        if (const held_frame *f = find_held(frame)) {
            for (std::size_t i = 0; i < f->used; ++i)
                if (const held_attr &a = f->attrs[i]; same_name(a.name, attr)) {
                    where = &a.value;
                    return a.type;
                }
            return -1;
        }
        if (marked_deleted(frame))
            return -1;
    }
    orv::fms_value_buffer v;
    int type = orv::fms_get_val(frame, attr, 1, v);
    out.Int = v.value.Int;
    out.Double = v.value.Double;
    out.String = std::move(v.value.String);
    return type;
}

} // namespace mld

// The frames of the design under construction (see mld_frames.h).
#include "mld_frames.h"

#include <algorithm>
#include <utility>

#include "check.h"
#include "fms.h"
#include "fms_state.h"
#include "mld.h"

namespace mld {

// ---- the name table

namespace {

name_table &names() { return ds.names; }

// Each table gets an epoch of its own, so that a key numbered in an earlier
// run's table is numbered again.
std::uint32_t last_epoch = 0;

} // namespace

std::int32_t mld_name_id_of_key(name_key &key, const std::string &name) {
    key.id = mld_name_id(name);
    key.epoch = names().epoch;
    return key.id;
}

std::int32_t mld_name_id(const std::string &name) {
    name_table &t = names();
    if (t.text.empty())
        t.epoch = ++last_epoch;
    auto [it, fresh] = t.number.try_emplace(name, static_cast<std::int32_t>(t.text.size()));
    if (fresh)
        t.text.push_back(name);
    ORV_CHECK(t.text.size() <= static_cast<std::size_t>(INT32_MAX));
    return it->second;
}

const std::string &mld_name_text(std::int32_t id) {
    ORV_CHECK(id >= 0 && static_cast<std::size_t>(id) < names().text.size());
    return names().text[static_cast<std::size_t>(id)];
}


// ---- the held frames

namespace {

frame_hold &hold() { return ds.frames; }

// The held frame of that name, or null. A name is held once at most; the
// newest frames, those of the systems being expanded, are looked at first.
held_frame *find_held(std::int32_t name) {
    auto &held = hold().held;
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

bool marked_deleted(std::int32_t name) {
    return std::find(hold().deleted.begin(), hold().deleted.end(), name) != hold().deleted.end();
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
held_frame &hold_new(std::int32_t name) {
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
void mark_deleted(std::int32_t name) {
    if (!marked_deleted(name))
        hold().deleted.push_back(name);
}

// The frame of that name is no longer there: a held one is dropped, one the
// frame system holds is marked for deletion.
void forget_frame(std::int32_t name) {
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
    for (std::int32_t name : h.deleted)
        orv::fms_del_frame(mld_name_text(name));
    h.deleted.clear();
    for (const held_frame &f : h.held) {
        const std::string &frame = mld_name_text(f.name);
        orv::fms_create_frame(frame);
        for (std::size_t i = 0; i < f.used; ++i)
            set_direct(frame, mld_name_text(f.attrs[i].name), f.attrs[i].type, f.attrs[i].value);
    }
    while (!h.held.empty())
        drop(&h.held.back());
}

void mld_frame_create(std::int32_t frame) {
    if (!hold().active) {
        orv::fms_create_frame(mld_name_text(frame));
        return;
    }
    forget_frame(frame);
    hold_new(frame);
}

namespace {

// The held frame an attribute is set in, or null when it goes to the frame
// system, which is then brought up to date first unless the frame is there.
held_frame *frame_to_set(std::int32_t frame) {
    frame_hold &h = hold();
    held_frame *f = h.active ? find_held(frame) : nullptr;
    if (f == nullptr && h.active && marked_deleted(frame)) {
        // The frame system would create the frame for the attribute.
        f = &hold_new(frame);
    }
    if (f == nullptr && h.active && !h.held.empty() && orv::fms_chk_fr_exists(mld_name_text(frame)) != 1)
        mld_frames_write_out();
    return f;
}

// An attribute that is there is replaced by a new one at the end.
held_attr &new_attr(held_frame &f, std::int32_t attr, int type) {
    auto live = f.attrs.begin() + static_cast<std::ptrdiff_t>(f.used);
    auto it = std::find_if(f.attrs.begin(), live, [&](const held_attr &a) { return a.name == attr; });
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

void mld_frame_set(std::int32_t frame, std::int32_t attr, int type, const opstack_data_type &value) {
    // Only the three types the synthesis stores are held.
    ORV_CHECK(type == orv::FMS_INTEGER || type == orv::FMS_DOUBLE || type == orv::FMS_STRING);
    held_frame *f = frame_to_set(frame);
    if (f == nullptr) {
        set_direct(mld_name_text(frame), mld_name_text(attr), type, value);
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

void mld_frame_set_text(std::int32_t frame, std::int32_t attr, const std::string &text) {
    held_frame *f = frame_to_set(frame);
    if (f == nullptr) {
        opstack_data_type d;
        d.String = text;
        set_direct(mld_name_text(frame), mld_name_text(attr), orv::FMS_STRING, d);
        return;
    }
    held_attr &a = new_attr(*f, attr, orv::FMS_STRING);
    a.value.Int = 0;
    a.value.Double = 0.0;
    a.value.String = text;
}

void mld_frame_delete(std::int32_t frame) {
    if (!hold().active) {
        orv::fms_del_frame(mld_name_text(frame));
        return;
    }
    forget_frame(frame);
}

int mld_frame_get(std::int32_t frame, std::int32_t attr, opstack_data_type &out) {
    const opstack_data_type *where = nullptr;
    int type = mld_frame_peek(frame, attr, out, where);
    if (where != &out && where != nullptr)
        out = *where;
    return type;
}

int mld_frame_peek(std::int32_t frame, std::int32_t attr, opstack_data_type &out, const opstack_data_type *&where) {
    where = &out;
    frame_hold &h = hold();
    if (h.active) {
        if (const held_frame *f = find_held(frame)) {
            for (std::size_t i = 0; i < f->used; ++i)
                if (const held_attr &a = f->attrs[i]; a.name == attr) {
                    where = &a.value;
                    return a.type;
                }
            return -1;
        }
        if (marked_deleted(frame))
            return -1;
    }
    orv::fms_value_buffer v;
    int type = orv::fms_get_val(mld_name_text(frame), mld_name_text(attr), 1, v);
    out.Int = v.value.Int;
    out.Double = v.value.Double;
    out.String = std::move(v.value.String);
    return type;
}

void mld_frame_create(const std::string &frame) { mld_frame_create(mld_name_id(frame)); }

void mld_frame_set(const std::string &frame, const std::string &attr, int type, const opstack_data_type &value) {
    mld_frame_set(mld_name_id(frame), mld_name_id(attr), type, value);
}

void mld_frame_set_text(const std::string &frame, const std::string &attr, const std::string &text) {
    mld_frame_set_text(mld_name_id(frame), mld_name_id(attr), text);
}

void mld_frame_delete(const std::string &frame) { mld_frame_delete(mld_name_id(frame)); }

int mld_frame_get(const std::string &frame, const std::string &attr, opstack_data_type &out) {
    return mld_frame_get(mld_name_id(frame), mld_name_id(attr), out);
}

} // namespace mld

// The storage layer: frames, attributes and value lists of the working
// frame list, changed by 1-based position or by value.
#include "fmslow.h"

#include <new>

#include "fms_host.h"
#include "fms_state.h"

namespace orv {

std::unique_ptr<char[]> fmslow_malloc(std::size_t size) {
    if (size == 0)
        return nullptr;
    std::unique_ptr<char[]> p(new (std::nothrow) char[size]);
    if (!p)
        fmslow_malloc_failed();
    return p;
}

void fmslow_malloc_failed() { fms_fatal("Malloc failed"); }

FMS_FRAME *fmslow_create_frame(const std::string &name) { return fms_state.working.append(name); }

FMS_FRAME *fmslow_chk_frame_exists(const std::string &name) { return fms_state.working.find(name); }

FMS_ATTR *fmslow_add_attr(FMS_FRAME *frame, const std::string &name, int type) {
    auto attr = std::make_unique<FMS_ATTR>();
    attr->name = name;
    attr->type = type;
    frame->attrs.push_back(std::move(attr));
    return frame->attrs.back().get();
}

FMS_ATTR *fmslow_chk_attr_exists(FMS_FRAME *frame, const std::string &name) {
    for (auto &a : frame->attrs)
        if (a->name == name)
            return a.get();
    return nullptr;
}

namespace {

// Whether the attribute can hold `value`: Integer, Double or String, and the
// value of that same type.
bool fits(const FMS_ATTR *attr, const fms_value_buffer &value) {
    return (attr->type == FMS_INTEGER || attr->type == FMS_DOUBLE || attr->type == FMS_STRING) &&
           value.type == attr->type;
}

// The index of the node at position p (any p of 1 or less is the first), or
// -1 when the list is shorter.
int node_at(const FMS_ATTR *attr, int position) {
    int index = position <= 1 ? 0 : position - 1;
    return index < attr->no_val() ? index : -1;
}

// The value stored from `value` for an attribute of `type`.
fms_value_type stored(int type, const fms_value_buffer &value, bool cut) {
    fms_value_type v;
    if (type == FMS_INTEGER)
        v.Int = value.value.Int;
    else if (type == FMS_DOUBLE)
        v.Double = value.value.Double;
    else
        v.String = cut ? value.value.String.substr(0, fms_text_max) : value.value.String;
    return v;
}

} // namespace

// p of 1, or an empty list: first. Otherwise p is lowered to no_val + 1 and
// the node goes behind the node at p - 1, so p of 0 or less puts it second.
int fmslow_insert_val(FMS_ATTR *attr, const fms_value_buffer &value, int position) {
    if (!fits(attr, value))
        return -1;
    FMS_VALUE node{stored(attr->type, value, false)};
    int index;
    if (position == 1 || attr->first_value.empty()) {
        index = 0;
    } else {
        int p = position > attr->no_val() + 1 ? attr->no_val() + 1 : position;
        index = p - 1 <= 1 ? 1 : p - 1;
    }
    attr->first_value.insert(attr->first_value.begin() + index, std::move(node));
    return 1;
}

bool fmslow_pos_exists(const FMS_ATTR *attr, int position) { return node_at(attr, position) >= 0; }

int fmslow_get_val(FMS_ATTR *attr, int position, fms_value_buffer &result) {
    int i = node_at(attr, position);
    if (attr->type == FMS_FLOAT || i < 0)
        return -1;
    result.type = attr->type;
    result.value = attr->first_value[i].value;
    return attr->type;
}

// Removes the first equal value; a text is compared as cut to 99 characters,
// a value of another type is equal to none.
int fmslow_del_value(FMS_ATTR *attr, const fms_value_buffer &value) {
    if (!fits(attr, value))
        return -1;
    const std::string text = value.value.String.substr(0, fms_text_max);
    for (auto it = attr->first_value.begin(); it != attr->first_value.end(); ++it) {
        const fms_value_type &v = it->value;
        bool equal = attr->type == FMS_INTEGER  ? v.Int == value.value.Int
                     : attr->type == FMS_DOUBLE ? v.Double == value.value.Double
                                                : v.String == text;
        if (equal) {
            attr->first_value.erase(it);
            return 1;
        }
    }
    return -1;
}

int fmslow_del_pos(FMS_ATTR *attr, int position) {
    int i = node_at(attr, position);
    if (i < 0)
        return -1;
    attr->first_value.erase(attr->first_value.begin() + i);
    return 1;
}

// Overwrites in place; a new text is cut to 99 characters.
int fmslow_modify_pos(FMS_ATTR *attr, const fms_value_buffer &value, int position) {
    int i = node_at(attr, position);
    if (!fits(attr, value) || i < 0)
        return -1;
    attr->first_value[i].value = stored(attr->type, value, true);
    return 1;
}

void fmslow_del_attr_all_values(FMS_ATTR *attr) { attr->first_value.clear(); }

void fmslow_del_frame_all_attrs(FMS_FRAME *frame) { frame->attrs.clear(); }

int fmslow_del_frame_attr(FMS_FRAME *frame, const std::string &name) {
    for (auto it = frame->attrs.begin(); it != frame->attrs.end(); ++it)
        if ((*it)->name == name) {
            frame->attrs.erase(it);
            return 1;
        }
    return -1;
}

int fmslow_del_frame(const std::string &name) { return fms_state.working.remove_first(name) ? 1 : -1; }

int fmslow_del_all_frames() {
    fms_state.working.clear();
    return 1;
}

} // namespace orv

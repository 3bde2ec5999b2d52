// The frame list with its index by name, the demon slots and the value
// buffer constructors.
#include "fms_records.h"

#include "check.h"


namespace orv {

fms_value_buffer fms_int_value(std::int16_t v) {
    fms_value_buffer b;
    b.type = FMS_INTEGER;
    b.value.Int = v;
    return b;
}

fms_value_buffer fms_double_value(double v) {
    fms_value_buffer b;
    b.type = FMS_DOUBLE;
    b.value.Double = v;
    return b;
}

fms_value_buffer fms_string_value(std::string v) {
    fms_value_buffer b;
    b.type = FMS_STRING;
    b.value.String = std::move(v);
    return b;
}

std::unique_ptr<fms_demon_type> *FMS_ATTR::slot(int t) {
    switch (t) {
    case IF_NEEDED: return &ifneeded;
    case IF_ADDED: return &ifadded;
    case IF_DELETED: return &ifdeleted;
    default: return nullptr;
    }
}

// Appends at the tail; the index keeps each name's frames in list order.
FMS_FRAME *fms_frame_list::append(const std::string &name) {
    frames_.emplace_back();
    auto it = std::prev(frames_.end());
    it->name = name;
    by_name_[name].push_back(it);
    return &*it;
}

FMS_FRAME *fms_frame_list::find(const std::string &name) {
    auto hit = by_name_.find(name);
    if (hit == by_name_.end())
        return nullptr;
    // A name stays in the index only while a frame of that name is listed,
    // and each entry stands for a frame of its name.
    ORV_CHECK(!hit->second.empty());
    ORV_CHECK(hit->second.front()->name == name);
    return &*hit->second.front();
}

bool fms_frame_list::remove_first(const std::string &name) {
    auto hit = by_name_.find(name);
    if (hit == by_name_.end())
        return false;
    ORV_CHECK(!hit->second.empty());
    iterator it = hit->second.front();
    ORV_CHECK(it->name == name);
    hit->second.erase(hit->second.begin());
    if (hit->second.empty())
        by_name_.erase(hit);
    frames_.erase(it);
    return true;
}

void fms_frame_list::clear() {
    by_name_.clear();
    frames_.clear();
}

bool fms_frame_list::index_agrees() const {
    std::size_t indexed = 0;
    for (const auto &[name, frames] : by_name_) {
        if (frames.empty())
            return false;
        for (const_iterator f : frames)
            if (f->name != name)
                return false;
        indexed += frames.size();
    }
    return indexed == frames_.size();
}

} // namespace orv

// The frame records: frames, typed attributes with ordered value lists,
// demons and frame bases, and the value buffer through which values cross
// the frame system's interface.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

// Attribute type codes.
enum fms_attr_type_code : int {
    FMS_INTEGER = 0,
    FMS_FLOAT = 1, // carries its type through files but never holds a value
    FMS_DOUBLE = 2,
    FMS_STRING = 3,
};

// Demon types, one slot each on an attribute.
enum fms_demon_type_code : int {
    IF_NEEDED = 10,
    IF_ADDED = 11,
    IF_DELETED = 12,
};

// One value; the attribute's type says which field holds it.
struct fms_value_type {
    std::int16_t Int = 0;
    float Float = 0;
    double Double = 0;
    std::string String;
};

// One node of a value list (the list's order is the vector's).
struct FMS_VALUE {
    fms_value_type value;
};

// A caller's value buffer: a value and the type code of the field that
// holds it (-1: none). Values are given and returned in the attribute's own
// type; the frame system converts nothing.
struct fms_value_buffer {
    int type = -1;
    fms_value_type value;
};

fms_value_buffer fms_int_value(std::int16_t v);
fms_value_buffer fms_double_value(double v);
fms_value_buffer fms_string_value(std::string v);

// A demon: a procedure name and its argument texts, in written order.
struct fms_demon_type {
    std::string name;
    int type = IF_ADDED;
    std::vector<std::string> first_arg;
};

// One attribute: its values in order and its three demon slots.
struct FMS_ATTR {
    std::string name;
    int type = FMS_INTEGER;
    std::vector<FMS_VALUE> first_value;
    std::unique_ptr<fms_demon_type> ifneeded;
    std::unique_ptr<fms_demon_type> ifadded;
    std::unique_ptr<fms_demon_type> ifdeleted;

    int no_val() const { return static_cast<int>(first_value.size()); }
    // The slot of demon type t, or null for another type.
    std::unique_ptr<fms_demon_type> *slot(int t);
};

// One frame: its attributes in order. Attributes are held by pointer so
// that one found stays valid while others are added.
struct FMS_FRAME {
    std::string name;
    int loop_flag = 0;
    std::vector<std::unique_ptr<FMS_ATTR>> attrs;

    int no_attr() const { return static_cast<int>(attrs.size()); }
    FMS_ATTR *first_attr() const { return attrs.empty() ? nullptr : attrs.front().get(); }
    FMS_ATTR *last_attr() const { return attrs.empty() ? nullptr : attrs.back().get(); }
};

// A list of frames in order with an index by name beside it, so that the
// first frame of a name is found, and removed, without walking the list.
class fms_frame_list {
public:
    using iterator = std::list<FMS_FRAME>::iterator;
    using const_iterator = std::list<FMS_FRAME>::const_iterator;

    // Appends a new empty frame named `name`.
    FMS_FRAME *append(const std::string &name);
    // The first frame named `name`, or null.
    FMS_FRAME *find(const std::string &name);
    // Removes the first frame named `name`; false when there is none.
    bool remove_first(const std::string &name);
    void clear();
    // True when the index by name holds every frame of the list once,
    // under its name (a check of the list's invariant; linear in its size).
    bool index_agrees() const;

    FMS_FRAME *first() { return frames_.empty() ? nullptr : &frames_.front(); }
    FMS_FRAME *last() { return frames_.empty() ? nullptr : &frames_.back(); }
    std::size_t size() const { return frames_.size(); }
    bool empty() const { return frames_.empty(); }
    iterator begin() { return frames_.begin(); }
    iterator end() { return frames_.end(); }
    const_iterator begin() const { return frames_.begin(); }
    const_iterator end() const { return frames_.end(); }

private:
    std::list<FMS_FRAME> frames_;
    std::unordered_map<std::string, std::vector<iterator>> by_name_;
};

// A frame base: a named frame list, saved to the file of its name.
struct fms_fbase_type {
    std::string name;
    fms_frame_list frames; // first_frame .. last_frame
};

// A row of the demon procedure table.
using fms_funcptr_type = int (*)();
struct FMS_userfn {
    const char *name;
    fms_funcptr_type func;
};

} // namespace orv

// The storage layer: every change on frames, attributes and value lists of
// the working frame list, by 1-based position or by value. It checks no
// name for uniqueness; the interface layer looks names up first.
#pragma once

#include <cstddef>
#include <new>
#include <memory>
#include <string>

#include "fms_records.h"

namespace orv {

// A new block of `size` bytes; null for 0. When memory runs out: "Malloc
// failed" and exit status 1.
std::unique_ptr<char[]> fmslow_malloc(std::size_t size);

// Ends the program for an allocation that failed.
[[noreturn]] void fmslow_malloc_failed();

// Runs f, turning an allocation failure into fmslow_malloc_failed.
template <class F> auto fms_guarded(F &&f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::bad_alloc &) {
        fmslow_malloc_failed();
    }
}

FMS_FRAME *fmslow_create_frame(const std::string &name);
FMS_FRAME *fmslow_chk_frame_exists(const std::string &name);
FMS_ATTR *fmslow_add_attr(FMS_FRAME *frame, const std::string &name, int type);
FMS_ATTR *fmslow_chk_attr_exists(FMS_FRAME *frame, const std::string &name);

// Value operations; 1 / -1, get answers the type code or -1. A value of
// another type than the attribute's is refused (-1), and never matches.
int fmslow_insert_val(FMS_ATTR *attr, const fms_value_buffer &value, int position);
int fmslow_get_val(FMS_ATTR *attr, int position, fms_value_buffer &result);
int fmslow_del_value(FMS_ATTR *attr, const fms_value_buffer &value);
int fmslow_del_pos(FMS_ATTR *attr, int position);
int fmslow_modify_pos(FMS_ATTR *attr, const fms_value_buffer &value, int position);
// Whether a value stands at the position (1 or less: the first).
bool fmslow_pos_exists(const FMS_ATTR *attr, int position);

void fmslow_del_attr_all_values(FMS_ATTR *attr);
void fmslow_del_frame_all_attrs(FMS_FRAME *frame);
// 1, or -1 when the frame has no attribute of that name.
int fmslow_del_frame_attr(FMS_FRAME *frame, const std::string &name);
int fmslow_del_frame(const std::string &name);
int fmslow_del_all_frames();

// Asks the user for the missing value of frame.attribute at `position`,
// inserts the answer there (firing IF_ADDED) and answers the type code with
// the answer in `result`; -1 for a Float attribute or when nobody can be
// asked.
int fmslow_force_user_input(const std::string &frame_name, const std::string &attr_name, FMS_ATTR *attr,
                            int position, fms_value_buffer &result);

// The longest text that delete by value, modify, demon names and argument
// texts take.
constexpr std::size_t fms_text_max = 99;

} // namespace orv

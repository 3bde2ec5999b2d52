// The frame interface: frame bases and the operations the rest of the
// system calls on frames, attributes and values. Every name is looked up
// exactly, the first match wins; results are 1 and -1. Successful value
// changes fire the attribute's demons.
#pragma once

#include <string>

#include "fms_records.h"

namespace orv {

int fms_create_framebase(const std::string &name);
int fms_select_framebase(const std::string &name);
int fms_del_fr_base(const std::string &name);
// orvante: the base of that name to the file of that name; moldar: the
// working frame list to the path.
int fms_save_fr_base(const std::string &name);
// orvante: the file into the base named like the path; moldar: the file's
// frames appended to the working frame list.
int fms_load_fr_base(const std::string &path);
int fms_chk_fr_base_exists(const std::string &name);

int fms_create_frame(const std::string &frame);
int fms_add_attr(const std::string &frame, const std::string &attr, int type);
int fms_insert_val(const std::string &frame, const std::string &attr, const fms_value_buffer &value,
                   int position);
int fms_del_frame(const std::string &frame);
int fms_del_attr(const std::string &frame, const std::string &attr);
int fms_chk_fr_exists(const std::string &frame);
int fms_chk_attr_exists(const std::string &frame, const std::string &attr);
int fms_get_val(const std::string &frame, const std::string &attr, int position, fms_value_buffer &result);
int fms_chk_pos_exists(const std::string &frame, const std::string &attr, int position);
void fms_duplicate(const std::string &frame, int a, int b);
int fms_del_value(const std::string &frame, const std::string &attr, const fms_value_buffer &value);
int fms_del_pos(const std::string &frame, const std::string &attr, int position);
int fms_modify_pos(const std::string &frame, const std::string &attr, const fms_value_buffer &value,
                   int position);

} // namespace orv

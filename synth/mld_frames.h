// The frames of the design under construction, as the synthesis writes and
// reads them. While the working frame list holds only the synthesis's own
// frames (no LOAD precondition put any there, so every frame name is there
// once at most), a frame created since the frame system was last brought up
// to date is held here with its attributes, and written to the frame system
// only when the frame list is read as a whole (a dump). A frame deleted
// before that, the frame of almost every attempt, is never written. Reads of
// a held frame are answered from what is held, exactly as the frame system
// would answer them.
#pragma once

#include <string>

#include "mld_records.h"

namespace mld {

// Starts holding frames when the working frame list is empty.
void mld_frames_begin();
// Writes what is held to the frame system and holds no more.
void mld_frames_end();
// Brings the frame system up to date with what is held.
void mld_frames_write_out();

// As fms_create_frame: an existing frame of the name is replaced.
void mld_frame_create(const std::string &frame);
// As fms_add_attr of the frame system's type (0 Integer, 2 Double, 3 String)
// and fms_insert_val of the value at position 1: an existing attribute of
// the name is replaced.
void mld_frame_set(const std::string &frame, const std::string &attr, int fms_type, const opstack_data_type &value);
// The same for a text.
void mld_frame_set_text(const std::string &frame, const std::string &attr, const std::string &text);
// As fms_del_frame.
void mld_frame_delete(const std::string &frame);
// As fms_get_val at position 1: the frame system's type with the value in
// `out`, or -1 without a value.
int mld_frame_get(const std::string &frame, const std::string &attr, opstack_data_type &out);
// The same without copying a held value: `where` points at the value (a
// held one, valid until the frames change, or `out`).
int mld_frame_peek(const std::string &frame, const std::string &attr, opstack_data_type &out,
                   const opstack_data_type *&where);

} // namespace mld

// The frames of the design under construction, as the synthesis writes and
// reads them. While the working frame list holds only the synthesis's own
// frames (no LOAD precondition put any there, so every frame name is there
// once at most), a frame created since the frame system was last brought up
// to date is held here with its attributes, and written to the frame system
// only when the frame list is read as a whole (a dump). A frame deleted
// before that, the frame of almost every attempt, is never written. Reads of
// a held frame are answered from what is held, exactly as the frame system
// would answer them.
//
// Frames and attributes are named by their numbers in the run's name table:
// a name is numbered once, and the synthesis's systems and attributes keep
// their numbers (name_key), so that no name is looked up or compared as a
// text while a design is built. Each operation is also offered by name.
#pragma once

#include <cstdint>
#include <string>

#include "mld_records.h"
#include "mld_state.h"

namespace mld {

// The number of a name in the name table, numbered at its first use.
std::int32_t mld_name_id(const std::string &name);
// The text of a numbered name.
const std::string &mld_name_text(std::int32_t id);
// The number of a system's or an attribute's name, kept in its key.
std::int32_t mld_name_id_of_key(name_key &key, const std::string &name);
// For a system or an attribute.
template <class Record> std::int32_t mld_name_id(const Record *record) {
    name_key &key = const_cast<Record *>(record)->key;
    return key.id >= 0 && key.epoch == st.ds.names.epoch ? key.id : mld_name_id_of_key(key, record->name);
}

// Starts holding frames when the working frame list is empty.
void mld_frames_begin();
// Writes what is held to the frame system and holds no more.
void mld_frames_end();
// Brings the frame system up to date with what is held.
void mld_frames_write_out();

// As fms_create_frame: an existing frame of the name is replaced.
void mld_frame_create(std::int32_t frame);
// As fms_add_attr of the frame system's type (0 Integer, 2 Double, 3 String)
// and fms_insert_val of the value at position 1: an existing attribute of
// the name is replaced.
void mld_frame_set(std::int32_t frame, std::int32_t attr, int fms_type, const opstack_data_type &value);
// The same for a text.
void mld_frame_set_text(std::int32_t frame, std::int32_t attr, const std::string &text);
// As fms_del_frame.
void mld_frame_delete(std::int32_t frame);
// As fms_get_val at position 1: the frame system's type with the value in
// `out`, or -1 without a value.
int mld_frame_get(std::int32_t frame, std::int32_t attr, opstack_data_type &out);
// The same without copying a held value: `where` points at the value (a
// held one, valid until the frames change, or `out`).
int mld_frame_peek(std::int32_t frame, std::int32_t attr, opstack_data_type &out, const opstack_data_type *&where);

// The same operations by name.
void mld_frame_create(const std::string &frame);
void mld_frame_set(const std::string &frame, const std::string &attr, int fms_type, const opstack_data_type &value);
void mld_frame_set_text(const std::string &frame, const std::string &attr, const std::string &text);
void mld_frame_delete(const std::string &frame);
int mld_frame_get(const std::string &frame, const std::string &attr, opstack_data_type &out);

} // namespace mld

// The frame editor of the environment: a menu of the frame interface's
// operations on frame bases, frames, attributes, values and demons, acting
// on the current base and the working frame list. Each item shows its
// instructions, reads one line, parses it and makes one call; a failure
// shows "Error Code received from FMS". The header of frame_editor.cpp.
#pragma once

#include <string>

namespace orv {

// Runs the editor until the user quits it; its windows go again, so the
// screen it was opened over shows as before.
void process_frame_requests();

// 1 when frame.attr exists with the type, 0 when it exists with another
// type, -1 when the frame or the attribute is missing.
int fcm_chk_attrtype(const std::string &frame, const std::string &attr, int type);

} // namespace orv

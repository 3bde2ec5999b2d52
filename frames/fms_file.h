// The frame-base text file: "RFMS", then the frames with their attributes,
// demons and values, one item per line; read back as whitespace-separated
// tokens. A text that is empty, holds white space or begins with '"' is
// written in double quotes with '"' and '\' escaped by '\', so that it
// reads back whole; any other text is written as it stands.
#pragma once

#include <cstdio>

#include "fms_records.h"

namespace orv {

// Writes the working frame list; 1, or -1 when the stream failed.
int fmslow_dump_frames(std::FILE *stream);
// Appends the stream's frames to the working frame list; 1, or -1 when the
// magic is wrong (nothing read) or the file ends early or holds a token
// that does not fit: a name, procedure name, argument or String value of
// more than 99 characters, an Integer value outside 16 bits, a malformed
// number (what was read before it stays). No demon fires.
int fmslow_load_frames(std::FILE *stream);

// One demon element: written with its flag; read after its flag 1 into the
// slot of `type`, which the demon takes; false when the element is cut
// short or holds a token that does not fit.
void fmslow_dump_demon(std::FILE *stream, const fms_demon_type *demon);
bool fmslow_load_demon(std::FILE *stream, FMS_ATTR *attr, int type);

} // namespace orv

// Text-mode file reading as DOS did it: a CR directly before a LF is dropped,
// so CR LF files read like LF files. Any other CR is kept.
#pragma once

#include <cstdio>
#include <string>

namespace pc {

// Reads one whole line, however long, into `line`, including its '\n' when the
// line has one. Returns false only at the end of the file with nothing read.
bool text_read_line(std::FILE *f, std::string &line);

// Reads one character in text mode (CR LF becomes '\n'); EOF at the end.
int text_getc(std::FILE *f);

} // namespace pc

// Reading a whole file into memory: the one reader of every program.
#pragma once

#include <cstdio>
#include <string>

namespace orv {

// The bytes of `f` from its current position to its end, or to a read error
// (std::ferror tells which). Read in pieces of the file's size and a byte
// more, so that a file that keeps its size is read in one piece.
std::string read_rest(std::FILE *f);

// The whole content of the file at `path`, read in binary, into `bytes`;
// false when the file cannot be opened or read.
bool read_whole_file(const char *path, std::string &bytes);

} // namespace orv

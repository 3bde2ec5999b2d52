// The run-file reader: the directory of "runfile", read once at start, and
// the loading of one rule base section by name into the engine's state.
// One header for the module: runfile_load.cpp (the loaders), runfile_fields.cpp
// (the field readers and string-table texts) and runfile_errors.cpp (the
// load error report).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_state.h"
#include "rbs_format.h"

namespace orv {

// Load errors that the loaders return and ri_display_read_error reports.
enum load_error_code : int {
    LOAD_NO_FILE = 1,       // "runfile" cannot be opened
    LOAD_WRONG_FILE = 2,    // wrong magic, or contents that fail a check
    LOAD_NO_MEMORY = 3,     // a buffer cannot be allocated
    LOAD_NO_RBASE = 4,      // the rule base is not in the directory
    LOAD_UNDEF_EXTERN = 5,  // an EXTERN variable has no value yet
};

// Longest rule base name of the directory.
constexpr std::size_t RBASE_NAME_MAX = rbs::RBASE_NAME_MAX;

// The loaders: 0, or a load error (1 to 3 at start, 2, 4 or 5 per rule base).
int ri_read_initial_info();
int ri_read_rbase_info(const std::string &name);
void ri_read_goal_info(goal_type &goal);

// Reports a load error and ends the program with status 1.
[[noreturn]] void ri_display_read_error(int code);

// The line ("...\n") naming the cause of a load error; null for an unknown
// code.
const char *ri_read_error_cause(int code);

// Primitive readers on intfptr; each returns 1, a short read ends the
// program through ri_file_end_error. ri_read_string stores a NUL at buf[n],
// so buf must hold n + 1 bytes.
int ri_read_uint(std::uint16_t *p);
int ri_read_int(std::int16_t *p);
int ri_read_long(std::int32_t *p);
int ri_read_double(double *p);
int ri_read_char(std::uint8_t *p);
int ri_read_string(char *buf, long n);
[[noreturn]] void ri_file_end_error();

// While a section loads, the primitive readers take the run file's bytes
// from memory: ri_window_open reads from `pos` to the end of the file (false
// when the stream cannot move there), ri_window_seek and ri_window_tell move
// and tell in it (a position before it closes it and moves the stream),
// ri_window_close leaves the stream where the reads through it ended.
bool ri_window_open(std::int64_t pos);
bool ri_window_seek(std::int64_t pos);
std::int64_t ri_window_tell();
void ri_window_close();

// The text at a string offset of the loaded string table; valid until the
// next call. An offset outside the table gives an empty text.
const char *ri_read_from_string_table(long offset);

// Reads n string offsets and makes items n copies of their texts.
void ri_attach_menu_item(std::vector<std::string> &items, int n);
void ri_free_menuitems(std::vector<std::string> &items, int n);

// Closes the run file (the engine's part of "close all files").
void ri_close_files();

// Frees the directory, the string and code buffers and the run file.
void ri_release_directory();

} // namespace orv

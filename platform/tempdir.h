// Temporary files of the process: all live in one private folder, made on
// first use with mkdtemp (mode 0700) in the system's temporary folder
// ($TMPDIR, else /tmp); each file is created exclusively with mkstemp (mode
// 0600). The folder and its files are removed when the process ends, by a
// normal exit, a fatal end that returns through main, or one of the signals
// INT, TERM, HUP, QUIT and ABRT.
#pragma once

#include <string>

namespace pc {

// A new empty file in the private folder; its path, or "" when the folder
// or the file cannot be made.
std::string temp_file_create();

// Removes a file that temp_file_create made; other paths are left alone.
void temp_file_remove(const std::string &path);

// The private folder's path; "" before the first file is made.
std::string temp_folder_path();

// Removes the private folder and everything made in it; the next
// temp_file_create makes a fresh folder.
void temp_folder_remove();

} // namespace pc

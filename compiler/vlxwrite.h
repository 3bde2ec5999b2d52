// The writer of the compiled rule base: the string table that the parse fills
// and the positions of the file's regions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlx {

// Positions of the output's regions (absolute offsets, sizes in bytes).
extern std::int32_t string_table_offset;
extern std::int32_t string_table_size;

// One text of the string table and its string offset.
struct string_and_offset_list_type {
    std::string str;
    std::int32_t offset = 0;
};
// Index of the string table, in the order written.
extern std::vector<string_and_offset_list_type> first_strptr;

// The string offset of `str`, entering it into the string table when new.
std::int32_t vlx_write_string(const char *str);
// The string offset of `str` from the index, -1 when absent.
std::int32_t get_string_from_table(const char *str);
void add_string_to_table(const char *str, std::int32_t offset);
// The text at a string offset, read back from the output.
std::string vlx_read_string(std::int32_t offset);
// Empties the string index and the region positions.
void vlx_clear_string_table();

} // namespace vlx

// The writer of the compiled rule base: the string table that the parse
// fills (string_table.cpp), and the tail and header written after the parse
// (writer.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vlx {

// One text of the string table and its string offset (the index of the
// string table, first_strptr, is in the compilation state).
// The names of the variables and rules are texts of the table; their entries
// also say which variable or rule has the name, for the lookups by name.
struct string_and_offset_list_type {
    const char *str = nullptr; // the text, in the state's pool
    std::int32_t offset = 0;
    std::uint16_t variable = 0; // the number + 1 of the variable of that name, 0 for none
    bool rule = false;          // a rule has that name
};

// The output's position for the next write of the parse, and the append that
// keeps it: every write to the output before vlx_finish goes through these.
long vlx_output_position();
void vlx_output(const char *bytes, std::size_t n);
// The string offset of `str`, entering it into the string table when new.
std::int32_t vlx_write_string(const char *str);
// The string table's entry of `str`, made when new; it stays in place.
string_and_offset_list_type &vlx_enter_string(const char *str);
// The entry of `str`, or null when it is not in the table.
const string_and_offset_list_type *vlx_find_string(const char *str);
// The string offset of `str` from the index, -1 when absent.
std::int32_t get_string_from_table(const char *str);
void add_string_to_table(const char *str, std::int32_t offset);
// The text at a string offset, read back from the output.
std::string vlx_read_string(std::int32_t offset);
// The tail of the compiled rule base, written after the parse: code,
// variables, switches, goals, rules, displays and the LOAD list, then the
// header over its placeholder.
void vlx_copy_code();
// Writes the code held so far to the code temporary file and closes it;
// false when the file refused the bytes.
bool vlx_save_code();
void vlx_write_variable_info();
void vlx_write_switches();
struct goal_list_type;
void vlx_print_goals(const goal_list_type *goal_list);
void vlx_write_rules();
void vlx_write_display();
void vlx_write_chained_rb();
void vlx_write_header();

// Ends the run after a failed write: the output and the code file are removed.
[[noreturn]] void vlx_write_failed(const char *what);

} // namespace vlx

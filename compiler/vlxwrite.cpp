// The writer of the compiled rule base: the string table, entered while the
// source is parsed, and the tail and header written after it.
#include "vlxwrite.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "vlx.h"

namespace vlx {

std::int32_t string_table_offset = 0;
std::int32_t string_table_size = 0;
std::int32_t var_info_offset = 0;
std::int32_t extern_symbol_offset = 0;
std::int32_t code_offset = 0;
std::int32_t code_size = 0;
std::vector<string_and_offset_list_type> first_strptr;

namespace {
// The index's texts by value, so that a lookup does not walk the index.
std::unordered_map<std::string, std::int32_t> string_offsets;
} // namespace

// Looks a text up in the string index.
std::int32_t get_string_from_table(const char *str) {
    auto it = string_offsets.find(str);
    return it == string_offsets.end() ? -1 : it->second;
}

// Records a text written into the string table at `offset`.
void add_string_to_table(const char *str, std::int32_t offset) {
    first_strptr.push_back({str, offset});
    string_offsets.emplace(str, offset);
}

// Returns the string offset of `str`; a new text is appended to the output
// with its NUL, so each distinct text is stored once.
std::int32_t vlx_write_string(const char *str) {
    std::int32_t offset = get_string_from_table(str);
    if (offset != -1)
        return offset;
    // Every write of the parse appends, and vlx_read_string seeks back to the
    // end, so the output stands at its end here.
    offset = static_cast<std::int32_t>(std::ftell(file)) - string_table_offset;
    std::fwrite(str, 1, std::strlen(str) + 1, file);
    add_string_to_table(str, offset);
    return offset;
}

// Reads the NUL-terminated text at a string offset back from the output, then
// returns to where writing stood.
std::string vlx_read_string(std::int32_t offset) {
    long here = std::ftell(file);
    std::string text;
    if (std::fseek(file, static_cast<long>(string_table_offset) + offset, SEEK_SET) == 0) {
        int c;
        while ((c = std::getc(file)) != EOF && c != '\0')
            text.push_back(static_cast<char>(c));
    }
    std::fseek(file, here, SEEK_SET);
    return text;
}

// Forgets the string table of the previous compilation.
void vlx_clear_string_table() {
    first_strptr.clear();
    string_offsets.clear();
    string_table_offset = 0;
    string_table_size = 0;
    var_info_offset = extern_symbol_offset = code_offset = code_size = 0;
}


} // namespace vlx

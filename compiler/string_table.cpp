// The string table of the compiled rule base, entered while the source is
// parsed: each distinct text once, with its offset (see writer.h).
#include "writer.h"

#include <cstdio>
#include <cstring>

#include "vlx.h"
#include "vlx_state.h"

namespace vlx {

// Looks a text up in the string index (by value, so that a lookup does not
// walk the index).
std::int32_t get_string_from_table(const char *str) {
    auto it = cs.string_offsets.find(str);
    return it == cs.string_offsets.end() ? -1 : it->second;
}

// Records a text written into the string table at `offset`.
void add_string_to_table(const char *str, std::int32_t offset) {
    cs.first_strptr.push_back({str, offset});
    cs.string_offsets.emplace(str, offset);
}

// Returns the string offset of `str`; a new text is appended to the output
// with its NUL, so each distinct text is stored once.
std::int32_t vlx_write_string(const char *str) {
    std::int32_t offset = get_string_from_table(str);
    if (offset != -1)
        return offset;
    // Every write of the parse appends, and vlx_read_string seeks back to the
    // end, so the output stands at its end here.
    offset = static_cast<std::int32_t>(std::ftell(cs.file)) - cs.string_table_offset;
    std::fwrite(str, 1, std::strlen(str) + 1, cs.file);
    add_string_to_table(str, offset);
    return offset;
}

// Reads the NUL-terminated text at a string offset back from the output, then
// returns to where writing stood.
std::string vlx_read_string(std::int32_t offset) {
    long here = std::ftell(cs.file);
    std::string text;
    if (std::fseek(cs.file, static_cast<long>(cs.string_table_offset) + offset, SEEK_SET) == 0) {
        int c;
        while ((c = std::getc(cs.file)) != EOF && c != '\0')
            text.push_back(static_cast<char>(c));
    }
    std::fseek(cs.file, here, SEEK_SET);
    return text;
}

} // namespace vlx

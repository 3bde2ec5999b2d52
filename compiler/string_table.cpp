// The string table of the compiled rule base, entered while the source is
// parsed: each distinct text once, with its offset (see writer.h).
#include "writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "vlx.h"
#include "vlx_state.h"

namespace vlx {

// Looks a text up in the string index, so that a lookup does not walk the table.
std::int32_t get_string_from_table(const char *str) {
    const string_and_offset_list_type *entry = vlx_find_string(str);
    return entry == nullptr ? -1 : entry->offset;
}

const string_and_offset_list_type *vlx_find_string(const char *str) {
    return cs.string_index.find(cs.first_strptr, str);
}

namespace {

string_and_offset_list_type &add_entry(const char *str, std::int32_t offset) {
    string_and_offset_list_type &entry = cs.first_strptr.emplace_back();
    std::size_t len = std::strlen(str);
    entry.str = cs.string_texts.save(str, len);
    entry.offset = offset;
    cs.string_index.add(cs.first_strptr, cs.first_strptr.size() - 1);
    return entry;
}

} // namespace

// Records a text written into the string table at `offset`.
void add_string_to_table(const char *str, std::int32_t offset) { add_entry(str, offset); }

// The output's position for the next write of the parse. It is asked of the
// file once and then counted, since every write of the parse appends through
// vlx_output; asking the file each time would cost a system call per text.
long vlx_output_position() {
    if (cs.output_pos < 0)
        cs.output_pos = std::ftell(cs.file);
    return cs.output_pos;
}

// Appends bytes to the output during the parse, counting the position. The
// texts are short (a quoted text comes a character at a time), so they go
// into the stream's buffer byte by byte rather than through a call each.
void vlx_output(const char *bytes, std::size_t n) {
    long at = vlx_output_position();
    std::FILE *f = cs.file;
    for (std::size_t i = 0; i < n; ++i)
        putc_unlocked(static_cast<unsigned char>(bytes[i]), f);
    if (at >= 0)
        cs.output_pos = at + static_cast<long>(n);
}

// Returns the string offset of `str`; a new text is appended to the output
// with its NUL, so each distinct text is stored once.
std::int32_t vlx_write_string(const char *str) { return vlx_enter_string(str).offset; }

string_and_offset_list_type &vlx_enter_string(const char *str) {
    if (string_and_offset_list_type *entry = cs.string_index.find(cs.first_strptr, str))
        return *entry;
    auto offset = static_cast<std::int32_t>(vlx_output_position()) - cs.string_table_offset;
    vlx_output(str, std::strlen(str) + 1);
    return add_entry(str, offset);
}

// The text at a string offset: a text of the string table from its index,
// which holds the offsets in ascending order; anything else (a quoted text)
// is read back from the output, which is then returned to where writing stood.
std::string vlx_read_string(std::int32_t offset) {
    const std::deque<string_and_offset_list_type> &table = cs.first_strptr;
    auto it = std::lower_bound(table.begin(), table.end(), offset,
                               [](const string_and_offset_list_type &e, std::int32_t o) {
                                   return e.offset < o;
                               });
    if (it != table.end() && it->offset == offset)
        return std::string(it->str);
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

// The run-file reader's primitives: little-endian fields read at the
// current position of the run file, texts of the string buffer and the
// menu strings of a STRING variable.
#include <array>
#include <cstdio>
#include <cstring>

#include "wholefile.h"

#include "runfile_check.h"
#include "runfile_load.h"
#include "lerecord.h"
#include "orvexit.h"
#include "text_output.h"

namespace orv {

// A short read has found the end of the run file: the program ends.
void ri_file_end_error() {
    ri_output("End of file reached !");
    ri_close_files();
    orv_exit(1);
}

namespace {

// The bytes of the run file from a section's start to the end of the file,
// held while the section loads, so that its fields are taken from memory
// instead of the stream byte by byte. Its end is the end of the file, so a
// read runs short exactly where a read of the stream would.
struct read_window {
    std::string bytes;
    std::int64_t begin = 0; // run-file position of bytes[0]
    std::size_t pos = 0;    // of the next byte, in bytes
    bool active = false;
};
read_window window;

// The next N bytes of the run file, or the end of the program when it has
// fewer. Nothing else reads the run file while the engine runs, so the
// stream's bytes are taken without its lock.
template <std::size_t N> std::array<unsigned char, N> take() {
    std::array<unsigned char, N> b;
    if (window.active) {
        if (window.pos + N > window.bytes.size())
            ri_file_end_error();
        std::memcpy(b.data(), window.bytes.data() + window.pos, N);
        window.pos += N;
        return b;
    }
    std::FILE *f = ri_state.intfptr;
    if (f == nullptr)
        ri_file_end_error();
    for (std::size_t i = 0; i < N; ++i) {
        int c = getc_unlocked(f);
        if (c == EOF)
            ri_file_end_error();
        b[i] = static_cast<unsigned char>(c);
    }
    return b;
}

} // namespace

// Reads the run file from `pos` to its end into memory; false when the
// stream cannot move there.
bool ri_window_open(std::int64_t pos) {
    ri_window_close();
    std::FILE *f = ri_state.intfptr;
    if (f == nullptr || pos < 0 || pos > INT32_MAX || std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0)
        return false;
    window.bytes = read_rest(f);
    window.begin = pos;
    window.pos = 0;
    window.active = true;
    return true;
}

// Moves to an absolute run-file position: inside the window (or behind its
// end, where the next read runs short), or on the stream before it.
bool ri_window_seek(std::int64_t pos) {
    if (window.active && pos >= window.begin) {
        window.pos = static_cast<std::size_t>(pos - window.begin);
        return true;
    }
    ri_window_close();
    return ri_state.intfptr != nullptr && std::fseek(ri_state.intfptr, static_cast<long>(pos), SEEK_SET) == 0;
}

// The run-file position of the next byte.
std::int64_t ri_window_tell() {
    if (window.active)
        return window.begin + static_cast<std::int64_t>(window.pos);
    return ri_state.intfptr == nullptr ? -1 : std::ftell(ri_state.intfptr);
}

// Frees the window and leaves the stream where the reads through it ended.
void ri_window_close() {
    if (!window.active)
        return;
    std::int64_t pos = ri_window_tell();
    window.active = false;
    std::string().swap(window.bytes);
    if (ri_state.intfptr != nullptr && pos <= INT32_MAX)
        std::fseek(ri_state.intfptr, static_cast<long>(pos), SEEK_SET);
}

// Two bytes, unsigned.
int ri_read_uint(std::uint16_t *p) {
    *p = le::load_u16(take<2>().data());
    return 1;
}

// Two bytes, signed.
int ri_read_int(std::int16_t *p) {
    *p = le::load_i16(take<2>().data());
    return 1;
}

// Four bytes, signed.
int ri_read_long(std::int32_t *p) {
    *p = le::load_i32(take<4>().data());
    return 1;
}

// An IEEE double.
int ri_read_double(double *p) {
    *p = le::load_f64(take<8>().data());
    return 1;
}

// One byte.
int ri_read_char(std::uint8_t *p) {
    *p = take<1>()[0];
    return 1;
}

// n bytes into buf, then a NUL at buf[n].
int ri_read_string(char *buf, long n) {
    if (n < 0)
        ri_file_end_error();
    if (window.active) {
        if (window.pos + static_cast<std::size_t>(n) > window.bytes.size())
            ri_file_end_error();
        std::memcpy(buf, window.bytes.data() + window.pos, static_cast<std::size_t>(n));
        window.pos += static_cast<std::size_t>(n);
    } else if (ri_state.intfptr == nullptr ||
               std::fread(buf, 1, static_cast<std::size_t>(n), ri_state.intfptr) != static_cast<std::size_t>(n)) {
        ri_file_end_error();
    }
    buf[n] = '\0';
    return 1;
}

// A copy of the text at `offset`, kept until the next call. The buffer
// holds a NUL behind the table, so the text always ends inside it.
const char *ri_read_from_string_table(long offset) {
    static std::string text;
    if (offset < 0 || offset >= ri_state.size_string || static_cast<std::size_t>(offset) >= ri_state.string_ptr.size())
        text.clear();
    else
        text.assign(ri_state.string_ptr.data() + offset);
    return text.c_str();
}

// Abandons the load under way.
void ri_load_fail(int code) { throw ri_load_failure{code}; }

// A string offset that must lie inside the loaded string table.
std::string ri_read_checked_string() {
    std::int32_t offset = 0;
    ri_read_long(&offset);
    if (offset < 0 || offset >= ri_state.size_string)
        ri_load_fail(LOAD_WRONG_FILE);
    // The buffer holds a NUL behind the table.
    return std::string(ri_state.string_ptr.data() + offset);
}

// n menu strings, each a string offset, as owned copies.
void ri_attach_menu_item(std::vector<std::string> &items, int n) {
    items.clear();
    for (int i = 0; i < n; ++i)
        items.push_back(ri_read_checked_string());
}

// Frees the menu strings.
void ri_free_menuitems(std::vector<std::string> &items, int) { std::vector<std::string>().swap(items); }

} // namespace orv

// The run-file reader's primitives: little-endian fields read at the
// current position of the run file, texts of the string buffer and the
// menu strings of a STRING variable.
#include <array>
#include <cstdio>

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

// The next N bytes of the run file, or the end of the program when it has
// fewer. Nothing else reads the run file while the engine runs, so the
// bytes are taken without the stream's lock, a call per byte.
template <std::size_t N> std::array<unsigned char, N> take() {
    std::array<unsigned char, N> b;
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
    if (n < 0 || ri_state.intfptr == nullptr ||
        std::fread(buf, 1, static_cast<std::size_t>(n), ri_state.intfptr) != static_cast<std::size_t>(n))
        ri_file_end_error();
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
    return ri_read_from_string_table(offset);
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

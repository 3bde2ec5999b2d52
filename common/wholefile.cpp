// Reading a whole file into memory.
#include "wholefile.h"

#include <sys/stat.h>

namespace orv {

namespace {

// The piece read when the file's size is not known (a pipe, an empty file).
constexpr std::size_t default_piece = 1 << 16;

} // namespace

std::string read_rest(std::FILE *f) {
    std::size_t piece = default_piece;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0)
        piece = static_cast<std::size_t>(st.st_size) + 1;
    std::string text;
    std::size_t n;
    do {
        std::size_t at = text.size();
        text.resize(at + piece);
        n = std::fread(text.data() + at, 1, piece, f);
        text.resize(at + n);
    } while (n == piece);
    return text;
}

bool read_whole_file(const char *path, std::string &bytes) {
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    bytes = read_rest(f);
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

} // namespace orv

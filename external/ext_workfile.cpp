// Reading and rewriting the work file and the data files (see ext_workfile.h).
#include "ext_workfile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "strformat.h"

namespace ext {

// Reads at most `limit` bytes: the work file holds a few short lines, and
// nothing beyond them is looked at.
std::optional<scan_reader> scan_reader::open(const char *path) {
    std::FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return std::nullopt;
    std::string text(limit, '\0');
    std::size_t n = std::fread(text.data(), 1, limit, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    text.resize(n);
    return scan_reader(std::move(text));
}

scan_reader &scan_reader::blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
    return *this;
}

// strtod or strtof after the white space; only a finite number is a value.
template <class T> scan_reader &scan_reader::number(T &v, T (*conv)(const char *, char **)) {
    if (!ok_)
        return *this;
    blanks();
    const char *start = text_.c_str() + pos_;
    char *end = nullptr;
    errno = 0;
    T x = conv(start, &end);
    if (end == start || !std::isfinite(x)) {
        ok_ = false;
        return *this;
    }
    pos_ += static_cast<std::size_t>(end - start);
    v = x;
    return *this;
}

scan_reader &scan_reader::real(double &v) { return number<double>(v, std::strtod); }

scan_reader &scan_reader::real_single(float &v) { return number<float>(v, std::strtof); }

scan_reader &scan_reader::integer(int &v) {
    if (!ok_)
        return *this;
    blanks();
    const char *start = text_.c_str() + pos_;
    char *end = nullptr;
    errno = 0;
    long x = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || x < INT_MIN || x > INT_MAX) {
        ok_ = false;
        return *this;
    }
    pos_ += static_cast<std::size_t>(end - start);
    v = static_cast<int>(x);
    return *this;
}

scan_reader &scan_reader::word(std::string &w, std::size_t max) {
    if (!ok_)
        return *this;
    blanks();
    std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
    std::size_t len = pos_ - start;
    if (len == 0 || len > max) {
        ok_ = false;
        return *this;
    }
    w = text_.substr(start, len);
    return *this;
}

scan_reader &scan_reader::rest_of_line(std::string &s, std::size_t max) {
    if (!ok_)
        return *this;
    if (pos_ >= text_.size()) {
        ok_ = false;
        return *this;
    }
    std::size_t start = pos_;
    while (pos_ < text_.size() && pos_ - start < max && text_[pos_++] != '\n') {
    }
    s = text_.substr(start, pos_ - start);
    return *this;
}

std::optional<std::vector<double>> ext_read_table(const char *path, std::size_t count) {
    auto in = scan_reader::open(path);
    if (!in)
        return std::nullopt;
    std::vector<double> values(count);
    for (double &v : values)
        in->real(v);
    if (!in->ok())
        return std::nullopt;
    return values;
}

bool ext_write_file(const char *path, const std::string &text) {
    std::FILE *f = std::fopen(path, "w");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string ext_format(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = pc::vformat(fmt, ap);
    va_end(ap);
    return text;
}

bool ext_result_text(const std::string &text) {
    if (ext_write_file(work_file_name, text))
        return true;
    // What reached the file may be a result cut short: none at all instead.
    (void)truncate(work_file_name, 0);
    return false;
}

bool ext_result_integer(int v) { return ext_result_text(ext_format("268 %d\n-1", v)); }

bool ext_result_real(double v) {
    if (!std::isfinite(v))
        return ext_no_result();
    return ext_result_text(ext_format("269 %f\n-1", v));
}

bool ext_no_result() { return ext_result_text(""); }

int ext_no_arguments() {
    (void)ext_no_result(); // a work file that cannot even be opened stays as it is
    return 0;
}

} // namespace ext

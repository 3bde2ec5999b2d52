// The work file "moldar.tmp" as the design programs see it: their arguments
// are read from it by formatted scanning, and it is rewritten with their
// result. Every read is bounded and checked; a program whose reads fail, or
// whose case has no defined value, leaves the work file empty, which the
// synthesiser takes as no result. A write that fails (a full device) ends
// the program with status 1.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ext {

inline constexpr const char *work_file_name = "moldar.tmp";

// A file's text scanned the way the scanf family does it: numbers and
// words skip the white space before them. A failed read makes every later one
// fail too, so a program reads all it needs and checks ok() once.
class scan_reader {
public:
    // The first `limit` bytes of the file; none when it cannot be read.
    static std::optional<scan_reader> open(const char *path);
    explicit scan_reader(std::string text) : text_(std::move(text)) {}

    scan_reader &integer(int &v);          // "%d"
    scan_reader &real(double &v);          // "%lf"
    scan_reader &real_single(float &v);    // "%f": single precision
    // "%s" into a buffer of `max` characters: a longer word fails the read.
    scan_reader &word(std::string &w, std::size_t max);
    // fgets into a buffer of `max` + 1: the rest of the line with its line
    // feed, cut after `max` characters; fails at the end of the file.
    scan_reader &rest_of_line(std::string &s, std::size_t max);
    // A blank in a format: skips any white space, line feeds included.
    scan_reader &blanks();

    bool ok() const { return ok_; }

    static constexpr std::size_t limit = 64 * 1024;

private:
    template <class T> scan_reader &number(T &v, T (*conv)(const char *, char **));

    std::string text_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// `count` reals separated by white space from a data file; none when the file
// cannot be read or holds fewer readable numbers.
std::optional<std::vector<double>> ext_read_table(const char *path, std::size_t count);

// Rewrites `path` (mode "w") with `text`; false when it could not be written
// or closed.
[[nodiscard]] bool ext_write_file(const char *path, const std::string &text);

// The work file's result lines. Each answers false when the work file could
// not be written or closed; it is then left empty, so no half-written result
// stays, and the program ends with status 1.
[[nodiscard]] bool ext_result_integer(int v);    // "268 %d\n-1"
[[nodiscard]] bool ext_result_real(double v);    // "269 %f\n-1"; a value that is not finite is no result
[[nodiscard]] bool ext_result_text(const std::string &text); // the work file's whole new text
[[nodiscard]] bool ext_no_result();              // the work file emptied

// The arguments could not be read: the work file is emptied where it can be,
// and the program ends quietly (status 0).
int ext_no_arguments();

// The program's exit status: 0 when every write succeeded, else 1.
inline int ext_status(bool ok) { return ok ? 0 : 1; }

// printf-style formatting into a string.
std::string ext_format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace ext

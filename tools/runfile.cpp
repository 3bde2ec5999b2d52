// The run file's layout and its safe replacement on disk.
#include "runfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "lerecord.h"
#include "rbs_format.h"

namespace lnk {

namespace {

void put_i32(std::vector<unsigned char> &out, std::int32_t v) {
    unsigned char b[4];
    le::store_i32(b, v);
    out.insert(out.end(), b, b + 4);
}

void put_u16(std::vector<unsigned char> &out, std::uint16_t v) {
    unsigned char b[2];
    le::store_u16(b, v);
    out.insert(out.end(), b, b + 2);
}

} // namespace

// Header, sections in directory order, then the directory: the buffer
// sizes (one more than the largest string table and code, for the NUL the
// engine stores behind each), the count, the section positions and one
// name line per rule base.
std::vector<unsigned char> runfile_image(const std::vector<link_entry> &entries) {
    if (entries.size() > std::numeric_limits<std::uint16_t>::max())
        lnk_fail("more rule bases than a run file's directory can count");
    std::int64_t total = rbs::RUNFILE_HEADER_SIZE;
    std::int32_t strings = 0, code = 0;
    for (const link_entry &e : entries) {
        total += static_cast<std::int64_t>(e.rb.bytes.size());
        strings = std::max(strings, e.rb.string_table_size);
        code = std::max(code, e.rb.code_size);
    }
    if (total + rbs::DIR_POSITIONS + 16 * static_cast<std::int64_t>(entries.size()) >
        std::numeric_limits<std::int32_t>::max())
        lnk_fail("the rule bases together exceed the 2 GB a run file can address");
    std::vector<unsigned char> out(rbs::MAGIC, rbs::MAGIC + rbs::MAGIC_SIZE);
    put_i32(out, static_cast<std::int32_t>(total));
    std::vector<std::int32_t> positions;
    for (const link_entry &e : entries) {
        positions.push_back(static_cast<std::int32_t>(out.size()));
        out.insert(out.end(), e.rb.bytes.begin(), e.rb.bytes.end());
    }
    put_i32(out, strings + 1);
    put_i32(out, code + 1);
    put_u16(out, static_cast<std::uint16_t>(entries.size()));
    for (std::int32_t p : positions)
        put_i32(out, p);
    for (const link_entry &e : entries) {
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(rbs::LINE_END);
    }
    return out;
}

// mkstemp in the target's folder (the current one), the mode a new file
// would get, all bytes written and flushed, then the rename.
void write_replacing(const std::string &target, const std::vector<unsigned char> &image) {
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        lnk_fail("cannot create a temporary file for " + target + ": " + std::strerror(errno));
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    std::FILE *f = fdopen(fd, "wb");
    bool ok = f != nullptr &&
              std::fwrite(image.data(), 1, image.size(), f) == image.size();
    int err = errno;
    if (f == nullptr)
        close(fd);
    else if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        lnk_fail("cannot write " + target + ": " + std::strerror(err));
    }
}

} // namespace lnk

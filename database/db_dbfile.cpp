// Database files: saving every relation into one file with a text index,
// and loading them back after checking the whole file.
#include "db_dbfile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db_tuple.h"
#include "lerecord.h"
#include "tempdir.h"
#include "wholefile.h"

namespace orv {

namespace {

// Names in the index have at most this many characters.
constexpr std::size_t DB_INDEX_NAME_MAX = 12;

// The largest position a database file's offsets and sizes can hold.
constexpr long long DB_FILE_MAX = 0x7fffffff;

using file_ptr = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

// One relation of a database file, checked: its descriptor fields, its
// trailer's marks and types, and where its bytes lie in the file.
struct stored_relation {
    long long offset = 0;
    long long size = 0;
    int number = 0;
    char name[21] = {};
    unsigned no_attr = 0;
    unsigned max_tuples = 0;
    unsigned tuple_size = 0;
    std::vector<char> marks;
    std::vector<signed char> types;
    std::vector<unsigned> offsets;
};

[[noreturn]] void invalid() { db_error("Invalid database file"); }

// Reads the index text strictly as the writer makes it: numbers, single
// blanks and line ends, and nothing after the last line.
class index_reader {
public:
    index_reader(const unsigned char *p, std::size_t n) : p_(reinterpret_cast<const char *>(p)), end_(p_ + n) {}

    long long number(long long low, long long high) {
        long long v = 0;
        auto [next, ec] = std::from_chars(p_, end_, v);
        if (ec != std::errc() || v < low || v > high)
            invalid();
        p_ = next;
        return v;
    }
    void name() {
        const char *start = p_;
        while (p_ < end_ && *p_ != ' ' && *p_ != '\n')
            ++p_;
        if (p_ == start || static_cast<std::size_t>(p_ - start) > DB_INDEX_NAME_MAX)
            invalid();
    }
    void expect(char c) {
        if (p_ == end_ || *p_ != c)
            invalid();
        ++p_;
    }
    bool at_end() const { return p_ == end_; }

private:
    const char *p_;
    const char *end_;
};

// Checks one relation file of `size` bytes at `bytes` and takes its fields:
// the descriptor in the last bytes, the sizes against the file's length,
// the marks, the types and the offsets recomputed from the types.
void check_relation(const unsigned char *bytes, std::size_t size, stored_relation &s) {
    if (size < DB_DESCRIPTOR_SIZE)
        invalid();
    const unsigned char *desc = bytes + size - DB_DESCRIPTOR_SIZE;
    if (std::memcmp(desc + 2, "VQZ", 4) != 0 || std::memchr(desc + 6, '\0', 21) == nullptr)
        invalid();
    s.number = le::load_i16(desc);
    std::strncpy(s.name, reinterpret_cast<const char *>(desc + 6), 20);
    s.no_attr = le::load_u16(desc + 29);
    s.max_tuples = le::load_u16(desc + 31);
    s.tuple_size = le::load_u16(desc + 33);
    if (s.no_attr == 0 || s.max_tuples == 0 || s.max_tuples > DB_MAX_SLOTS || s.tuple_size == 0)
        invalid();
    const std::size_t slots = static_cast<std::size_t>(s.max_tuples) * s.tuple_size;
    if (size != slots + s.max_tuples + 3 * std::size_t{s.no_attr} + DB_DESCRIPTOR_SIZE)
        invalid();
    const unsigned char *marks = bytes + slots;
    const unsigned char *offsets = marks + s.max_tuples;
    const unsigned char *types = offsets + 2 * std::size_t{s.no_attr};
    s.marks.assign(marks, marks + s.max_tuples);
    for (char m : s.marks)
        if (m != DB_FREE && m != DB_USED)
            invalid();
    unsigned at = 0;
    for (unsigned i = 0; i < s.no_attr; ++i) {
        auto code = static_cast<signed char>(types[i]);
        unsigned width = db_attr_width(code);
        if (width == 0 || le::load_u16(offsets + 2 * i) != at)
            invalid();
        s.types.push_back(code);
        s.offsets.push_back(at);
        at += width;
    }
    if (at != s.tuple_size)
        invalid();
}

// Checks the whole database file in `bytes` and gives its relations in
// order and the main relation's number.
std::vector<stored_relation> check_database(const std::string &file, long long &main_number) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.data());
    if (file.size() < 4)
        invalid();
    const long long index_at = le::load_i32(bytes);
    if (index_at < 4 || index_at > static_cast<long long>(file.size()))
        invalid();
    index_reader index(bytes + index_at, file.size() - static_cast<std::size_t>(index_at));
    const long long count = index.number(0, DB_FILE_MAX);
    index.expect(' ');
    main_number = index.number(INT32_MIN, INT32_MAX);
    index.expect('\n');
    std::vector<stored_relation> rels;
    std::set<int> numbers;
    long long next = 4;
    for (long long i = 0; i < count; ++i) {
        stored_relation s;
        index.name();
        index.expect(' ');
        s.offset = index.number(0, DB_FILE_MAX);
        index.expect(' ');
        s.size = index.number(0, DB_FILE_MAX);
        index.expect('\n');
        if (s.offset != next || s.size > index_at - s.offset)
            invalid();
        next = s.offset + s.size;
        check_relation(bytes + s.offset, static_cast<std::size_t>(s.size), s);
        if (!numbers.insert(s.number).second)
            invalid();
        rels.push_back(std::move(s));
    }
    if (!index.at_end() || next != index_at)
        invalid();
    return rels;
}

// Makes a new relation file holding `size` bytes from `bytes`; "" when it
// cannot be made or written.
std::string new_relation_file(const unsigned char *bytes, std::size_t size) {
    std::string path = pc::temp_file_create();
    if (path.empty())
        return path;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(bytes, 1, size, f) == size;
    if (f != nullptr)
        ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        pc::temp_file_remove(path);
        return "";
    }
    return path;
}

} // namespace

int db_save_database(relation_type *main, const char *file_name) {
    db_state.db_function = DB_SAVE_DATABASE;
    // The main relation must be one of those saved, or the file could not
    // be loaded again.
    db_rel_name_number(main);
    const int main_number = main->number;
    std::FILE *opened = file_name != nullptr ? std::fopen(file_name, "wb") : nullptr;
    if (opened == nullptr)
        db_error("Unable to create database file");
    file_ptr f(opened, std::fclose);
    std::vector<relation_type *> rels;
    for (relation_type *r = db_state.db_last_relation; r != nullptr; r = r->prev_relation) {
        db_close_relation(r);
        rels.push_back(r);
    }
    std::reverse(rels.begin(), rels.end()); // oldest first
    bool ok = le::put_i32(f.get(), 0);
    std::string index = std::to_string(rels.size()) + " " + std::to_string(main_number) + "\n";
    long long at = 4;
    std::string bytes;
    for (relation_type *r : rels) {
        if (!read_whole_file(r->f_name.c_str(), bytes))
            db_error("Cannot open relation file");
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
        index += std::filesystem::path(r->f_name).filename().string() + " " + std::to_string(at) + " " +
                 std::to_string(bytes.size()) + "\n";
        at += static_cast<long long>(bytes.size());
        if (at > DB_FILE_MAX)
            db_error("Database file too large");
    }
    ok = ok && std::fwrite(index.data(), 1, index.size(), f.get()) == index.size();
    ok = ok && std::fseek(f.get(), 0, SEEK_SET) == 0 && le::put_i32(f.get(), static_cast<std::int32_t>(at));
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok)
        db_error("Unable to write database file");
    return 0;
}

relation_type *db_load_database(const char *file_name) {
    db_state.db_function = DB_LOAD_DATABASE;
    std::string bytes;
    if (file_name == nullptr || !read_whole_file(file_name, bytes))
        db_error("Unable to open database file");
    long long main_number = 0;
    std::vector<stored_relation> stored = check_database(bytes, main_number);
    bool main_found = false;
    for (const stored_relation &s : stored)
        main_found = main_found || s.number == main_number;
    if (!main_found)
        db_error("main relation could not be identified");
    // Every file is made before the list changes; a failure removes them.
    std::vector<std::string> paths;
    for (const stored_relation &s : stored) {
        std::string path = new_relation_file(reinterpret_cast<const unsigned char *>(bytes.data()) + s.offset,
                                             static_cast<std::size_t>(s.size));
        if (path.empty()) {
            for (const std::string &p : paths)
                pc::temp_file_remove(p);
            db_error("Cannot open temporary file for relation");
        }
        paths.push_back(path);
    }
    for (relation_type *r = db_state.db_first_relation; r != nullptr;) {
        relation_type *next = r->next_relation;
        r->prev_relation = r->next_relation = nullptr;
        db_state.abandoned.push_back(r);
        r = next;
    }
    db_state.db_first_relation = db_state.db_last_relation = nullptr;
    relation_type *result = nullptr;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        stored_relation &s = stored[i];
        auto *r = new relation_type;
        r->number = s.number;
        std::memcpy(r->name, s.name, sizeof r->name);
        r->status = 1;
        r->no_attr = s.no_attr;
        r->max_tuples = s.max_tuples;
        r->tuple_size = s.tuple_size;
        r->tuple_index = std::move(s.marks);
        r->attr_type = std::move(s.types);
        r->attr_val_start = std::move(s.offsets);
        r->f_name = paths[i];
        db_append_relation(r);
        if (r->number >= 0 && static_cast<unsigned>(r->number) >= db_state.db_curr_relnum)
            db_state.db_curr_relnum = static_cast<unsigned>(r->number) + 1;
        if (r->number == main_number)
            result = r;
    }
    return result;
}

} // namespace orv

// Loading the steel section tables on the operating-system screen: one
// "*" per file read; a file that cannot be opened or holds fewer records
// than its table ends the program with status 1.
#include "db_sections.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "db_tuple.h"
#include "dbms.h"
#include "dialogue_host.h"
#include "interp.h"
#include "orvexit.h"
#include "tty.h"
#include "video.h"

namespace orv {

namespace {

constexpr unsigned designation_length = 20;
constexpr unsigned most_attributes = 14;

char designation[3][designation_length + 1];
VALUE values[3][most_attributes];

[[noreturn]] void end_loading(const std::string &text) {
    close_all_files();
    pc::tty_write(text);
    orv_exit(1);
}

// Reads one record into the value list: a designation of at most 19
// characters and `reals` numbers.
bool read_record(std::FILE *f, VALUE *v, unsigned reals) {
    char word[64];
    if (std::fscanf(f, "%63s", word) != 1)
        return false;
    const std::size_t n = std::strlen(word);
    if (n >= designation_length)
        return false;
    std::memcpy(v[0].Char, word, n + 1);
    for (unsigned a = 1; a <= reals; ++a)
        if (std::fscanf(f, "%lf", &v[a].Double) != 1)
            return false;
    return true;
}

} // namespace

void db_initialise_tessar() {
    for (int k = 0; k < 3; ++k)
        values[k][0].Char = designation[k];
}

VALUE *section_values(int k) {
    db_initialise_tessar();
    return values[k];
}

void loadDatabases() {
    const dialogue_host &d = ri_dialogue();
    d.select_screen(3);
    pc::clear_screen();
    db_load_section_tables();
    d.select_screen(0);
}

void db_load_section_tables() {
    pc::tty_write("\nORVANTE roof-truss design\n\nLoading User Data Bases");
    db_initialise_tessar();
    relation_type *rels[3];
    for (int k = 0; k < 3; ++k) {
        const section_table &t = section_tables[k];
        std::string types(t.attributes, static_cast<char>(DB_DOUBLE));
        types[0] = static_cast<char>(designation_length);
        rels[k] = db_create_rel(t.relation, t.attributes, types.data(), t.records);
    }
    for (int k = 0; k < 3; ++k) {
        const section_table &t = section_tables[k];
        std::FILE *f = std::fopen(t.file, "r");
        if (f == nullptr)
            end_loading(std::string("Unable to open datafile [") + t.file + "]\n");
        for (unsigned r = 0; r < t.records; ++r) {
            if (!read_record(f, values[k], t.attributes - 1)) {
                std::fclose(f);
                end_loading(std::string("Unable to read datafile [") + t.file + "]\n");
            }
            db_insert_tuple(rels[k], values[k]);
        }
        std::fclose(f);
        pc::tty_write("*");
    }
}

} // namespace orv

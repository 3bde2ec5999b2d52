// Preparation and end of a compilation: the expanded source with its include
// files, the output, listing and code files, and the wind-up.
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "lerecord.h"
#include "rbs_format.h"
#include "vlx.h"
#include "vlx_state.h"
#include "wholefile.h"
#include "parse_actions.h"
#include "symtab.h"
#include "writer.h"

namespace vlx {

namespace {

constexpr int CTRL_Z = 0x1A;
constexpr const char *INCLUDE_KEYWORD = "$INCLUDE";
constexpr const char *INCLUDE_NAME_CHARS =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.!@#$%^&*()_-+=~`";

// The output's stream buffer of 64 KB, so that it moves in few system calls.
constexpr std::size_t STREAM_BUFFER = 1 << 16;
char output_buffer[STREAM_BUFFER];

// Gives a freshly opened stream a buffer of STREAM_BUFFER bytes.
void buffer_stream(std::FILE *f, char *buffer) { std::setvbuf(f, buffer, _IOFBF, STREAM_BUFFER); }

// The next line of a source text at `pos`, read as pc::text_read_line reads a
// file in text mode (the line end included, a CR directly before it dropped);
// false at the end, and at a CTRL-Z that starts a line.
bool next_text_line(const std::string &text, std::size_t &pos, std::string &line) {
    if (pos >= text.size() || text[pos] == CTRL_Z)
        return false;
    std::size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    line.assign(text, pos, end - pos);
    pos = end;
    std::size_t n = line.size();
    if (n >= 2 && line[n - 1] == '\n' && line[n - 2] == '\r')
        line.erase(n - 2, 1);
    return true;
}

// Writes the expanded source to its file and closes it; false when the file
// did not take every byte.
bool write_expanded(std::FILE *f, const std::string &text) {
    bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && std::ferror(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

// True when the line-by-line copy of the main file would give the text
// itself: no include line, and no CR, NUL or CTRL-Z for the copy to drop.
bool copies_unchanged(const std::string &text) {
    for (char c : {'\r', '\0', static_cast<char>(CTRL_Z)})
        if (std::memchr(text.data(), c, text.size()) != nullptr)
            return false;
    std::string_view keyword = INCLUDE_KEYWORD;
    return !text.starts_with(keyword) && text.find("\n" + std::string(keyword)) == std::string::npos;
}

// Opens the output for reading and writing, creating it as fopen's "w+b"
// would but leaving an earlier output's bytes in place: the compile writes
// over them and cuts the file after its last byte (vlx_cut_output) wherever
// the output is left. Truncating to nothing made the file system wait for
// the writing back of the previous output, a few milliseconds per compile.
std::FILE *open_output(const char *name) {
    int fd = open(name, O_RDWR | O_CREAT, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE *f = fdopen(fd, "r+b");
    if (f == nullptr)
        close(fd);
    return f;
}

void close_file(std::FILE *&f) {
    if (f != nullptr)
        std::fclose(f);
    f = nullptr;
}

// Closes a file that was written; false when its last writes failed.
bool close_checked(std::FILE *&f) {
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    f = nullptr;
    return ok;
}

} // namespace

// Builds the expanded source, opens every file of the compilation and writes
// the placeholder header of the output.
void vlx_initialise_compiler() {
    if (std::FILE *old = std::fopen(EXPANDED_SOURCE, "r")) {
        std::fclose(old);
        std::remove(EXPANDED_SOURCE);
    }
    std::FILE *expanded = std::fopen(EXPANDED_SOURCE, "w+");
    if (expanded == nullptr) {
        std::fprintf(cs.yyerrfp, "Unable to open temporary files\n");
        vlx_exit(1);
    }
    // The expanded source is built in memory and written in one piece; the
    // scanner then reads the same bytes from memory (see vlx_read_input).
    std::string &text = cs.expanded_source;
    text.clear();
    try {
        create_input_file(cs.vlx_filename, text, 0);
    } catch (const exit_request &) {
        write_expanded(expanded, text);
        throw;
    }
    bool whole = write_expanded(expanded, text);
    vlx_yyin = std::fopen(EXPANDED_SOURCE, "r");
    if (vlx_yyin == nullptr) {
        std::fprintf(cs.yyerrfp, "FATAL ERROR: Unable to open temporary file\n");
        vlx_exit(1);
    }
    // Should the file have refused bytes, the scanner reads what it holds.
    cs.expanded_input = whole ? vlx_yyin : nullptr;
    cs.expanded_read = 0;
    std::fprintf(cs.yyerrfp, "%s\n", cs.vlx_filename.c_str());
    cs.file = open_output(cs.vlx_outfile.c_str());
    if (cs.file == nullptr) {
        std::fprintf(cs.yyerrfp, "FATAL ERROR: Unable to open output file `%s`\n", cs.vlx_outfile.c_str());
        vlx_exit(1);
    }
    buffer_stream(cs.file, output_buffer);
    if (cs.dbg_flag == 1) {
        cs.asmf = std::fopen(cs.vlx_debugfile.c_str(), "w");
        if (cs.asmf == nullptr) {
            std::fprintf(cs.yyerrfp, "FATAL ERROR: Could not open debug information file `%s`\n",
                         cs.vlx_debugfile.c_str());
            vlx_exit(1);
        }
    }
    cs.codef = std::fopen(CODE_TEMP_FILE, "w+b");
    if (cs.codef == nullptr) {
        std::fprintf(cs.yyerrfp, "FATAL ERROR: Unable to open temporary code file\n");
        vlx_exit(1);
    }
    for (int i = 0; i < rbs::HEADER_FIELDS; ++i)
        le::put_i32(cs.file, rbs::HEADER_PLACEHOLDER);
    cs.output_pos = -1; // the parse's writes count on from the file's position
}

// Copies the file `name` into `out`, replacing each include line by the text
// of the file it names followed by a marker line with that file's line count.
void create_input_file(const std::string &name, std::string &out, int nesting_depth) {
    std::FILE *in = std::fopen(name.c_str(), "r");
    if (in == nullptr) {
        std::fprintf(cs.yyerrfp, "Unable to open file '%s'\n", name.c_str());
        vlx_exit(1);
    }
    if (nesting_depth > 1) {
        std::fclose(in);
        std::fprintf(cs.yyerrfp, "$INCLUDE can be used to only one level deep\n");
        std::fprintf(cs.yyerrfp, "Error due to include file '%s'\n", name.c_str());
        vlx_exit(1);
    }
    std::string text = orv::read_rest(in);
    std::fclose(in);
    if (nesting_depth == 0 && out.empty() && copies_unchanged(text)) {
        out = std::move(text);
        return;
    }
    out.reserve(out.size() + text.size() + 16); // the copy grows without moving
    std::size_t pos = 0;
    int line_count = 0;
    std::string line;
    while (next_text_line(text, pos, line)) {
        ++line_count;
        if (chk_for_includes(line) != nullptr) {
            std::string include_name = cs.retstr;
            std::FILE *probe = std::fopen(include_name.c_str(), "r");
            if (probe == nullptr) {
                std::fprintf(cs.yyerrfp, "Unable to open include file '%s'\n", include_name.c_str());
                vlx_exit(1);
            }
            std::fclose(probe);
            create_input_file(include_name, out, nesting_depth + 1);
            continue;
        }
        // A line is copied up to a NUL in it, as a C string.
        out.append(line.c_str());
        // The marker must start a line of its own to be recognised.
        if (nesting_depth == 1 && line.back() != '\n')
            out.push_back('\n');
    }
    if (nesting_depth == 1)
        out += "XXQMTXX" + std::to_string(line_count) + "\n";
}

// Returns the file name of an include line (kept in retstr), or null.
const char *chk_for_includes(const std::string &line) {
    if (line.compare(0, std::strlen(INCLUDE_KEYWORD), INCLUDE_KEYWORD) != 0)
        return nullptr;
    std::size_t start = line.find_first_of(INCLUDE_NAME_CHARS, std::strlen(INCLUDE_KEYWORD));
    if (start == std::string::npos)
        return nullptr;
    std::size_t end = line.find('\n', start);
    cs.retstr = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return cs.retstr.c_str();
}

// Ends a compilation: after an error deletes the output and the code file;
// otherwise completes the output and prints the summary line.
void vlx_wind_up() {
    if (cs.errors != 0) {
        close_file(cs.codef);
        std::remove(CODE_TEMP_FILE);
        close_file(cs.file);
        std::remove(cs.vlx_outfile.c_str());
        if (cs.dbg_flag == 1)
            close_file(cs.asmf);
        std::fprintf(cs.yyerrfp, "\r%d error(s). Output file deleted.\n", cs.errors);
        vlx_exit(1);
    }
    vlx_finish();
    close_file(cs.codef);
    std::remove(CODE_TEMP_FILE);
    if (!close_checked(cs.file))
        vlx_write_failed(("output file `" + cs.vlx_outfile + "`").c_str());
    if (cs.dbg_flag == 1 && !close_checked(cs.asmf))
        vlx_write_failed(("debug information file `" + cs.vlx_debugfile + "`").c_str());
    std::fprintf(cs.yyerrfp, "\r%d lines, %d rules, %d variables.\n", vlx_yylineno, cs.vlx_numrules,
                 static_cast<int>(cs.variables.size()));
}

// A write that did not reach the disk ends the run like a fatal error: the
// output and the code file are removed, so no truncated output survives.
void vlx_write_failed(const char *what) {
    std::fprintf(cs.yyerrfp, "FATAL ERROR: Unable to write %s\n", what);
    ++cs.errors;
    vlx_wind_up();
    vlx_exit(1);
}

// Cuts the output after the position writing stands at, its end: what an
// earlier output left behind goes.
void vlx_cut_output() {
    if (cs.file == nullptr || std::fflush(cs.file) != 0)
        return;
    long end = std::ftell(cs.file);
    if (end >= 0 && ftruncate(fileno(cs.file), end) != 0) {
        // Not a regular file (a device, say): there is nothing to cut.
    }
}

// Closes whatever is still open, leaving every file as written; the code file
// gets the code compiled so far.
void vlx_close_files() {
    close_file(vlx_yyin);
    vlx_cut_output();
    close_file(cs.file);
    close_file(cs.asmf);
    if (cs.codef != nullptr)
        vlx_save_code();
}

} // namespace vlx

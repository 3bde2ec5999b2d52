// Preparation and end of a compilation: the expanded source with its include
// files, the output, listing and code files, and the wind-up.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "lerecord.h"
#include "rbs_format.h"
#include "vlx.h"
#include "vlx_state.h"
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

// The expanded source's stream buffer, as large as the output's.
char expanded_buffer[STREAM_BUFFER];

// The source files are read in blocks of this size; a line is handled in
// place in its block, and only one that a block boundary cuts is gathered.
constexpr std::size_t READ_BLOCK = 1 << 16;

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
    // The expanded source is written line by line as the files are read,
    // and the scanner reads it back from its file: no copy of the whole
    // source is held in memory.
    buffer_stream(expanded, expanded_buffer);
    try {
        create_input_file(cs.vlx_filename, expanded, 0);
    } catch (const exit_request &) {
        std::fclose(expanded);
        throw;
    }
    // Should the file have refused bytes, the scanner reads what it holds.
    std::fflush(expanded);
    std::fclose(expanded);
    vlx_yyin = std::fopen(EXPANDED_SOURCE, "r");
    if (vlx_yyin == nullptr) {
        std::fprintf(cs.yyerrfp, "FATAL ERROR: Unable to open temporary file\n");
        vlx_exit(1);
    }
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
    // The finished rules' records wait in an anonymous file, removed when it
    // is closed; without one they stay in memory.
    cs.rulef = std::tmpfile();
    for (int i = 0; i < rbs::HEADER_FIELDS; ++i)
        le::put_i32(cs.file, rbs::HEADER_PLACEHOLDER);
    cs.output_pos = -1; // the parse's writes count on from the file's position
}

namespace {

// One line of a source file as text-mode reading gives it (`line`, `len`
// bytes with its line end, a CR directly before that already dropped),
// copied to `out` up to a NUL in it, as a C string; an include line is
// replaced by the text of the file it names. The marker after an included
// file needs a line of its own, so a last line of one gets its line end.
void copy_line(const char *line, std::size_t len, std::FILE *out, int nesting_depth) {
    std::size_t keyword = std::strlen(INCLUDE_KEYWORD);
    if (len >= keyword && std::memcmp(line, INCLUDE_KEYWORD, keyword) == 0 &&
        chk_for_includes(std::string(line, len)) != nullptr) {
        std::string include_name = cs.retstr;
        std::FILE *probe = std::fopen(include_name.c_str(), "r");
        if (probe == nullptr) {
            std::fprintf(cs.yyerrfp, "Unable to open include file '%s'\n", include_name.c_str());
            vlx_exit(1);
        }
        std::fclose(probe);
        create_input_file(include_name, out, nesting_depth + 1);
        return;
    }
    const void *nul = std::memchr(line, '\0', len);
    std::size_t n = nul == nullptr ? len : static_cast<std::size_t>(static_cast<const char *>(nul) - line);
    std::fwrite(line, 1, n, out);
    if (nesting_depth == 1 && line[len - 1] != '\n')
        std::fputc('\n', out);
}

} // namespace

// Copies the file `name` to `out` line by line, as text-mode reading gives
// its lines (a CR directly before a line end dropped, a CTRL-Z that starts a
// line ending the file), replacing each include line by the text of the file
// it names followed by a marker line with that file's line count.
void create_input_file(const std::string &name, std::FILE *out, int nesting_depth) {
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
    struct closer {
        std::FILE *f;
        ~closer() { std::fclose(f); }
    } close_in{in};
    auto block = std::make_unique_for_overwrite<char[]>(READ_BLOCK);
    std::string cut;    // the start of a line that the previous block cut
    int line_count = 0;
    bool ended = false; // a CTRL-Z started a line
    // Handles one whole line; false when it ends the file.
    auto line_done = [&](const char *line, std::size_t len) {
        if (line[0] == CTRL_Z)
            return false;
        ++line_count;
        if (len >= 2 && line[len - 1] == '\n' && line[len - 2] == '\r') {
            std::string shortened(line, len - 2);
            shortened.push_back('\n');
            copy_line(shortened.data(), shortened.size(), out, nesting_depth);
        } else {
            copy_line(line, len, out, nesting_depth);
        }
        return true;
    };
    while (!ended) {
        std::size_t got = std::fread(block.get(), 1, READ_BLOCK, in);
        if (got == 0)
            break;
        const char *p = block.get(), *end = p + got;
        // In a block without CR or NUL a line is copied unchanged unless it
        // may be an include line or starts with CTRL-Z: runs of such lines
        // go out in one write, from `run` on.
        bool plain = std::memchr(p, '\r', got) == nullptr && std::memchr(p, '\0', got) == nullptr;
        const char *run = p;
        auto write_run = [&](const char *upto) {
            if (upto > run)
                std::fwrite(run, 1, static_cast<std::size_t>(upto - run), out);
            run = upto;
        };
        while (p < end) {
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (nl == nullptr) {
                write_run(p);
                cut.append(p, end);
                run = end;
                break;
            }
            if (plain && cut.empty() && *p != INCLUDE_KEYWORD[0] && *p != CTRL_Z) {
                ++line_count;
                p = nl + 1;
                continue;
            }
            write_run(p);
            bool more;
            if (cut.empty()) {
                more = line_done(p, static_cast<std::size_t>(nl + 1 - p));
            } else {
                cut.append(p, nl + 1);
                more = line_done(cut.data(), cut.size());
                cut.clear();
            }
            p = nl + 1;
            run = p;
            if (!more) {
                ended = true;
                break;
            }
        }
        if (!ended)
            write_run(end);
    }
    if (!ended && !cut.empty())
        line_done(cut.data(), cut.size());
    if (nesting_depth == 1) {
        std::string marker = "XXQMTXX" + std::to_string(line_count) + "\n";
        std::fwrite(marker.data(), 1, marker.size(), out);
    }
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
        close_file(cs.rulef);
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
    close_file(cs.rulef);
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
    close_file(cs.rulef);
    vlx_cut_output();
    close_file(cs.file);
    close_file(cs.asmf);
    if (cs.codef != nullptr)
        vlx_save_code();
}

} // namespace vlx

// The state of one compilation: the driver's files and names, the
// diagnostics, the scanner's saved texts, the symbol tables, the parser's
// switches and flags, the emitter and the string table. Everything of vlx
// that changes while a rule base is compiled lives in the one object `cs`;
// reset() returns it to the start of a compilation (the driver before each
// run, the tests between compilations). Only the generated scanner's and
// parser's own globals (vlx_yyin, vlx_yytext, vlx_yylineno, vlx_yylval) live
// outside.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "name_index.h"
#include "symtab.h"
#include "writer.h"

namespace vlx {

// Texts kept in place, packed one after another (each with its NUL) into
// blocks: a record per token would take ten times the memory of the texts.
// release_older() lets the blocks of texts no longer needed go.
class text_pool {
public:
    const char *save(const char *text, std::size_t len) {
        std::size_t need = len + 1;
        char *at;
        if (need > BLOCK / 4) {
            // A long text gets a block of its own, kept before the one being
            // filled (or, as the only block, counted full).
            auto own = std::make_unique_for_overwrite<char[]>(need);
            at = own.get();
            if (blocks_.empty()) {
                blocks_.push_back(std::move(own));
                used_ = BLOCK;
            } else {
                blocks_.insert(blocks_.end() - 1, std::move(own));
            }
        } else {
            if (blocks_.empty() || BLOCK - used_ < need) {
                blocks_.push_back(std::make_unique_for_overwrite<char[]>(BLOCK));
                used_ = 0;
            }
            at = blocks_.back().get() + used_;
            used_ += need;
        }
        std::memcpy(at, text, len);
        at[len] = '\0';
        last_ = at;
        return at;
    }

    // Frees every block except the one being filled and the one holding the
    // text saved last: only that text and those of the filled block stay.
    void release_older() {
        if (blocks_.size() <= 1)
            return;
        std::unique_ptr<char[]> filled = std::move(blocks_.back()), own;
        for (auto &b : blocks_)
            if (b != nullptr && b.get() == last_)
                own = std::move(b);
        blocks_.clear();
        if (own != nullptr)
            blocks_.push_back(std::move(own));
        blocks_.push_back(std::move(filled));
    }

private:
    static constexpr std::size_t BLOCK = 1 << 14;
    std::vector<std::unique_ptr<char[]>> blocks_; // the last one is being filled
    std::size_t used_ = 0;                        // bytes taken of the last block
    const char *last_ = nullptr;                  // the text saved last
};

// Bytes that grow with the rule base (the code, the finished rules' records)
// of which only the newest stay in memory: once HELD bytes are held, those
// that nothing can still change go to a file, so that the memory taken does
// not grow with the rule base. Offsets count from the first byte, whether
// held or written.
class byte_store {
public:
    static constexpr std::size_t HELD = 1 << 16;

    std::size_t size() const { return written_ + held_n_; }
    bool empty() const { return size() == 0; }
    // True when enough is held for a write to the file to be worth it.
    bool full() const { return held_n_ >= HELD; }
    void append(const unsigned char *bytes, std::size_t n) {
        if (held_n_ + n > room_)
            make_room(n);
        std::memcpy(held_.get() + held_n_, bytes, n);
        held_n_ += n;
    }
    // Writes the 4-byte operand `v` at `at`, growing the bytes with zeros to
    // reach it, as a write past the end of a file would; a byte already
    // written goes to the file `f` in its place.
    void store_i32(std::FILE *f, std::size_t at, std::int32_t v);
    // Writes the held bytes before `keep` to `f`, where the bytes written so
    // far end; a refused write is remembered for ok().
    void write_before(std::FILE *f, std::size_t keep);
    // False once the file refused a byte.
    bool ok() const { return ok_; }
    // The whole content: what went to `f`, read back, then the held bytes.
    std::vector<unsigned char> contents(std::FILE *f) const;
    // Up to `n` bytes from `at` into `buf`, read back from `f` where written;
    // the number of bytes given.
    std::size_t read_at(std::FILE *f, std::size_t at, unsigned char *buf, std::size_t n) const;

private:
    // Grows the room for held bytes so that `n` more fit.
    void make_room(std::size_t n);

    std::size_t written_ = 0;         // bytes in the file
    std::unique_ptr<unsigned char[]> held_; // room_ bytes for the held ones, the first held_n_ taken
    std::size_t room_ = 0;
    std::size_t held_n_ = 0;
    bool ok_ = true;
};

struct vlx_state {
    // Driver: the files of the compilation and their names.
    std::string vlx_filename;  // base name + ".rl"
    std::string vlx_outfile;   // base name + ".rbs"
    std::string vlx_debugfile; // base name + ".dbg"
    std::uint8_t dbg_flag = 0; // 1 when "-v" asked for the listing
    std::FILE *file = nullptr; // the compiled rule base, read/write
    std::FILE *asmf = nullptr; // the listing (only with dbg_flag)
    std::FILE *codef = nullptr; // the code temporary file, written from `code`
    long output_pos = -1;       // where the next parse write to `file` goes; -1 until asked
    std::string retstr;        // file name of the last include line

    // Diagnostics.
    int errors = 0;                // errors reported so far
    int yynerrs = 0;               // number of the next error message
    std::FILE *yyerrfp = stdout;   // destination of all diagnostics

    // Scanner: the text of the last token, and the token texts handed to the
    // parser, kept until the end of the rule they are part of.
    std::string vlx_token_text;
    std::string quoted_text; // the quoted text being copied, kept for its room
    text_pool token_pool;

    // Symbol tables, each in creation order. The deques keep their records in
    // place, so the indexes and the parser may point at them. A variable is
    // looked up through its name's entry in the string table.
    std::deque<var_list_type> variables; // numbered by position
    // The entries of the variables' lists (see chain).
    std::deque<rule_ref_type> rule_refs;
    std::deque<group_entry_type> group_entries;
    std::deque<menu_entry_type> menu_list_entries;
    std::deque<display_list_type> displays; // numbered by position (first use)
    name_index<display_list_type, &display_list_type::name> disp_index;
    // The rule being compiled, and the records of the finished ones as the
    // rule section holds them, spilled to an anonymous temporary file.
    rule_list_type rule;
    byte_store finished_rules;
    std::FILE *rulef = nullptr;
    std::vector<std::string> rulebases; // the LOAD list, in order of first naming
    std::unordered_set<std::string> rulebase_names; // the same entries, for the duplicate check
    // Every (variable number, string offset) of the menu lists, for their
    // duplicate check; kept here so that the variable records stay small.
    std::unordered_set<std::uint64_t> menu_entries;

    // The rule being compiled; vlx_numrules is its number (the rules finished).
    int vlx_numrules = 0;
    rule_list_type *rule_ptr = nullptr; // `rule` once a rule has started
    antc_type *antc_ptr = nullptr;      // its last antecedent record
    then_cons_type *tcons_ptr = nullptr; // its last THEN statement record
    else_cons_type *econs_ptr = nullptr; // its last ELSE statement record
    // Back-patch lists: positions of jump operands, in the order recorded.
    std::vector<std::int32_t> next_and_list; // OR jumps of the current group
    std::vector<std::int32_t> else_list;     // jumps to the ELSE part

    // Parser: the switches of the rule base (-1 until given) and its state.
    short vlx_confidence = -1;
    short vlx_threshold = -1;
    short vlx_goalselect = -1;
    short vlx_chainmode = -1;
    short stmt_flag = 0; // IF, THEN or ELSE: the part being compiled
    short frm_flag = 0;  // 1 inside the operands of a frame construct
    short wrt_flag = 0;  // 1 inside the STRING: list of WRITE
    var_list_type *parse_var = nullptr;
    goal_list_type *first_goal = nullptr; // root level of the goal tree
    double temp_dou = 0.0;

    // Emitter.
    std::uint8_t skip_jump = 0; // set by a statement: no conditional jump may follow
    std::int32_t vlx_this_rule_offset = 0; // where the next rule's code starts
    // The code; its bytes go to the code file as the parse goes on, and to
    // the output once the parse has ended.
    byte_store code;

    // String table and the positions of the output's regions.
    std::int32_t string_table_offset = 0;
    std::int32_t string_table_size = 0;
    std::int32_t var_info_offset = 0;
    std::int32_t extern_symbol_offset = 0;
    std::int32_t code_offset = 0;
    std::int32_t code_size = 0;
    // The texts in the order written (so by ascending offset), kept in place
    // for their index.
    std::deque<string_and_offset_list_type> first_strptr;
    text_pool string_texts; // their texts
    name_index<string_and_offset_list_type, &string_and_offset_list_type::str> string_index;

    // Closes every file still open (the scanner's input too), frees what the
    // tables hold and returns every member, and the scanner, to its start.
    void reset();
};

// The compilation.
extern vlx_state &cs;

} // namespace vlx

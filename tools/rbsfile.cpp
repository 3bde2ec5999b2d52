// Reading and checking a compiled rule base for the linker. The engine
// trusts a run file only as far as its own checks go, so the linker checks
// every region before the file is copied: the header against the file, the
// title block, the string table, the code instruction by instruction, the
// tables up to the LOAD list, and the LOAD list itself.
#include "rbsfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "code_check.h"
#include "disasm.h"
#include "lerecord.h"
#include "opcodes.h"
#include "rbs_format.h"

namespace lnk {

void lnk_fail(std::string message) { throw link_error{std::move(message)}; }

namespace {

using rbs::HEADER_SIZE;

// printf-style formatting into a string.
template <class... A> std::string format(const char *fmt, A... args) {
    int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt, args...);
    return s;
}

// The six header fields.
struct header {
    std::int32_t sto, sts, vio, eso, co, cs;
};

// Walks the tables of one file, bounded by the start of the LOAD list.
class table_reader {
public:
    table_reader(const rbs_info &rb, const header &h) : rb_(rb), h_(h), pos_(h.vio) {}

    // Names the region being read, for the message on an overrun.
    void region(const char *name) { region_ = name; }
    long pos() const { return pos_; }

    std::uint8_t u8() { return take(1)[0]; }
    std::uint16_t u16() { return le::load_u16(take(2)); }
    std::int16_t i16() { return le::load_i16(take(2)); }
    std::int32_t i32() { return le::load_i32(take(4)); }
    double f64() { return le::load_f64(take(8)); }

    // Refuses the file with a cause.
    [[noreturn]] void fail(const std::string &cause) const {
        lnk_fail(rb_.file + ": " + cause);
    }

    // A string offset: it must lie inside the string table.
    std::int32_t string_offset(const char *what) {
        std::int32_t off = i32();
        if (off < 0 || off >= h_.sts)
            fail(format("inconsistent regions: %s at offset %ld has string offset %ld outside the "
                        "string table (%ld bytes)",
                        what, pos_ - 4, static_cast<long>(off), static_cast<long>(h_.sts)));
        return off;
    }

    // A template offset (-1 none when allowed): it must lie among the templates.
    void template_offset(const char *what, bool may_be_none) {
        std::int32_t off = i32();
        if (may_be_none && off == -1)
            return;
        if (off < static_cast<std::int64_t>(h_.sto) + h_.sts || off >= h_.co)
            fail(format("inconsistent regions: %s at offset %ld refers to offset %ld, outside the "
                        "template texts",
                        what, pos_ - 4, static_cast<long>(off)));
    }

    // A code offset: it must lie inside the code.
    std::int32_t code_offset(const char *what) {
        std::int32_t off = i32();
        if (off < 0 || off >= h_.cs)
            fail(format("inconsistent regions: %s at offset %ld has code offset %ld outside the "
                        "code (%ld bytes)",
                        what, pos_ - 4, static_cast<long>(off), static_cast<long>(h_.cs)));
        return off;
    }

private:
    // The next n bytes; running past the LOAD list is a refusal.
    const unsigned char *take(long n) {
        if (pos_ + n > h_.eso) {
            if (h_.eso == static_cast<long>(rb_.bytes.size()))
                fail(format("truncated: the %s runs past the end of the file", region_));
            fail(format("inconsistent regions: the %s runs into the LOAD list at offset %ld",
                        region_, static_cast<long>(h_.eso)));
        }
        const unsigned char *p = rb_.bytes.data() + pos_;
        pos_ += n;
        return p;
    }

    const rbs_info &rb_;
    const header &h_;
    long pos_;
    const char *region_ = "variable section";
};

// A place where the interpreter starts in the code: a rule's start or a
// statement's OP_LNUM.
struct code_entry {
    const char *what;
    long at;            // file offset of the field
    std::int32_t offset; // the code offset it gives
};

// Everything the tables define that the later checks need.
struct table_facts {
    unsigned num_vars = 0;
    unsigned num_rules = 0;
    unsigned num_displays = 0;
    std::vector<std::pair<long, unsigned>> rule_refs; // (file offset, rule number)
    std::vector<std::int32_t> rule_starts;
    std::vector<code_entry> entries;
};

// Reads a code offset at which the interpreter may start, remembered for
// the check against the instructions.
std::int32_t entry_offset(table_reader &r, table_facts &f, const char *what) {
    long at = r.pos();
    std::int32_t off = r.code_offset(what);
    f.entries.push_back({what, at, off});
    return off;
}

// A count of rule numbers and the numbers, remembered for the check
// against the rule count.
void read_rule_list(table_reader &r, table_facts &f) {
    unsigned n = r.u16();
    for (unsigned i = 0; i < n; ++i) {
        long at = r.pos();
        f.rule_refs.emplace_back(at, r.u16());
    }
}

// The value bytes of a variable by type.
void read_value(table_reader &r, std::uint8_t type) {
    switch (type) {
    case rbs::T_BOOLEAN: r.u8(); r.u8(); break;
    case rbs::T_INTEGER: r.i16(); r.u8(); break;
    case rbs::T_DOUBLE: r.f64(); r.u8(); break;
    case rbs::T_STRING: r.string_offset("a STRING value"); r.u8(); break;
    case rbs::T_GROUP: {
        unsigned n = r.u16();
        for (unsigned i = 0; i < n; ++i) {
            r.string_offset("a GROUP member");
            r.u8();
        }
        break;
    }
    }
}

// The variable section; the globals go to rb.globals.
void read_variables(table_reader &r, rbs_info &rb, const header &h, table_facts &f) {
    r.region("variable section");
    unsigned ng = r.u16(), nl = r.u16();
    if (ng + nl > rbs::NUMBER_MAX)
        r.fail(format("inconsistent regions: %u variables, more than a run file numbers", ng + nl));
    f.num_vars = ng + nl;
    unsigned globals = 0;
    for (unsigned k = 0; k < ng + nl; ++k) {
        std::uint8_t flags = r.u8(), type = r.u8();
        std::int32_t name = r.string_offset("a variable name");
        std::string text(reinterpret_cast<const char *>(rb.bytes.data()) + h.sto + name);
        if (!rbs::valid_type(type))
            r.fail(format("inconsistent regions: variable `%s` has the unknown type code %u",
                          text.c_str(), type));
        if (flags & rbs::F_GLOBAL) {
            ++globals;
            rb.globals.push_back({text, type});
        }
        r.template_offset("a QUERY text", true);
        r.template_offset("an EXPLAIN text", true);
        r.f64();
        r.f64();
        if (rbs::has_value_bytes(flags))
            read_value(r, type);
        read_rule_list(r, f);
        read_rule_list(r, f);
        if (type == rbs::T_STRING) {
            unsigned n = r.u16();
            for (unsigned i = 0; i < n; ++i)
                r.string_offset("a menu string");
        }
    }
    if (globals != ng)
        r.fail(format("inconsistent regions: the variable section counts %u global variables but "
                      "has %u",
                      ng, globals));
}

// A goal list, recursively.
void read_goal_list(table_reader &r, const table_facts &f, int depth) {
    if (depth > rbs::GOAL_DEPTH_MAX)
        r.fail("inconsistent regions: the goal tree nests deeper than a rule base can");
    unsigned n = r.u16();
    for (unsigned i = 0; i < n; ++i) {
        unsigned v = r.u16();
        if (v >= f.num_vars)
            r.fail(format("inconsistent regions: a goal names variable %u of %u", v, f.num_vars));
        read_goal_list(r, f, depth + 1);
    }
}

// A statement type of a rule: condition, action or frame statement.
void stmt_type(table_reader &r) {
    std::uint8_t t = r.u8();
    if (!rbs::valid_stmt_type(t))
        r.fail(format("inconsistent regions: unknown statement type %u at offset %ld", t,
                      r.pos() - 1));
}

// The rule section.
void read_rules(table_reader &r, table_facts &f) {
    r.region("rule section");
    f.num_rules = r.u16();
    for (unsigned k = 0; k < f.num_rules; ++k) {
        r.string_offset("a rule name");
        f.rule_starts.push_back(entry_offset(r, f, "a rule's start"));
        r.i16();
        unsigned n = r.u16();
        for (unsigned i = 0; i < n; ++i) {
            std::uint8_t c = r.u8();
            if (c != rbs::CONNECT_AND && (c != rbs::CONNECT_OR || i == 0))
                r.fail(format("inconsistent regions: antecedent connection %u at offset %ld", c,
                              r.pos() - 1));
            stmt_type(r);
            entry_offset(r, f, "an antecedent");
        }
        for (int part = 0; part < 2; ++part) {
            unsigned m = r.u16();
            for (unsigned i = 0; i < m; ++i) {
                stmt_type(r);
                entry_offset(r, f, "a THEN or ELSE statement");
            }
        }
    }
    for (auto [at, rule] : f.rule_refs)
        if (rule >= f.num_rules)
            r.fail(format("inconsistent regions: rule number %u at offset %ld, but there are %u "
                          "rules",
                          rule, at, f.num_rules));
}

// The display section.
void read_displays(table_reader &r, table_facts &f) {
    r.region("display section");
    f.num_displays = r.u16();
    for (unsigned k = 0; k < f.num_displays; ++k) {
        r.string_offset("a display name");
        r.template_offset("a display text", false);
        unsigned n = r.u16();
        for (unsigned i = 0; i < n; ++i)
            if (unsigned v = r.u16(); v >= f.num_vars)
                r.fail(format("inconsistent regions: a display names variable %u of %u", v,
                              f.num_vars));
    }
}

// The header: the placeholder of a failed compilation, or six offsets and
// sizes that describe regions in order inside the file.
header read_header(const rbs_info &rb) {
    long size = static_cast<long>(rb.bytes.size());
    if (size < HEADER_SIZE)
        lnk_fail(format("%s: truncated: shorter than the %ld-byte header", rb.file.c_str(),
                        HEADER_SIZE));
    const unsigned char *p = rb.bytes.data();
    auto field = [p](rbs::header_field f) { return le::load_i32(p + rbs::header_offset(f)); };
    header h{field(rbs::HDR_STRING_TABLE_OFFSET), field(rbs::HDR_STRING_TABLE_SIZE),
             field(rbs::HDR_VAR_INFO_OFFSET),     field(rbs::HDR_EXTERN_SYMBOL_OFFSET),
             field(rbs::HDR_CODE_OFFSET),         field(rbs::HDR_CODE_SIZE)};
    const std::int32_t X = rbs::HEADER_PLACEHOLDER;
    if (h.sto == X && h.sts == X && h.vio == X && h.eso == X && h.co == X && h.cs == X)
        lnk_fail(rb.file + ": the header is still the placeholder of a failed compilation");
    bool ordered = h.sto >= HEADER_SIZE && h.sts >= 0 && h.cs >= 0 &&
                   static_cast<std::int64_t>(h.sto) + h.sts <= h.co &&
                   static_cast<std::int64_t>(h.co) + h.cs == h.vio && h.vio <= h.eso;
    if (!ordered)
        lnk_fail(format("%s: inconsistent regions: the header gives string table %ld (%ld bytes), "
                        "code %ld (%ld bytes), variables %ld, LOAD list %ld",
                        rb.file.c_str(), static_cast<long>(h.sto), static_cast<long>(h.sts),
                        static_cast<long>(h.co), static_cast<long>(h.cs), static_cast<long>(h.vio),
                        static_cast<long>(h.eso)));
    if (h.eso > size)
        lnk_fail(format("%s: truncated: the header places the LOAD list at offset %ld, past the end "
                        "of the file (%ld bytes)",
                        rb.file.c_str(), static_cast<long>(h.eso), size));
    if (h.sts > rbs::BLOCK_MAX)
        lnk_fail(format("%s: the string table has %ld bytes; a run file allows at most %ld",
                        rb.file.c_str(), static_cast<long>(h.sts), rbs::BLOCK_MAX));
    if (h.cs > rbs::BLOCK_MAX)
        lnk_fail(format("%s: the code has %ld bytes; a run file allows at most %ld",
                        rb.file.c_str(), static_cast<long>(h.cs), rbs::BLOCK_MAX));
    return h;
}

// The title block holds two double quotes before the string table, and the
// string table ends with a NUL.
void check_title_and_strings(const rbs_info &rb, const header &h) {
    const unsigned char *b = rb.bytes.data();
    int quotes = 0;
    for (long i = rbs::TITLE_OFFSET; i < h.sto && quotes < 2; ++i)
        quotes += b[i] == rbs::TEXT_END;
    if (quotes < 2)
        lnk_fail(rb.file + ": inconsistent regions: the title block does not end with its two "
                           "double quotes before the string table");
    if (h.sts > 0 && b[h.sto + h.sts - 1] != 0)
        lnk_fail(rb.file + ": inconsistent regions: the string table does not end with a NUL");
}

// A conditional jump whose target the compiler never writes.
[[noreturn]] void jump_fail(const rbs_info &rb, const ops::instruction &in, ops::jump_fault fault,
                            const ops::code_layout &layout) {
    std::string where = format("%s: inconsistent code: %s at code offset %ld jumps",
                               rb.file.c_str(), in.info->name, in.offset);
    long target = in.value.i;
    switch (fault) {
    case ops::jump_fault::backward:
        lnk_fail(format("%s back to code offset %ld", where.c_str(), target));
    case ops::jump_fault::past_rule_end:
        lnk_fail(format("%s to code offset %ld, past the end of its rule at code offset %ld",
                        where.c_str(), target, static_cast<long>(layout.rule_end(in.offset))));
    default:
        lnk_fail(format("%s to code offset %ld, inside an instruction", where.c_str(), target));
    }
}

// The code, instruction by instruction through the instruction table:
// every opcode assigned, no operand cut off, string operands inside the
// string table, display numbers among the displays, every rule base the
// code LOADs named in the LOAD list, and the control flow the compiler
// writes: jumps forward to an instruction of their own rule, rules and
// statements starting at an instruction.
void check_code(const rbs_info &rb, const header &h, const table_facts &f) {
    const unsigned char *code = rb.bytes.data() + h.co;
    const ops::code_layout layout(code, static_cast<std::size_t>(h.cs), f.rule_starts);
    const char *strings = reinterpret_cast<const char *>(rb.bytes.data()) + h.sto;
    std::set<std::string> loads(rb.loads.begin(), rb.loads.end());
    auto fail = [&](long at, const std::string &what) {
        lnk_fail(format("%s: inconsistent code: %s at code offset %ld", rb.file.c_str(),
                        what.c_str(), at));
    };
    for (std::size_t pos = 0; pos < static_cast<std::size_t>(h.cs);) {
        ops::instruction in;
        if (!ops::decode(code, static_cast<std::size_t>(h.cs), pos, in))
            fail(static_cast<long>(pos), "no complete instruction");
        const ops::opinfo &op = *in.info;
        auto kind = op.listing;
        if (kind == ops::listing_kind::offset_text || kind == ops::listing_kind::text_offset) {
            if (in.value.i < 0 || in.value.i >= h.sts)
                fail(in.offset, std::string(op.name) + " with a string offset outside the table");
            if (op.code == ops::OP_LOAD && !loads.count(strings + in.value.i))
                fail(in.offset, std::string("OP_LOAD of `") + (strings + in.value.i) +
                                    "`, which the LOAD list does not name");
        }
        if (kind == ops::listing_kind::number_name &&
            static_cast<unsigned>(in.value.i) >= f.num_displays)
            fail(in.offset, std::string(op.name) + " of an unknown display");
        if (ops::is_jump(op))
            if (ops::jump_fault fault = layout.check_jump(in); fault != ops::jump_fault::none)
                jump_fail(rb, in, fault, layout);
        pos += ops::instruction_size(op);
    }
    for (const code_entry &e : f.entries)
        if (!layout.starts_instruction(e.offset))
            lnk_fail(format("%s: inconsistent code: %s at offset %ld has code offset %ld inside an "
                            "instruction",
                            rb.file.c_str(), e.what, e.at, static_cast<long>(e.offset)));
}

// The LOAD list: lines of a name followed by ".rbs", to the end of the file.
void read_load_list(rbs_info &rb, const header &h) {
    std::string rest(rb.bytes.begin() + h.eso, rb.bytes.end());
    for (std::size_t start = 0; start < rest.size();) {
        std::size_t end = rest.find(rbs::LINE_END, start);
        if (end == std::string::npos)
            lnk_fail(rb.file + ": truncated: the last line of the LOAD list has no line end");
        std::string line = rest.substr(start, end - start);
        const std::size_t n = rbs::RBS_SUFFIX_LENGTH;
        if (line.size() <= n || line.compare(line.size() - n, n, rbs::RBS_SUFFIX) != 0)
            lnk_fail(rb.file + ": inconsistent regions: the LOAD list line `" + line +
                     "` is not a rule base name followed by " + rbs::RBS_SUFFIX);
        rb.loads.push_back(line.substr(0, line.size() - n));
        start = end + 1;
    }
}

} // namespace

// Reads the whole file, then checks it region by region.
rbs_info rbs_read(const std::string &file, std::string &open_error) {
    rbs_info rb;
    rb.file = file;
    std::FILE *f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        open_error = std::strerror(errno);
        return rb;
    }
    unsigned char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        rb.bytes.insert(rb.bytes.end(), chunk, chunk + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        lnk_fail(file + ": read error");
    header h = read_header(rb);
    rb.string_table_size = h.sts;
    rb.code_size = h.cs;
    check_title_and_strings(rb, h);
    read_load_list(rb, h);
    table_reader r(rb, h);
    table_facts facts;
    read_variables(r, rb, h, facts);
    r.region("switches");
    for (int i = 0; i < 4; ++i)
        r.u8();
    r.region("goal tree");
    read_goal_list(r, facts, 1);
    read_rules(r, facts);
    read_displays(r, facts);
    if (r.pos() != h.eso)
        lnk_fail(format("%s: inconsistent regions: the tables end at offset %ld, but the LOAD list "
                        "begins at offset %ld",
                        file.c_str(), r.pos(), static_cast<long>(h.eso)));
    check_code(rb, h, facts);
    return rb;
}

// The declared type's word.
const char *rbs_type_name(std::uint8_t type) {
    const char *name = rbs::type_name(type);
    return name != nullptr ? name : "unknown";
}

} // namespace lnk

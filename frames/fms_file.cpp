// Writing and reading the frame-base text file.
#include "fms_file.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "fms_state.h"
#include "fmslow.h"

namespace orv {

namespace {

// Takes an int so that EOF can be passed in; it does not count as white space, which is why the
// reading loops test for it separately.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A text as one item: as it stands, or quoted when it would not read back
// as the same single token.
void put_text(std::FILE *f, const std::string &text) {
    // An empty text would leave a blank line that the reader skips, shifting every item after it.
    // A leading quote would be taken as an opening one, while a quote further inside a word needs
    // no quoting.
    bool quote = text.empty() || text[0] == '"';
    for (char c : text)
        quote = quote || is_space(static_cast<unsigned char>(c));
    if (!quote) {
        std::fputs(text.c_str(), f);
    } else {
        std::fputc('"', f);
        for (char c : text) {
            // Inside quotes the reader takes the character after a backslash as it stands, so both
            // marks need one: say "hi" is written as "say \"hi\"".
            if (c == '"' || c == '\\')
                std::fputc('\\', f);
            std::fputc(c, f);
        }
        std::fputc('"', f);
    }
    std::fputc('\n', f);
}

void put_int(std::FILE *f, int v) { std::fprintf(f, "%d\n", v); }

// A lone 0 means no demon. Otherwise come 1, the name and the type, then each argument behind a 1,
// and a closing 0: log(a,b) gives 1, log, its type, 1, a, 1, b, 0.
void put_demon(std::FILE *f, const fms_demon_type *demon) {
    if (!demon) {
        put_int(f, 0);
        return;
    }
    put_int(f, 1);
    put_text(f, demon->name);
    put_int(f, demon->type);
    for (const std::string &arg : demon->first_arg) {
        put_int(f, 1);
        put_text(f, arg);
    }
    put_int(f, 0);
}

void put_attr(std::FILE *f, const FMS_ATTR &a) {
    put_text(f, a.name);
    put_int(f, a.type);
    // These three have no label in the file; load_attr tells them apart by position, so the order
    // must stay the same on both sides.
    put_demon(f, a.ifadded.get());
    put_demon(f, a.ifdeleted.get());
    put_demon(f, a.ifneeded.get());
    for (const FMS_VALUE &v : a.first_value) {
        put_int(f, 1);
        // The attribute's type decides which member is written, and the reader relies on the type
        // stored ahead of the values. %f keeps six decimals, so 0.1234567 reads back as 0.123457.
        if (a.type == FMS_INTEGER)
            put_int(f, v.value.Int);
        else if (a.type == FMS_FLOAT)
            std::fprintf(f, "%f\n", static_cast<double>(v.value.Float));
        else if (a.type == FMS_DOUBLE)
            std::fprintf(f, "%f\n", v.value.Double);
        else
            put_text(f, v.value.String);
    }
    put_int(f, 0);
}

// The tokens of a stream: white space separates them; a token that begins
// with '"' runs to the closing '"', with '\' taking the next character as
// it stands. Every read answers false at the end of the stream or when the
// token does not fit: a text of more than fms_text_max characters, an
// integer outside 16 bits (flags and type codes are not held in 16 bits
// and take any long).
class token_reader {
public:
    // The stream is borrowed: the reader does not close it, and the caller can go on reading after
    // the last token.
    explicit token_reader(std::FILE *f) : f_(f) {}

    bool text(std::string &out) { return any_text(out) && out.size() <= fms_text_max; }

    // The whole token must be a number in the range of long. errno is cleared first because strtol
    // sets it on overflow but does not reset it. Quotes stay in the token, so a quoted "5" fails.
    bool integer(long &v) {
        if (!raw(tok_) || tok_.empty())
            return false;
        char *end;
        errno = 0;
        v = std::strtol(tok_.c_str(), &end, 10);
        return *end == '\0' && errno == 0;
    }

    bool int16(std::int16_t &v) {
        long l;
        if (!integer(l) || l < INT16_MIN || l > INT16_MAX)
            return false;
        v = static_cast<std::int16_t>(l);
        return true;
    }

    bool number(double &v) {
        if (!raw(tok_) || tok_.empty())
            return false;
        char *end;
        v = std::strtod(tok_.c_str(), &end);
        return *end == '\0';
    }

private:
    // A text token of any length.
    bool any_text(std::string &out) {
        out.clear();
        int c = skip_space();
        if (c == EOF)
            return false;
        if (c != '"') {
            while (c != EOF && !is_space(c)) {
                out += static_cast<char>(c);
                c = std::getc(f_);
            }
            return true;
        }
        for (c = std::getc(f_); c != '"'; c = std::getc(f_)) {
            if (c == '\\')
                c = std::getc(f_);
            if (c == EOF)
                return false;
            out += static_cast<char>(c);
        }
        c = std::getc(f_);
        return c == EOF || is_space(c);
    }

    int skip_space() {
        int c;
        do
            c = std::getc(f_);
        while (is_space(c));
        return c;
    }

    // A token as it stands, quotes and all.
    bool raw(std::string &out) {
        out.clear();
        int c = skip_space();
        if (c == EOF)
            return false;
        while (c != EOF && !is_space(c)) {
            out += static_cast<char>(c);
            c = std::getc(f_);
        }
        return true;
    }

    std::FILE *f_;
    // Scratch shared by integer() and number(); each call overwrites it.
    std::string tok_;
};

// A demon element after its flag 1; it takes the type of its slot.
bool load_demon(token_reader &in, FMS_ATTR *attr, int type) {
    // The demon is built apart and moved into its slot only when complete, so a cut-off entry
    // leaves the slot as it was. The stored type is read merely to keep the place in the stream.
    // `type` must name an existing slot: fmslow_load_demon checks this, and load_attr passes the
    // three known ones.
    auto demon = std::make_unique<fms_demon_type>();
    long code, flag;
    if (!in.text(demon->name) || !in.integer(code))
        return false;
    demon->type = type;
    for (;;) {
        if (!in.integer(flag))
            return false;
        if (flag == 0)
            break;
        std::string arg;
        if (!in.text(arg))
            return false;
        demon->first_arg.push_back(std::move(arg));
    }
    *attr->slot(type) = std::move(demon);
    return true;
}

// One value in the attribute's type, inserted at `position`; a Float value
// is read and dropped, and for a type above 3 no value is read.
bool load_value(token_reader &in, FMS_ATTR *attr, int position) {
    fms_value_buffer v;
    std::int16_t i;
    double d;
    switch (attr->type) {
    case FMS_INTEGER:
        if (!in.int16(i))
            return false;
        v = fms_int_value(i);
        break;
    case FMS_FLOAT: return in.number(d);
    case FMS_DOUBLE:
        if (!in.number(d))
            return false;
        v = fms_double_value(d);
        break;
    case FMS_STRING:
        v.type = FMS_STRING;
        if (!in.text(v.value.String))
            return false;
        break;
    default: return true;
    }
    fmslow_insert_val(attr, v, position);
    return true;
}

bool load_attr(token_reader &in, FMS_FRAME *frame) {
    std::string name;
    long type, flag;
    if (!in.text(name) || !in.integer(type))
        return false;
    // The attribute joins the frame before its demons and values are read, so a file that ends
    // early leaves it there with what was read.
    FMS_ATTR *attr = fmslow_add_attr(frame, name, static_cast<int>(type));
    for (int slot : {IF_ADDED, IF_DELETED, IF_NEEDED}) {
        if (!in.integer(flag))
            return false;
        if (flag == 1 && !load_demon(in, attr, slot))
            return false;
    }
    for (int position = 1;; ++position) {
        if (!in.integer(flag))
            return false;
        if (flag == 0)
            return true;
        if (!load_value(in, attr, position))
            return false;
    }
}

bool load_frame(token_reader &in) {
    std::string name;
    long flag;
    if (!in.text(name))
        return false;
    // Unlike fms_create_frame, this does not first delete a frame of the same name.
    FMS_FRAME *frame = fmslow_create_frame(name);
    for (;;) {
        if (!in.integer(flag))
            return false;
        if (flag == 0)
            return true;
        if (!load_attr(in, frame))
            return false;
    }
}

} // namespace

void fmslow_dump_demon(std::FILE *stream, const fms_demon_type *demon) { put_demon(stream, demon); }

// Expects the leading flag 1 to have been read already, although fmslow_dump_demon writes it: a
// caller pairing the two reads the flag first and calls this only for 1.
bool fmslow_load_demon(std::FILE *stream, FMS_ATTR *attr, int type) {
    if (!attr->slot(type))
        return false;
    token_reader in(stream);
    return fms_guarded([&] { return load_demon(in, attr, type); });
}

int fmslow_dump_frames(std::FILE *stream) {
    ORV_CHECK(fms_state.working.index_agrees());
    return fms_guarded([&] {
        std::fputs("RFMS\n", stream);
        for (const FMS_FRAME &frame : fms_state.working) {
            put_int(stream, 1);
            put_text(stream, frame.name);
            for (const auto &a : frame.attrs) {
                put_int(stream, 1);
                put_attr(stream, *a);
            }
            put_int(stream, 0);
        }
        put_int(stream, 0);
        return std::ferror(stream) ? -1 : 1;
    });
}

// The magic is at most the first four characters of the first line.
int fmslow_load_frames(std::FILE *stream) {
    return fms_guarded([&] {
        char magic[5] = {};
        if (!std::fgets(magic, sizeof magic, stream) || std::string(magic) != "RFMS")
            return -1;
        token_reader in(stream);
        long flag;
        for (;;) {
            if (!in.integer(flag))
                return -1;
            if (flag == 0) {
                ORV_CHECK(fms_state.working.index_agrees());
                return 1;
            }
            if (!load_frame(in))
                return -1;
        }
    });
}

} // namespace orv

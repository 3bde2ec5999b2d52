// Key script reader.
#include "keyscript.h"

#include "keycodes.h"

namespace pc {

namespace {

constexpr size_t max_name = 16; // longer than any key name
constexpr int eof = std::char_traits<char>::eof();

key_script::item key_item(int code) { return {key_script::item::key, code, {}}; }
key_script::item end_item() { return {key_script::item::end, 0, {}}; }

} // namespace

// Takes the looked-ahead key first.
key_script::item key_script::next() {
    if (ahead_) {
        item it = *ahead_;
        ahead_.reset();
        return it;
    }
    return parse();
}

// Parses one key ahead and keeps it.
const key_script::item &key_script::peek() {
    if (!ahead_)
        ahead_ = parse();
    return *ahead_;
}

// One byte, line end or name. The bytes come straight from the stream's
// buffer: an input stream's get would also flush the stream tied to it
// (standard output for std::cin) at every byte; the console lets its
// output out itself before a read that would wait.
key_script::item key_script::parse() {
    std::streambuf *in = in_.rdbuf();
    int c = in ? in->sbumpc() : eof;
    if (c == eof)
        return end_item();
    if (c == '\r') {
        if (in->sgetc() == '\n')
            in->sbumpc();
        return key_item(key_enter);
    }
    if (c == '\n')
        return key_item(key_enter);
    if (c == '<')
        return parse_name();
    return key_item(static_cast<unsigned char>(c));
}

// The name after '<' up to '>', looked up in the key-name table.
key_script::item key_script::parse_name() {
    std::streambuf *in = in_.rdbuf();
    std::string name;
    for (;;) {
        int c = in->sbumpc();
        if (c == '>')
            break;
        if (c == eof || c == '\n' || c == '\r' || c == '<' ||
            name.size() >= max_name)
            return {item::error, 0,
                    "key script: '<' without a key name and '>' (write <lt> for '<')"};
        name += static_cast<char>(c);
    }
    if (auto code = key_by_name(name))
        return key_item(*code);
    return {item::error, 0, "key script: unknown key name <" + name + ">"};
}

} // namespace pc

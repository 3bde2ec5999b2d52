// The key script of the headless console: a text whose bytes are keys, a
// line end being Enter, with keys named in angle brackets (<F9>, <Esc>,
// <C-F2>, <A-x>, <Up>, <lt> for '<').
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace pc {

class key_script {
public:
    explicit key_script(std::istream &in) : in_(in) {}

    // The outcome of taking one key.
    struct item {
        enum kind_t { key, end, error } kind;
        int code = 0;
        std::string message; // for error
    };

    // Takes the next key.
    item next();

    // Looks at the next key without taking it.
    const item &peek();

    // True when the next item has been taken from the stream already.
    bool looked_ahead() const { return ahead_.has_value(); }

private:
    item parse();
    item parse_name();

    std::istream &in_;
    std::optional<item> ahead_;
};

} // namespace pc

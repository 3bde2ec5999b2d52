// Turns the bytes a terminal sends into PC key codes. Pure: bytes in, keys
// out, no clock; the caller says when the wait for more bytes has run out
// (a lone Esc, or Esc then a letter typed slowly).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

class key_decoder {
public:
    // Takes bytes as they arrive, in pieces of any size, and appends the
    // keys they complete to out.
    void feed(std::string_view bytes, std::vector<int> &out);

    // True while the bytes held so far may still begin a longer sequence.
    bool pending() const { return !held_.empty(); }

    // No more bytes came in time: decodes what is held as it stands.
    void expire(std::vector<int> &out);

    // Forgets any bytes held.
    void reset() { held_.clear(); }

private:
    enum class step { done, wait };
    step decode_one(std::vector<int> &out);
    step decode_esc(std::vector<int> &out);
    step decode_csi(std::vector<int> &out);
    step decode_ss3(std::vector<int> &out);
    step decode_utf8(std::vector<int> &out);

    std::string held_;
};

// The key of one plain byte (not Esc, below 128): Delete and Backspace give
// Backspace, NUL gives Ctrl-2 (256 + 3), anything else its code.
int plain_byte_key(unsigned char b);

} // namespace pc

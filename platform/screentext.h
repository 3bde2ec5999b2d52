// Video memory as plain text: 25 lines of UTF-8 glyphs, trailing blanks
// dropped. The headless console writes screens this way; tests read them.
#pragma once

#include "texel.h"
#include "video.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pc {

// One row of the screen as text.
std::string screen_line(const texel *cells, int row);

// All 25 rows, each ended by '\n'.
std::string screen_text(const texel *cells);

// Appends one row's text, then '\n', to out.
void append_screen_line(std::string &out, const texel *cells, int row);

// The text of successive screens, with the lines between them, gathered
// in one buffer for the console to write out from. The previous screen's
// text stays in the buffer after it is taken out, so that each screen is
// put together from runs of the previous one's rows, copied once, and the
// rows that changed, encoded once in their place. `changed` names the rows
// (bits as video.h's row_bit) that may differ from the previous screen; the
// others are taken as they were. A row marked whose cells (glyphs and
// attributes) equal those of a row of the previous screen takes that row's
// text: the same row, or, when more than two rows are marked, one a
// window's scroll moved.
class screen_text_cache {
public:
    // Room for `capacity` bytes of text not yet taken out, besides the
    // previous screen's.
    explicit screen_text_cache(std::size_t capacity = 0);

    // Adds the screen's text (screen_text's).
    void add_screen(const texel *cells, std::uint32_t changed = all_rows);
    // Adds text of the caller's (a heading, a note).
    void add(const char *text, std::size_t n);

    // The text added and not taken out yet.
    const char *data() const { return buf_.get() + start_; }
    std::size_t size() const { return end_ - start_; }
    // True when n bytes of add, or a screen, can be added in place, the
    // text staying where it is. Otherwise adding moves it first, as
    // make_room does, and take_out may; so callers that hand out data()
    // make room beforehand.
    bool fits(std::size_t n = screen_room) const { return end_ + n <= capacity_; }
    // Room for n more bytes in place: what is kept moves to the front and
    // the buffer grows when that is not enough.
    void make_room(std::size_t n);
    // Takes the first n bytes of the text out (written), and moves what is
    // kept to the front when less room is left than the room asked for
    // (or two screens'): so a writer that takes text out as often as that
    // room fills moves only what it kept.
    void take_out(std::size_t n);

    // The screen's text appended to out, the buffer then emptied.
    void append(std::string &out, const texel *cells, std::uint32_t changed = all_rows);

    static constexpr std::size_t row_room = 3 * screen_cols + 1; // 80 three-byte glyphs and '\n'
    static constexpr std::size_t store_room = 16;                // the encoder's stores past a text
    static constexpr std::size_t screen_room = screen_rows * row_room + store_room;

private:
    void compact();

    std::unique_ptr<char[]> buf_;
    std::size_t wanted_, capacity_ = 0;
    std::size_t start_ = 0, end_ = 0; // the text not taken out
    // The previous screen: where its rows are in buf_, then its end; its
    // cells; the keys of its rows. The rows' places and keys are in one of
    // two arrays ([now_]), the next screen's put in the other: copied
    // whole right after they were stored a field at a time, they would
    // make the processor wait.
    std::array<std::array<std::size_t, screen_rows + 1>, 2> at_{};
    screen_image cells_{};
    std::array<std::array<std::uint64_t, screen_rows>, 2> keys_{};
    int now_ = 0;
    bool known_ = false;
};

} // namespace pc

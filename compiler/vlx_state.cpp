// The compilation state (see vlx_state.h).
#include "vlx_state.h"

#include <algorithm>
#include <cstring>

#include "lerecord.h"
#include "vlx.h"

namespace vlx {

// Never destroyed: the end of the process returns its memory at once, where
// destroying the tables one allocation at a time took a tenth of the run on a
// large rule base. reset() empties it between compilations.
vlx_state &cs = *new vlx_state;

void byte_store::make_room(std::size_t n) {
    // At first a block and a little more; doubled only when nothing could go.
    std::size_t room = std::max(room_ == 0 ? HELD + HELD / 8 : 2 * room_, held_n_ + n);
    auto bigger = std::make_unique_for_overwrite<unsigned char[]>(room);
    if (held_n_ != 0)
        std::memcpy(bigger.get(), held_.get(), held_n_);
    held_ = std::move(bigger);
    room_ = room;
}

void byte_store::store_i32(std::FILE *f, std::size_t at, std::int32_t v) {
    if (size() < at + 4) {
        std::size_t end = at + 4 - written_;
        if (end > room_)
            make_room(end - held_n_);
        std::memset(held_.get() + held_n_, 0, end - held_n_);
        held_n_ = end;
    }
    unsigned char b[4];
    le::store_i32(b, v);
    std::size_t i = 0;
    if (at < written_) {
        // Bytes the code file has already: written over in place.
        std::size_t n = std::min<std::size_t>(4, written_ - at);
        bool put = f != nullptr && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
                   std::fwrite(b, 1, n, f) == n;
        ok_ = put && std::fseek(f, 0, SEEK_END) == 0 && ok_;
        i = n;
    }
    for (; i < 4; ++i)
        held_[at + i - written_] = b[i];
}

void byte_store::write_before(std::FILE *f, std::size_t keep) {
    if (keep <= written_)
        return;
    std::size_t n = std::min(keep, size()) - written_;
    ok_ = std::fwrite(held_.get(), 1, n, f) == n && ok_;
    std::memmove(held_.get(), held_.get() + n, held_n_ - n);
    held_n_ -= n;
    written_ += n;
}

std::vector<unsigned char> byte_store::contents(std::FILE *f) const {
    std::vector<unsigned char> all(written_);
    if (written_ != 0 && f != nullptr) {
        std::fflush(f);
        long here = std::ftell(f);
        std::rewind(f);
        std::size_t got = std::fread(all.data(), 1, written_, f);
        all.resize(got);
        std::fseek(f, here, SEEK_SET);
    }
    all.insert(all.end(), held_.get(), held_.get() + held_n_);
    return all;
}

std::size_t byte_store::read_at(std::FILE *f, std::size_t at, unsigned char *buf, std::size_t n) const {
    std::size_t given = 0;
    if (at < written_) {
        std::size_t want = std::min(n, written_ - at);
        if (f == nullptr || std::fflush(f) != 0 || std::fseek(f, static_cast<long>(at), SEEK_SET) != 0)
            return 0;
        given = std::fread(buf, 1, want, f);
        std::fseek(f, 0, SEEK_END);
        if (given < want)
            return given;
    }
    std::size_t from = at + given - written_;
    if (from < held_n_) {
        std::size_t more = std::min(n - given, held_n_ - from);
        std::memcpy(buf + given, held_.get() + from, more);
        given += more;
    }
    return given;
}

void vlx_state::reset() {
    vlx_close_files();
    vlx_free_goal_list(first_goal);
    vlx_scanner_reset();
    *this = vlx_state{};
}

} // namespace vlx

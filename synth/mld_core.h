// The synthesiser's common ground: its files, the source line counter, the
// way out of the program and the allocator every module of moldar uses.
#pragma once

#include <cstddef>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "mld_state.h"

namespace mld {

// The files of a run are part of the one state (mld_state.h).
static constexpr mld_files &io = st.io;

// The source line of every compile message; the scanner keeps it.
static constexpr int &line_num = st.line_num;

// Fixed file names of a run.
inline constexpr const char *CODE_FILE = "moldar.cod";
inline constexpr const char *LISTING_FILE = "moldar.dbg";
inline constexpr const char *STATIC_FILE = "static.fil";
inline constexpr const char *INT_FILE = "int.fil";
inline constexpr const char *SOLUTION_FILE = "solution.fil";

// Ending the program: every "end with status N" throws this; main catches it,
// closes what is still open and returns the status.
struct exit_request {
    int status;
};
[[noreturn]] void mld_exit(int status);

// Prints a message on the message stream.
void mld_print(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes a line into the listing file, when it is open.
void mld_list(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Closes the listing file (checks that fail close it before the program ends).
void mld_close_listing();
// What is pending of the listing goes to its stream (itself buffered) in
// pieces of this size.
inline constexpr std::size_t LIST_PENDING_SIZE = 1 << 16;
// Listing bytes as they stand, and what is pending of them written out to
// the file's stream.
void mld_list_bytes(const char *p, std::size_t n);
void mld_list_flush();

// "solution.fil"'s designs (the queue in mld_state.h). mld_designs_open
// gives the queue the open file's descriptor; mld_designs_add queues a
// design's bytes; mld_designs_attempt notes an attempt ended, which lets
// a design that has waited long enough out; mld_designs_flush writes
// every waiting design now.
void mld_designs_open(int fd);
void mld_designs_add(std::string_view bytes);
void mld_designs_attempt();
void mld_designs_flush();

// A block of `size` bytes, null for 0. When memory runs out: "Insufficient
// Memory", the listing, "static.fil" and the work file closed, status 1.
void *mld_malloc(std::size_t size);

// Records live until the model is reset; each is registered here with the
// function that destroys it.
void mld_own(void *p, void (*destroy)(void *));
// Destroys every record made by mld_new, newest first.
void mld_free_records();

// A new record of type T through mld_malloc, owned until mld_free_records.
template <class T, class... Args> T *mld_new(Args &&...args) {
    void *mem = mld_malloc(sizeof(T));
    T *obj = new (mem) T(std::forward<Args>(args)...);
    mld_own(obj, [](void *p) {
        static_cast<T *>(p)->~T();
        std::free(p);
    });
    return obj;
}

// The released blocks of records of type T, kept for the next mld_alloc of
// a T: every synthesis attempt copies and releases the same records, so
// after the first attempt the copies take no memory from the system. A
// released block holds the link to the next one; the heads are part of the
// one state.
template <class T> void *&mld_free_blocks() { return st.pools.head<T>(); }
// A new stamp for a copy whose records are made or rewritten.
inline std::uint64_t mld_new_stamp() { return ++st.pools.last_stamp; }
// Returns every released block to the system.
void mld_free_released_blocks();

// A record of type T through mld_malloc that the caller owns and releases
// with mld_release (the copies of the synthesis).
template <class T> T *mld_alloc() {
    void *mem = mld_free_blocks<T>();
    if (mem != nullptr)
        std::memcpy(&mld_free_blocks<T>(), mem, sizeof(void *));
    else
        mem = mld_malloc(sizeof(T));
    return new (mem) T();
}
template <class T> void mld_release(T *p) {
    if (p == nullptr)
        return;
    p->~T();
    std::memcpy(static_cast<void *>(p), &mld_free_blocks<T>(), sizeof(void *));
    mld_free_blocks<T>() = p;
}

// Enlarges a work stack by `by` entries; when memory runs out the message
// and status 1.
template <class V> void mld_grow(V &stack, std::size_t by, const char *failure) {
    try {
        stack.reserve(stack.capacity() + by);
    } catch (const std::bad_alloc &) {
        mld_print("%s", failure);
        mld_exit(1);
    }
}

// At most `width` - 1 characters of `text`: what a buffer of `width`
// characters holds with its terminating zero.
inline std::string mld_bounded(const std::string &text, std::size_t width) {
    return text.size() < width ? text : text.substr(0, width - 1);
}

} // namespace mld

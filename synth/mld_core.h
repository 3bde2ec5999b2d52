// The synthesiser's common ground: its files, the source line counter, the
// way out of the program and the allocator every module of moldar uses.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace mld {

// The files of a run. Null when not open.
struct mld_files {
    std::FILE *fp_dec = nullptr; // the decomposition file, the scanner's first input
    std::FILE *fp_pre = nullptr; // the precondition file, while the scanner reads it
    std::FILE *fp = nullptr;     // "moldar.cod", the expression code
    std::FILE *asmf = nullptr;   // "moldar.dbg", the code listing and the synthesis log
    std::FILE *sf = nullptr;     // "static.fil"
    std::FILE *work = nullptr;   // "moldar.tmp", the work file of outside programs
    std::FILE *tf = nullptr;     // "solution.fil", open for appending from the first design on
    std::FILE *intf = nullptr;   // "int.fil", created at the first partial design copied
    std::FILE *out = stdout;     // where the program's messages go
    std::FILE *in = stdin;       // the operator's answers

    // Closes every open file (the message stream stays).
    void close_all();
};
extern mld_files io;

// The source line of every compile message; the scanner keeps it.
extern int line_num;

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
// released block holds the link to the next one.
template <class T> struct mld_free_blocks {
    static_assert(sizeof(T) >= sizeof(void *));
    static inline void *first = nullptr;
};

// A record of type T through mld_malloc that the caller owns and releases
// with mld_release (the copies of the synthesis).
template <class T> T *mld_alloc() {
    void *mem = mld_free_blocks<T>::first;
    if (mem != nullptr)
        std::memcpy(&mld_free_blocks<T>::first, mem, sizeof(void *));
    else
        mem = mld_malloc(sizeof(T));
    return new (mem) T();
}
template <class T> void mld_release(T *p) {
    if (p == nullptr)
        return;
    p->~T();
    std::memcpy(static_cast<void *>(p), &mld_free_blocks<T>::first, sizeof(void *));
    mld_free_blocks<T>::first = p;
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

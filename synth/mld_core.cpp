// Files, messages, the exit and the allocator of moldar (see mld_core.h).
#include "mld_core.h"

#include <time.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "signals.h"

namespace mld {

moldar_state st;

namespace {

void close_file(std::FILE *&f) {
    if (f != nullptr)
        std::fclose(f);
    f = nullptr;
}

// The listing with what is pending written out first.
void close_listing() {
    mld_list_flush();
    close_file(io.asmf);
    io.list_pending.clear();
    io.list_buffered = false;
}

} // namespace

void mld_list_bytes(const char *p, std::size_t n) {
    if (io.asmf == nullptr)
        return;
    if (!io.list_buffered) {
        std::fwrite(p, 1, n, io.asmf);
        return;
    }
    io.list_pending.append(p, n);
    if (io.list_pending.size() >= LIST_PENDING_SIZE)
        mld_list_flush();
}

void mld_list_flush() {
    if (io.asmf == nullptr || io.list_pending.empty())
        return;
    std::fwrite(io.list_pending.data(), 1, io.list_pending.size(), io.asmf);
    io.list_pending.clear();
}

namespace {

// How long a found design may wait for others to go out with it.
constexpr std::int64_t DESIGN_WAIT_NS = 1'000'000;
// Attempts between two looks at the clock while designs wait.
constexpr unsigned ATTEMPTS_PER_LOOK = 8;

std::int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The fatal-signal clean-up: what waits goes out, once.
void write_designs_now() {
    design_queue &q = io.designs;
    std::size_t n = q.len.exchange(0);
    int fd = q.fd.load();
    if (n > 0 && fd >= 0)
        pc::write_all(fd, q.buf.get(), n);
}

} // namespace

void mld_designs_open(int fd) {
    design_queue &q = io.designs;
    if (!q.buf)
        q.buf = std::make_unique<char[]>(design_queue::capacity);
    q.fd = fd;
    pc::signal_cleanup_set(pc::cleanup_program_output, write_designs_now);
}

void mld_designs_flush() {
    design_queue &q = io.designs;
    if (q.len.load(std::memory_order_relaxed) == 0)
        return;
    pc::fatal_signals_held held;
    pc::write_all(q.fd.load(), q.buf.get(), q.len.load(std::memory_order_relaxed));
    q.len.store(0);
}

void mld_designs_add(std::string_view bytes) {
    design_queue &q = io.designs;
    std::size_t len = q.len.load(std::memory_order_relaxed);
    if (len + bytes.size() > design_queue::capacity) {
        mld_designs_flush();
        len = 0;
    }
    if (bytes.size() > design_queue::capacity) {
        pc::fatal_signals_held held;
        pc::write_all(q.fd.load(), bytes.data(), bytes.size());
        return;
    }
    std::memcpy(q.buf.get() + len, bytes.data(), bytes.size());
    std::int64_t now = now_ns();
    if (len == 0)
        q.oldest = now;
    // Counted only once the bytes are in place, for the clean-up.
    q.len.store(len + bytes.size(), std::memory_order_release);
    q.attempts = 0;
    if (now - q.oldest >= DESIGN_WAIT_NS)
        mld_designs_flush();
}

void mld_designs_attempt() {
    design_queue &q = io.designs;
    if (q.len.load(std::memory_order_relaxed) == 0 || ++q.attempts < ATTEMPTS_PER_LOOK)
        return;
    q.attempts = 0;
    if (now_ns() - q.oldest >= DESIGN_WAIT_NS)
        mld_designs_flush();
}

void mld_files::close_all() {
    close_file(fp_dec);
    close_file(fp_pre);
    close_file(fp);
    close_listing();
    close_file(sf);
    close_file(work);
    mld_designs_flush();
    if (designs.fd.load() >= 0) {
        pc::signal_cleanup_set(pc::cleanup_program_output, nullptr);
        designs.fd = -1;
    }
    close_file(tf);
    close_file(intf);
}

void mld_exit(int status) {
    std::fflush(io.out);
    throw exit_request{status};
}

void mld_print(const char *fmt, ...) {
    std::va_list ap;
    va_start(ap, fmt);
    std::vfprintf(io.out, fmt, ap);
    va_end(ap);
}

void mld_list(const char *fmt, ...) {
    if (io.asmf == nullptr)
        return;
    // A line without conversions goes out as it is.
    if (std::strchr(fmt, '%') == nullptr) {
        mld_list_bytes(fmt, std::strlen(fmt));
        return;
    }
    mld_list_flush();
    std::va_list ap;
    va_start(ap, fmt);
    std::vfprintf(io.asmf, fmt, ap);
    va_end(ap);
}

void mld_close_listing() { close_listing(); }

void *mld_malloc(std::size_t size) {
    if (size == 0)
        return nullptr;
    void *p = std::malloc(size);
    if (p == nullptr) {
        mld_print("Insufficient Memory\n");
        close_listing();
        close_file(io.sf);
        close_file(io.work);
        mld_exit(1);
    }
    return p;
}

void mld_own(void *p, void (*destroy)(void *)) { st.records.push_back({p, destroy}); }

void mld_free_records() {
    auto &list = st.records;
    while (!list.empty()) {
        owned_record r = list.back();
        list.pop_back();
        r.destroy(r.p);
    }
}

namespace {
void free_blocks(void *&head) {
    while (head != nullptr) {
        void *next = nullptr;
        std::memcpy(&next, head, sizeof next);
        std::free(head);
        head = next;
    }
}
} // namespace

void mld_free_released_blocks() {
    record_pools &p = st.pools;
    for (void **head : {&p.system, &p.attr, &p.value, &p.rule, &p.order, &p.antc, &p.constr, &p.program,
                        &p.procedure, &p.arg, &p.index})
        free_blocks(*head);
}

} // namespace mld

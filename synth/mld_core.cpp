// Files, messages, the exit and the allocator of moldar (see mld_core.h).
#include "mld_core.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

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

void mld_files::close_all() {
    close_file(fp_dec);
    close_file(fp_pre);
    close_file(fp);
    close_listing();
    close_file(sf);
    close_file(work);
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

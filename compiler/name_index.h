// The name index of the symbol tables, and the freeing of the parser's
// linked name lists (header only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "symtab.h"

namespace vlx {

// Frees every record of a list made by ie_new.
template <class T> void list_free(T *&head, T *T::*next) {
    while (head != nullptr) {
        T *rest = head->*next;
        ie_delete(head);
        head = rest;
    }
}

// Frees a consumed name list when the operation ends, also when it ends the run.
struct string_list_guard {
    string_list_type *list;
    ~string_list_guard() { vlx_free_string_list(list); }
};

// Records by exact name beside their table, so that a lookup does not walk the
// table; the first record entered under a name stays its answer. The index is
// one open-addressed array of (hash, record) slots, at most 70 % full, so a
// lookup touches one or two slots and, when a hash matches, the record's name
// (the member `Name`, a string or a view of one): a chained hash map chased a
// node scattered over the heap for every probe. The records stay in place as
// long as the index.
template <class T, auto Name> class name_index {
public:
    T *find(const char *name) const { return find(std::string_view(name)); }
    T *find(std::string_view name) const { return find(name, hash_of(name)); }
    // Enters `record` under its name, unless a record of that name is in.
    void add(T *record) {
        std::string_view name = record->*Name;
        std::size_t h = hash_of(name);
        if (find(name, h) != nullptr)
            return;
        if ((count_ + 1) * 10 > slots_.size() * 7)
            grow();
        put({h, record});
        ++count_;
    }

private:
    struct slot {
        std::size_t hash = 0;
        T *record = nullptr;
    };

    // The record under `name`, whose hash is `h`.
    T *find(std::string_view name, std::size_t h) const {
        if (slots_.empty())
            return nullptr;
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const slot &s = slots_[i];
            if (s.record == nullptr)
                return nullptr;
            if (s.hash == h && s.record->*Name == name)
                return s.record;
        }
    }

    // FNV-1a, folded so that the high bits reach the mask: the names are short,
    // and a byte costs two instructions where the library's hash costs a call
    // of some fifty.
    static std::size_t hash_of(std::string_view name) {
        std::uint64_t h = 0xcbf29ce484222325u;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    // Enters a slot at the first free place of its probe sequence.
    void put(const slot &entry) {
        std::size_t mask = slots_.size() - 1;
        std::size_t i = entry.hash & mask;
        while (slots_[i].record != nullptr)
            i = (i + 1) & mask;
        slots_[i] = entry;
    }

    // Doubles the array (a power of two) and re-enters every slot.
    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, slot{});
        for (const slot &s : old)
            if (s.record != nullptr)
                put(s);
    }

    std::vector<slot> slots_;
    std::size_t count_ = 0;
};

} // namespace vlx

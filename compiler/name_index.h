// The name index of the symbol tables, and the freeing of the parser's
// linked name lists (header only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

// Records by exact name beside their table (a deque, whose records stay in
// place), so that a lookup does not walk the table; the first record entered
// under a name stays its answer. The index is one open-addressed array of
// (hash, record number) slots of 8 bytes, at most 70 % full, so a lookup
// touches one or two slots and, when a hash matches, the record's name (the
// member `Name`, a string, a view or a C string): a chained hash map chased a node
// scattered over the heap for every probe.
template <class T, auto Name> class name_index {
public:
    using table_type = std::deque<T>;

    T *find(const table_type &table, std::string_view name) const { return find(table, name, hash_of(name)); }
    // Enters the record `number` of `table` under its name, unless a record
    // of that name is in.
    void add(const table_type &table, std::size_t number) {
        std::string_view name = table[number].*Name;
        std::uint32_t h = hash_of(name);
        if (find(table, name, h) != nullptr)
            return;
        if ((count_ + 1) * 10 > slots_.size() * 7)
            grow();
        put({h, static_cast<std::uint32_t>(number + 1)});
        ++count_;
    }

private:
    struct slot {
        std::uint32_t hash = 0;
        std::uint32_t number = 0; // the record's number + 1; 0 for a free slot
    };

    // The record under `name`, whose hash is `h`.
    T *find(const table_type &table, std::string_view name, std::uint32_t h) const {
        if (slots_.empty())
            return nullptr;
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const slot &s = slots_[i];
            if (s.number == 0)
                return nullptr;
            if (s.hash == h) {
                const T &record = table[s.number - 1];
                if (record.*Name == name)
                    return const_cast<T *>(&record);
            }
        }
    }

    // FNV-1a, folded so that the high bits reach the mask: the names are short,
    // and a byte costs two instructions where the library's hash costs a call
    // of some fifty.
    static std::uint32_t hash_of(std::string_view name) {
        std::uint64_t h = 0xcbf29ce484222325u;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        return static_cast<std::uint32_t>(h ^ (h >> 29) ^ (h >> 32));
    }

    // Enters a slot at the first free place of its probe sequence.
    void put(const slot &entry) {
        std::size_t mask = slots_.size() - 1;
        std::size_t i = entry.hash & mask;
        while (slots_[i].number != 0)
            i = (i + 1) & mask;
        slots_[i] = entry;
    }

    // Doubles the array (a power of two) and re-enters every slot.
    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, slot{});
        for (const slot &s : old)
            if (s.number != 0)
                put(s);
    }

    std::vector<slot> slots_;
    std::size_t count_ = 0;
};

} // namespace vlx

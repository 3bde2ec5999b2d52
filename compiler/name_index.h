// The name index of the symbol tables, and the freeing of the parser's
// linked name lists (header only).
#pragma once

#include <cstddef>
#include <functional>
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
// one open-addressed array of (hash, name, record) slots, so a lookup touches
// one slot and, when the hash matches, the record's name: a chained hash map
// would chase a node scattered over the heap for every probe. The names added
// are those held in the records, which stay in place as long as the index.
template <class T> class name_index {
public:
    T *find(const char *name) const { return find(std::string_view(name)); }
    T *find(std::string_view name) const {
        if (slots_.empty())
            return nullptr;
        std::size_t h = hash_of(name);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const slot &s = slots_[i];
            if (s.record == nullptr)
                return nullptr;
            if (s.hash == h && *s.name == name)
                return s.record;
        }
    }
    void add(const std::string &name, T *record) {
        if (find(name) != nullptr)
            return;
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        put({hash_of(name), &name, record});
        ++count_;
    }

private:
    struct slot {
        std::size_t hash = 0;
        const std::string *name = nullptr;
        T *record = nullptr;
    };

    static std::size_t hash_of(std::string_view name) { return std::hash<std::string_view>{}(name); }

    // Enters a slot at the first free place of its probe sequence.
    void put(const slot &entry) {
        std::size_t mask = slots_.size() - 1;
        std::size_t i = entry.hash & mask;
        while (slots_[i].record != nullptr)
            i = (i + 1) & mask;
        slots_[i] = entry;
    }

    // Doubles the array (a power of two, at most half full) and re-enters every slot.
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

// The name index of the symbol tables, and the freeing of the parser's
// linked name lists (header only).
#pragma once

#include <string>
#include <unordered_map>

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
// table; the first record entered under a name stays its answer.
template <class T> class name_index {
public:
    T *find(const char *name) const {
        auto it = map_.find(name);
        return it == map_.end() ? nullptr : it->second;
    }
    void add(const std::string &name, T *record) { map_.emplace(name, record); }

private:
    std::unordered_map<std::string, T *> map_;
};

} // namespace vlx

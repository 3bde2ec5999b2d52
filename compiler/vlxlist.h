// Helpers of the table modules for their singly linked lists.
#pragma once

#include "vlxtables.h"

namespace vlx {

// Appends `node` at the tail of the list whose head is `head`.
template <class T> void list_append(T *&head, T *node, T *T::*next) {
    T **tail = &head;
    while (*tail != nullptr)
        tail = &((*tail)->*next);
    *tail = node;
}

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

} // namespace vlx

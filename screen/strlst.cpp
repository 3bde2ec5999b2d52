// String lists. Every allocation that fails gives 0 or null to the caller.
#include "strlst.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orv {

// Splits at "/" without touching s: an empty item between two "/" is an
// empty element, the empty text after the last "/" adds nothing.
strlist stol(const char *s, int dimlen) {
    strlist list = nullptr;
    if (!makestrlst(list))
        return nullptr;
    const char *p = s ? s : "";
    for (int key = 1; *p; ++key) {
        const char *slash = std::strchr(p, '/');
        size_t n = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
        std::string item(p, n);
        if (!appendstrlst(item.c_str(), dimlen, key, list)) {
            freestrlst(list);
            return nullptr;
        }
        p += n + (slash ? 1 : 0);
    }
    return list;
}

// Appends at the end, making the header first for a null list.
int appendstrlst(const char *s, int dimlen, int key, strlist &list) {
    if (!list && !makestrlst(list))
        return 0;
    strlist node = nullptr;
    try {
        if (!makestrnode(makestrelem(s, dimlen, key), node))
            return 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
    if (list->hn.last)
        list->hn.last->dn.next = node;
    else
        list->hn.first = node;
    list->hn.last = node;
    ++list->hn.numelem;
    list->hn.maxlen = std::max(list->hn.maxlen, node->dn.elem.len);
    return 1;
}

// dimlen 0 takes the text's own length; a larger one reserves that many
// characters, a smaller one cuts the text.
strelem makestrelem(const char *s, int dimlen, int key) {
    strelem e;
    e.key = static_cast<std::int16_t>(key);
    e.data = s ? s : "";
    if (dimlen > 0 && static_cast<int>(e.data.size()) > dimlen)
        e.data.resize(static_cast<size_t>(dimlen));
    e.len = static_cast<int>(e.data.size());
    e.dimlen = dimlen > 0 ? dimlen : e.len;
    return e;
}

int makestrlst(strlist &list) {
    list = new (std::nothrow) strlist_struct;
    return list ? 1 : 0;
}

int makestrnode(const strelem &elem, strlist &node) {
    node = new (std::nothrow) strlist_struct;
    if (!node)
        return 0;
    try {
        node->dn.elem = elem;
    } catch (const std::bad_alloc &) {
        delete node;
        node = nullptr;
        return 0;
    }
    return 1;
}

// Frees the header, the nodes and their texts; the handle becomes null so
// that it cannot be freed twice.
int freestrlst(strlist &list) {
    if (!list)
        return 0;
    for (strlist n = list->hn.first; n;) {
        strlist next = n->dn.next;
        delete n;
        n = next;
    }
    delete list;
    list = nullptr;
    return 1;
}

// Item i from 1; below 1 the first.
strlist getstrptr(int i, strlist list) {
    if (!list)
        return nullptr;
    strlist n = list->hn.first;
    for (int k = 1; n && k < i; ++k)
        n = n->dn.next;
    return n;
}

int lenstrlst(strlist list) { return list ? list->hn.numelem : 0; }

int maxstrelem(strlist list) { return list ? list->hn.maxlen : 0; }

void delstrelem(strelem &elem) {
    elem.data.clear();
    elem.data.shrink_to_fit();
}

int cmpstrelem(const strelem &elem, const char *s) { return elem.data == (s ? s : "") ? 1 : 0; }

} // namespace orv

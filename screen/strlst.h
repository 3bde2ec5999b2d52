// String lists: a header and a singly linked chain of nodes, each holding
// one element (a key and a heap copy of its text). Menus are built on
// them; stol makes one from a text of items separated by "/".
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// One element; len counts the text's characters, dimlen those reserved.
struct strelem {
    std::int16_t key = 0;
    int dimlen = 0;
    int len = 0;
    std::string data;
};

struct strlist_struct;
using strlist = strlist_struct *;

// The list's own record: its first and last node, the number of elements
// and the largest len.
struct strlist_header {
    strlist first = nullptr;
    strlist last = nullptr;
    int numelem = 0;
    int maxlen = 0;
};

// A node of the chain: the next node (null at the end) and its element.
struct strlist_node {
    strlist next = nullptr;
    strelem elem;
};

// The header uses hn, a node dn; the list's handle is the header.
struct strlist_struct {
    strlist_header hn;
    strlist_node dn;
};

strlist stol(const char *s, int dimlen);
int appendstrlst(const char *s, int dimlen, int key, strlist &list);
strelem makestrelem(const char *s, int dimlen, int key);
int makestrlst(strlist &list);
int makestrnode(const strelem &elem, strlist &node);
int freestrlst(strlist &list);
strlist getstrptr(int i, strlist list);
int lenstrlst(strlist list);
int maxstrelem(strlist list);
void delstrelem(strelem &elem);
int cmpstrelem(const strelem &elem, const char *s);

} // namespace orv

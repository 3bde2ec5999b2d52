// The user functions' state: the roof truss the configuration read and the
// analysis works on; one object with one reset.
#pragma once

#include <string>
#include <vector>

namespace orv {

// A node of the truss: its number, its place and its loads by load case.
struct node_type {
    int no = 0;
    double x = 0, y = 0;
    double DLfx = 0, DLfy = 0, LLfx = 0, LLfy = 0, WLfx = 0, WLfy = 0;
};

// A member of the truss: its end nodes, its kind and its forces by load
// case.
struct memb_type {
    int bn = 0, fn = 0;
    int type = 0; // 1 rafter, 0 main tie, 2 strut, 3 sling
    double DLf = 0, LLf = 0, WLf = 0;
};

// The truss of "config.out": span, rise, panels and slope, shape and
// direction, and its nodes and members (numbered from 1), with the count
// of loaded nodes.
struct truss_model {
    double span = 0, rise = 0, slope = 0;
    int np = 0;
    std::string shape, dir;
    int nnodes = 0, nmembs = 0, nf = 0;
    std::vector<node_type> ndptr;
    std::vector<memb_type> mbptr;
};

struct userfns_state {
    truss_model truss;

    // Back to the start: no truss.
    void reset();
};

// The user functions' one state.
extern userfns_state uf_state;

} // namespace orv

// Frame bases: named frame lists, one current at a time, whose list is the
// working frame list while it is current; saved to and loaded from the file
// of their name. moldar has no bases: it saves and loads the working frame
// list by path.
#include <cstdio>

#include "fms.h"
#include "fms_file.h"
#include "fms_state.h"
#include "fmslow.h"

namespace orv {

namespace {

fms_fbase_type *find_base(const std::string &name) {
    for (auto &b : fms_state.bases)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Brings the current base's own list up to date from the working list.
void store_working() {
    if (fms_state.fms_curr_base)
        fms_state.fms_curr_base->frames = std::move(fms_state.working);
    fms_state.working.clear();
}

bool has_bases() { return fms_state.policy == fms_policy::orvante; }

// Writes the working frame list to `path`; -1 when the file cannot be
// written.
int save_working(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return -1;
    int r = fmslow_dump_frames(f);
    if (std::fclose(f) != 0)
        r = -1;
    return r;
}

} // namespace

int fms_create_framebase(const std::string &name) {
    if (!has_bases() || find_base(name))
        return -1;
    return fms_guarded([&] {
        fms_state.bases.emplace_back();
        fms_state.bases.back().name = name;
        return 1;
    });
}

// The frames of a free-standing working list go when the first base is
// selected.
int fms_select_framebase(const std::string &name) {
    fms_fbase_type *b = find_base(name);
    if (!b)
        return -1;
    store_working();
    fms_state.fms_curr_base = b;
    fms_state.working = std::move(b->frames);
    b->frames.clear();
    fms_state.fms_active_base = name;
    return 1;
}

int fms_del_fr_base(const std::string &name) {
    fms_fbase_type *b = find_base(name);
    if (!b)
        return -1;
    if (b == fms_state.fms_curr_base) {
        store_working();
        fms_state.fms_curr_base = nullptr;
        fms_state.fms_active_base.clear();
    }
    fms_state.bases.remove_if([b](const fms_fbase_type &x) { return &x == b; });
    return 1;
}

int fms_save_fr_base(const std::string &name) {
    return fms_guarded([&] {
        if (!has_bases())
            return save_working(name);
        fms_fbase_type *b = find_base(name);
        if (!b)
            return -1;
        if (b != fms_state.fms_curr_base)
            std::swap(fms_state.working, b->frames);
        int r = save_working(name);
        if (b != fms_state.fms_curr_base)
            std::swap(fms_state.working, b->frames);
        return r;
    });
}

// A file that opens answers 1, also when it lacks the magic or ends early:
// the base then holds what could be read.
int fms_load_fr_base(const std::string &path) {
    return fms_guarded([&] {
        std::FILE *f = std::fopen(path.c_str(), "r");
        if (!f)
            return -1;
        if (!has_bases()) {
            fmslow_load_frames(f);
            std::fclose(f);
            return 1;
        }
        fms_del_fr_base(path);
        fms_state.bases.emplace_back();
        fms_fbase_type &b = fms_state.bases.back();
        b.name = path;
        std::swap(fms_state.working, b.frames);
        fmslow_load_frames(f);
        std::swap(fms_state.working, b.frames);
        std::fclose(f);
        return 1;
    });
}

int fms_chk_fr_base_exists(const std::string &name) { return find_base(name) ? 1 : -1; }

} // namespace orv

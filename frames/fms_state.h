// The frame system's state: the working frame list, the frame bases and the
// current one, the demon procedure table, and the policy the program chose
// at start-up; one object with one reset.
#pragma once

#include <list>
#include <string>

#include "fms_records.h"

namespace orv {

// What the program around the frame system does differently.
enum class fms_policy {
    // orvante: frame bases, saved and loaded by base name; a missing value
    // is asked from the user; String arguments unloaded as new copies.
    orvante,
    // moldar: no frame bases; the working frame list is saved and loaded
    // by path; a missing value answers -1 and nobody is asked; String
    // arguments unloaded into the caller's buffer.
    moldar,
};

// The demon procedure table: its end row alone.
extern const FMS_userfn FMS_userfn_Rec[];

struct fms_state_type {
    fms_policy policy = fms_policy::orvante;

    // The working frame list (fms_first_frame .. fms_last_frame); while a
    // base is current it is that base's list and the authoritative copy.
    fms_frame_list working;

    // The frame bases in creation order (fms_first_base), the current one
    // (or null) and the name last selected.
    std::list<fms_fbase_type> bases;
    fms_fbase_type *fms_curr_base = nullptr;
    std::string fms_active_base;

    // The demon procedure table and the procedure of the last look-up.
    const FMS_userfn *userfn_table = FMS_userfn_Rec;
    fms_funcptr_type fms_wakeup = nullptr;

    // Back to the start: no frame, no base; the policy stays.
    void reset();
};

extern fms_state_type fms_state;

// Chooses the policy at start-up and resets the state.
void fms_start(fms_policy policy);

// Ends of the working frame list, null when it is empty.
FMS_FRAME *fms_first_frame();
FMS_FRAME *fms_last_frame();

} // namespace orv

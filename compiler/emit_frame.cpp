// The code emitters of the frame instructions. They carry no operand: their
// arguments, and for the list forms an OP_INT count, are on the stack.
#include <cstring>

#include "vlx.h"
#include "emit.h"

namespace vlx {

using namespace ops;

namespace {

// A frame attribute type keyword and its code.
struct fattr_entry {
    const char *text;
    std::int16_t code;
};

constexpr fattr_entry FATTR_TYPES[] = {
    {"FINTEGER", FATTR_INTEGER},
    {"FDOUBLE", FATTR_DOUBLE},
    {"FSTRING", FATTR_STRING},
};

} // namespace

// OP_INT with the code of an attribute type keyword of FADD_ATTR.
void vlx_fattr_type(const char *att_type) {
    for (const auto &entry : FATTR_TYPES)
        if (std::strcmp(entry.text, att_type) == 0) {
            vlx_op_int(entry.code);
            return;
        }
    error("Invalid attribute type `%s`", att_type);
}

void vlx_op_fdel_fbase() { vlx_emit(OP_FDEL_FBASE); }
void vlx_op_fcreate_frame() { vlx_emit(OP_FCREATE_FRAME); }
void vlx_op_fadd_attr() { vlx_emit(OP_FADD_ATTR); }
void vlx_op_finsert_val() { vlx_emit(OP_FINSERT_VAL); }
void vlx_op_fdel_frame() { vlx_emit(OP_FDEL_FRAME); }
void vlx_op_fdel_attr() { vlx_emit(OP_FDEL_ATTR); }
void vlx_op_fdel_pos() { vlx_emit(OP_FDEL_POS); }
void vlx_op_fdel_val() { vlx_emit(OP_FDEL_VAL); }
void vlx_op_fmod_pos() { vlx_emit(OP_FMOD_POS); }
void vlx_op_fduplicate() { vlx_emit(OP_FDUPLICATE); }
void vlx_op_frame_get() { vlx_emit(OP_FRAME_GET); }
void vlx_op_fexist_frame() { vlx_emit(OP_FEXIST_FRAME); }
void vlx_op_fexist_attr() { vlx_emit(OP_FEXIST_ATTR); }
void vlx_op_fexist_pos() { vlx_emit(OP_FEXIST_POS); }
void vlx_op_fexist_fbase() { vlx_emit(OP_FEXIST_FBASE); }
void vlx_op_fselect_fbase() { vlx_emit(OP_FSELECT_FBASE); }
void vlx_op_fload_fbase() { vlx_emit(OP_FLOAD_FBASE); }
void vlx_op_fsave_fbase() { vlx_emit(OP_FSAVE_FBASE); }
void vlx_op_fcreate_fbase() { vlx_emit(OP_FCREATE_FBASE); }

} // namespace vlx

// Demons and argument frames: a procedure call "proc(a,b)" attached to an
// attribute, activated after a value is added, changed or deleted, and the
// frames "fms_sysdata" and "orvante_sysdata" whose attributes attr1,
// attr2, ... carry the arguments of a demon or of a CALL.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

#include "fms_records.h"

namespace orv {

// Argument classes.
enum fms_arg_class : int {
    FMS_ARG_INTEGER = 0,
    FMS_ARG_DOUBLE = 2,
    FMS_ARG_STRING = 3,
    FMS_ARG_FRAME_REF = 4,
};

int fms_add_demon(const std::string &frame, const std::string &attr, int type, const std::string &text);
int fms_delete_demon(const std::string &frame, const std::string &attr, int type);

// The demon of "name(args)", or null when there is no "(" or no ")" after it.
std::unique_ptr<fms_demon_type> fmslow_construct_demon(const std::string &text);
void fmslow_add_arg(fms_demon_type &demon, const std::string &text);
int fmslow_get_fms_arg_type(const std::string &arg);
int fmslow_activate_demon(const std::string &frame, const std::string &attr, int type);
int fmslow_assign_args(const fms_demon_type &demon);
fms_funcptr_type fmslow_get_demon(const std::string &name);
std::string fmslow_get_attr_name(int n);

// Where one argument is unloaded to: an Integer, a Double or a String.
using fms_arg_target = std::variant<std::int16_t *, double *, std::string *>;

// Copies the arguments of "fms_sysdata" / "orvante_sysdata" out, one target
// per argument in order; 1, or -1 when the frame or an argument is missing.
// Targets that do not match the arguments in number or type end the program
// with a message naming the mismatch.
int FMS_unload_args(std::initializer_list<fms_arg_target> targets);
int ORV_unload_args(std::initializer_list<fms_arg_target> targets);

} // namespace orv

// Calling the roof-truss user functions in-process: the argument frame
// "orvante_sysdata" made from the arguments as CALL makes it, the function
// run in a scratch folder with its fatal end caught, and the section data
// files of the examples copied in.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "interp.h"
#include "interp_support.h"
#include "runprog.h"

namespace trusstest {

using arg = std::variant<int, double, std::string>;

// The result of one call: the run's outcome, the type code and the value.
struct call_result {
    interp::outcome o;
    int type = 0;
    double real = 0;
    int integer = 0;
    std::string text;
};

// Calls `f` with `args` in `dir`.
call_result call(const testsupport::scratch_dir &dir, orv::orv_funcptr_type f, const std::vector<arg> &args);

// Copies "angle.dat", "channel.dat" and "isection.dat" of the examples.
void copy_sections(const testsupport::scratch_dir &dir);

// A clean frame system and database for the next case.
void reset_all();

} // namespace trusstest

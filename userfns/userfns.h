// The user-function table: the functions linked into orvante that rules
// reach with CALL by name, each taking its arguments from the argument
// frame "orvante_sysdata" and answering in orv_proc_value.
#pragma once

#include <span>

#include "interp.h"

namespace orv {

// The rows in order, the last named "END_MARKER" with no function.
std::span<const ORV_userfn> orv_userfn_rows();

// Makes the table the one the engine's orv_get_proc searches.
void orv_install_userfns();

// The mathematical functions and GetInstanceName; each returns the type
// code of its result (3 Int, 4 Double, 5 String).
int Abs();
int Acos();
int Asin();
int Atan();
int Ceil();
int Cos();
int Exp();
int Fabs();
int Floor();
int Fmod();
int Hypot();
int Log();
int Log10();
int Pow();
int Sin();
int Sqrt();
int Tan();
int GetInstanceName();

} // namespace orv

// The user-function table: the functions linked into orvante that rules
// reach with CALL by name, each taking its arguments from the argument
// frame "orvante_sysdata" and answering in orv_proc_value.
#pragma once

#include <span>
#include <string>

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

// The roof-truss application: section choice from the steel section
// tables (strings), wind-load factors and the allowable compressive
// stress (reals), truss configuration and analysis through the programs
// "config" and "truss" (the integer 1).
int GetTerrainFactor();
int GetEPC();
int GetPc();
int ConfigureTruss();
int SetupAnalysis();
int GetChannelSectionForBending();
int GetTrialSection();

// Ends the program from a user function: closes the files, prints `text`
// on the screen shown and exits with status 1.
[[noreturn]] void orv_userfn_end(const std::string &text);

} // namespace orv

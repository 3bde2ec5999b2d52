// The user-function table and the functions of general use: the
// mathematical functions over the platform's library and the naming of
// indexed instances.
#include "userfns.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "fms_demons.h"
#include "interp.h"
#include "orvexit.h"
#include "tty.h"

namespace orv {

namespace {

// Turns table rows into callable functions: each row pairs a rule-side name with a function that
// takes no C++ parameters. When called, a function here declares typed locals, has ORV_unload_args
// fill them from the argument frame, stores its answer in one member of the shared orv_proc_value
// and returns the code naming that member. The code and the member written must agree. As
// orv_proc_value is shared, the next call may overwrite an answer. orv_install_userfns has to run
// before the engine can search these rows.
constexpr int result_int = 3;
constexpr int result_double = 4;
constexpr int result_string = 5;

// A function of one real argument.
template <double (*F)(double)> int real1() {
    double x = 0;
    // The type of each pointer passed tells what kind of argument is wanted, so the local's type
    // is part of the calling convention.
    ORV_unload_args({&x});
    // F's result is stored unchecked, so sqrt of -1 answers NaN.
    orv_proc_value.Double = F(x);
    return result_double;
}

// A function of two real arguments, in the order given.
template <double (*F)(double, double)> int real2() {
    double x = 0, y = 0;
    // Order matters for fmod and pow: arguments 2 and 3 give pow 8, not 9.
    ORV_unload_args({&x, &y});
    orv_proc_value.Double = F(x, y);
    return result_double;
}

// Outside their domain acos, asin and log10 give a positive NaN, as the
// shared C library does; the static one gives a negative one, which WRITE
// would show as "-nan".
constexpr double domain_nan = std::numeric_limits<double>::quiet_NaN();

double c_acos(double x) { return std::fabs(x) > 1.0 ? domain_nan : std::acos(x); }
double c_asin(double x) { return std::fabs(x) > 1.0 ? domain_nan : std::asin(x); }
double c_atan(double x) { return std::atan(x); }
double c_ceil(double x) { return std::ceil(x); }
double c_cos(double x) { return std::cos(x); }
double c_exp(double x) { return std::exp(x); }
double c_fabs(double x) { return std::fabs(x); }
double c_floor(double x) { return std::floor(x); }
double c_log(double x) { return std::log(x); }
double c_log10(double x) { return x < 0 ? domain_nan : std::log10(x); }
double c_sin(double x) { return std::sin(x); }
double c_sqrt(double x) { return std::sqrt(x); }
double c_tan(double x) { return std::tan(x); }
double c_fmod(double x, double y) { return std::fmod(x, y); }
double c_hypot(double x, double y) { return std::hypot(x, y); }
double c_pow(double x, double y) { return std::pow(x, y); }

// New rows go before END_MARKER, whose null function marks the end.
constexpr ORV_userfn rows[] = {
    {"abs", Abs},     {"acos", Acos},   {"asin", Asin},   {"atan", Atan},
    {"ceil", Ceil},   {"cos", Cos},     {"exp", Exp},     {"fabs", Fabs},
    {"floor", Floor}, {"fmod", Fmod},   {"hypot", Hypot}, {"log", Log},
    {"log10", Log10}, {"pow", Pow},     {"sin", Sin},     {"sqrt", Sqrt},
    {"tan", Tan},     {"getInstanceName", GetInstanceName},
    {"getTerrainFactor", GetTerrainFactor},
    {"getEPC", GetEPC},
    {"getPc", GetPc},
    {"configureTruss", ConfigureTruss},
    {"setupAnalysis", SetupAnalysis},
    {"getChannelSectionForBending", GetChannelSectionForBending},
    {"getTrialSection", GetTrialSection},
    {"END_MARKER", nullptr},
};

} // namespace

std::span<const ORV_userfn> orv_userfn_rows() { return rows; }

// rows has static storage, so the installed table stays valid for the whole run.
void orv_install_userfns() { ORV_userfn_Rec = rows; }

void orv_userfn_end(const std::string &text) {
    close_all_files();
    pc::tty_write(text);
    orv_exit(1);
}

// The absolute value as a 16-bit int (-32768 stays as it is).
int Abs() {
    std::int16_t x = 0;
    ORV_unload_args({&x});
    // Negation is done in int: -5 gives 5, while -32768 gives 32768, which the cast wraps back to
    // -32768.
    orv_proc_value.Int = static_cast<std::int16_t>(x < 0 ? -static_cast<int>(x) : x);
    return result_int;
}

int Acos() { return real1<c_acos>(); }
int Asin() { return real1<c_asin>(); }
int Atan() { return real1<c_atan>(); }
int Ceil() { return real1<c_ceil>(); }
int Cos() { return real1<c_cos>(); }
int Exp() { return real1<c_exp>(); }
int Fabs() { return real1<c_fabs>(); }
int Floor() { return real1<c_floor>(); }
int Fmod() { return real2<c_fmod>(); }
int Hypot() { return real2<c_hypot>(); }
int Log() { return real1<c_log>(); }
int Log10() { return real1<c_log10>(); }
int Pow() { return real2<c_pow>(); }
int Sin() { return real1<c_sin>(); }
int Sqrt() { return real1<c_sqrt>(); }
int Tan() { return real1<c_tan>(); }

// "name[n]", cut to the 99 characters of a 100-byte buffer.
int GetInstanceName() {
    std::string name;
    std::int16_t n = 0;
    ORV_unload_args({&name, &n});
    char text[100];
    // A long name loses its index first: 98 characters with n = 12 leave the name and "[" only.
    std::snprintf(text, sizeof text, "%s[%d]", name.c_str(), n);
    std::snprintf(orv_proc_value.String, sizeof orv_proc_value.String, "%s", text);
    return result_string;
}

} // namespace orv

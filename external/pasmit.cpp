// pasmit: the diameter of a solid or hollow shaft for a torque. Reads the
// torque, the shaft form ("solid" or "hollow") and the option (1 the outer, 2
// the inner diameter) from the work file and writes that diameter to it.
#include "ext_workfile.h"

#include <cmath>
#include <string>

namespace {

constexpr std::size_t form_max = 15; // the longest shaft-form word read
constexpr double exponent = 0.333;   // close to a cube root, as the formula has it
constexpr double hollow_ratio = 0.6; // inner to outer diameter of a hollow shaft

// The torque over the allowed stress with its factors.
double base(double torq) { return 16.0 * torq * 1.5 / 471000000.0; }

} // namespace

int main() {
    double torq = 0;
    std::string form;
    int code, option = 0;
    auto in = ext::scan_reader::open(ext::work_file_name);
    if (!in || !in->integer(code).real(torq).integer(code).word(form, form_max).integer(code)
                     .integer(option).ok()) {
        return ext::ext_no_arguments();
    }
    double diaouter, diainner;
    if (form == "solid") {
        diaouter = std::pow(base(torq), exponent);
        diainner = 0;
    } else if (form == "hollow") {
        double ratio4 = hollow_ratio * hollow_ratio * hollow_ratio * hollow_ratio;
        double tempdia = base(torq) * 1.0 / (1.0 - ratio4);
        diaouter = std::pow(tempdia, exponent);
        diainner = hollow_ratio * diaouter;
    } else {
        return ext::ext_status(ext::ext_no_result()); // no diameter for another form
    }
    if (option == 1)
        return ext::ext_status(ext::ext_result_real(diaouter));
    if (option == 2)
        return ext::ext_status(ext::ext_result_real(diainner));
    return ext::ext_status(ext::ext_no_result());
}

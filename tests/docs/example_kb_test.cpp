// The example knowledge base of examples/ (pump, with its include file and
// the rule base seal that it LOADs), compiled, linked and consulted with
// orvante -r on three typical answer sets and one with a "don't know": the
// pump, duty class, power, drive and seal it concludes, the seal shown at
// the end of the consultation, and what What, How and What If then show.
#include "docs_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

struct answer_set {
    const char *keys; // the key script in fixtures/
    const char *what;
    std::vector<std::string> trace;   // lines of infer.log, in order
    std::vector<std::string> screens; // lines of the screens shown, in order
};

const answer_set answer_sets[] = {
    {"pump_water.keys",
     "clean water at 30 l/s against 50 m indoors, not hazardous: a centrifugal pump, light "
     "duty, 21 kW from the efficiency given, an electric motor (shown, not overridden), a "
     "mechanical seal; What of the seal, How of the drive and of the pump type",
     {"USER INPUT: SOLIDS = 0 [CF:100]", "RESULT: PUMP TYPE = CENTRIFUGAL [CF:85]",
      "GOAL:\tDUTY CLASS", "RESULT: DUTY CLASS = LIGHT [CF:100]", "GOAL:\tDRIVE",
      "RESULT: POWER = 21.021429 [CF:100]", "USER INPUT: SITE = INDOOR [CF:100]",
      "SWITCHING knowledge base", "GOAL:\tSEAL", "RESULT: SEAL = MECHANICAL SEAL [CF:85]",
      "Chaining Over!", "GOAL:\tSEAL SHOWN", "RESULT: SEAL SHOWN = True [CF:100]"},
     {"The duty is light: a standard motor and bearings will do.",
      "The variable 'POWER' is volunteerable", "Where will the pump stand?",
      "Value of 'DRIVE' : ELECTRIC MOTOR  (SINGLE) CF:100",
      "This value is overridable. Do you wish to do so? (y/n)",
      "Pump type:  CENTRIFUGAL , duty class  LIGHT", "Drive:  ELECTRIC MOTOR  for  21.021429  kW",
      "Is the fluid toxic or flammable?",
      "Shaft seal:  MECHANICAL SEAL  for the  CENTRIFUGAL  pump", "Inferencing Over !!!",
      "(1.) PUMP TYPE  (2.) DRIVE  (3.) DUTY CLASS  (4.) POWER  (5.) SEAL  (6.) HAZAR",
      "Value of 'SEAL' : MECHANICAL SEAL  (SINGLE) CF:85",
      "Value of 'DRIVE' : ELECTRIC MOTOR  (SINGLE) CF:100", "From the rule \"ELECTRIC DRIVE\"",
      "Value of 'PUMP TYPE' : CENTRIFUGAL  (SINGLE) CF:85", "From the rule \"THIN FLUID\""}},
    {"pump_solvent.keys",
     "a thin, toxic solvent against 150 m, heavy duty, the power of 90 kW volunteered, "
     "outdoors: a multistage centrifugal pump, a diesel engine and the seal-less magnetic "
     "coupling that the explanation of SEAL promises for hazardous fluids",
     {"RESULT: PUMP TYPE = MULTISTAGE CENTRIFUGAL [CF:90]", "Chaining Over!",
      "RESULT: DUTY CLASS = HEAVY [CF:100]", "USER INPUT: POWER = 90.000000 [CF:100]",
      "USER INPUT: SITE = OUTDOOR [CF:100]", "SWITCHING knowledge base",
      "USER INPUT: HAZARDOUS = True [CF:100]", "RESULT: SEAL = MAGNETIC COUPLING [CF:90]",
      "Chaining Over!"},
     {"A head above 120 m needs several impellers in series.", "Do you wish to do so? (y/n)",
      "What shaft power does the pump need, in kW?",
      "Value of 'DRIVE' : DIESEL ENGINE  (SINGLE) CF:90",
      "Pump type:  MULTISTAGE CENTRIFUGAL , duty class  HEAVY",
      "Drive:  DIESEL ENGINE  for  90.000000  kW",
      "Shaft seal:  MAGNETIC COUPLING  for the  MULTISTAGE CENTRIFUGAL  pump",
      "Inferencing Over !!!",
      "Value of 'SEAL' : MAGNETIC COUPLING  (SINGLE) CF:90",
      "Value of 'DRIVE' : DIESEL ENGINE  (SINGLE) CF:90", "From the rule \"DIESEL DRIVE\"",
      "Value of 'POWER' : 90.000000  (DOUBLE) CF:100", "From the user"}},
    {"pump_slurry.keys",
     "an abrasive slurry (35 % solids) at 50 l/s against 30 m outdoors: a slurry pump, which "
     "outweighs the positive displacement pump (90 x 80 %) and the centrifugal one (85 x 20 %), "
     "a diesel engine and a packed gland (80 x 95 %); What If the fluid is hazardous after "
     "all (CF 70), with the pump type asked again: the magnetic coupling (90 x 70 %)",
     {"USER INPUT: ABRASIVE = True [CF:90]", "RESULT: PUMP TYPE = SLURRY PUMP [CF:95]",
      "RESULT: PUMP TYPE = SLURRY PUMP [CF:95]", "RESULT: DUTY CLASS = LIGHT [CF:100]",
      "RESULT: POWER = 29.430000 [CF:100]", "USER INPUT: SITE = OUTDOOR [CF:100]",
      "SWITCHING knowledge base", "RESULT: SEAL = PACKED GLAND [CF:76]", "Chaining Over!",
      "GOAL:\tSEAL", "USER INPUT: HAZARDOUS = True [CF:70]",
      "USER INPUT: PUMP TYPE = SLURRY PUMP [CF:100]", "RESULT: SEAL = MAGNETIC COUPLING [CF:63]",
      "Chaining Over!"},
     {"Are the solids abrasive?", "The duty is light: a standard motor and bearings will do.",
      "Pump type:  SLURRY PUMP , duty class  LIGHT", "Drive:  DIESEL ENGINE  for  29.430000  kW",
      "Shaft seal:  PACKED GLAND  for the  SLURRY PUMP  pump",
      "Value of 'SEAL' : PACKED GLAND  (SINGLE) CF:76", "(1.) HAZARDOUS",
      "Which type of pump is to be sealed?",
      "Shaft seal:  MAGNETIC COUPLING  for the  SLURRY PUMP  pump",
      "(1.) PUMP TYPE  (2.) SEAL  (3.) HAZARDOUS",
      "Value of 'SEAL' : MAGNETIC COUPLING  (SINGLE) CF:63"}},
    {"pump_unknown.keys",
     "the water of the first set, its viscosity not known (\"//\"): the usual guess of a "
     "centrifugal pump with 40, so that seal, which needs the pump type, is still loaded",
     {"TRYING RULE: THIN FLUID", "TRYING RULE: VISCOSITY UNKNOWN",
      "RESULT: PUMP TYPE = CENTRIFUGAL [CF:40]", "SWITCHING knowledge base",
      "RESULT: SEAL = MECHANICAL SEAL [CF:40]", "Chaining Over!"},
     {"DON'T KNOW", "Pump type:  CENTRIFUGAL , duty class  LIGHT",
      "Shaft seal:  MECHANICAL SEAL  for the  CENTRIFUGAL  pump",
      "Value of 'SEAL' : MECHANICAL SEAL  (SINGLE) CF:40", "From the rule \"VISCOSITY UNKNOWN\""}},
};

TEST(ExampleKnowledgeBase, ConcludesWhatItsRulesAndExplanationsSay) {
    for (const auto &set : answer_sets) {
        SCOPED_TRACE(std::string(set.keys) + ": " + set.what);
        scratch_dir dir;
        for (const char *f : {"pump.rl", "pumpvars.rl", "seal.rl"})
            dir.write(f, read_file(fs::path(EXAMPLES_DIR) / f));
        for (const char *base : {"pump", "seal"}) {
            auto r = run_program({VLX_PATH, base}, dir.path());
            ASSERT_EQ(r.status, 0) << r.out;
        }
        auto r = docstest::consult(dir, "pump", read_file(fs::path(FIXTURE_DIR) / set.keys));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, ""); // Exit Session ended it, not the end of the key script
        std::string trace = dir.read("infer.log");
        EXPECT_EQ(docstest::first_missing(trace, set.trace), "") << trace;
        EXPECT_EQ(docstest::first_missing(r.out, set.screens), "");
        // No conclusion stands with confidence 0.
        for (const auto &line : docstest::lines_of(trace))
            if (line.rfind("RESULT: ", 0) == 0) {
                EXPECT_EQ(line.find("[CF:0]"), std::string::npos) << line;
            }
        for (const auto &line : docstest::lines_of(r.out))
            if (line.find("Value of '") != std::string::npos) {
                EXPECT_EQ(line.find("CF:0 "), std::string::npos) << line;
            }
    }
}

} // namespace

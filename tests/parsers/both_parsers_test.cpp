// The compiler and the synthesiser in one program: each parses in turn,
// twice, and writes what its own program writes for the same input.
#include "mld.h"
#include "vlx.h"
#include "vlx_state.h"

#include <gtest/gtest.h>

#include "runprog.h"

#include <string>

using testsupport::run_program;
using testsupport::scratch_dir;

namespace {

const std::string rule_base = "TITLE BOTH\nINTEGER X\nBOOLEAN A\nGOAL A\nRULE R IF X > 3 THEN A\nEND\n";
const std::string decomposition = "TITLE t\nSYSTEM top\nDECOMPOSITION\nSYSTEM top\n k ONE_OF a, b\n"
                                  " n EXPRESSION 2 * 3\nEND_SYSTEM\nEND\n";

int compile_here(const char *base) {
    char prog[] = "vlx";
    std::string arg = base;
    char *argv[] = {prog, arg.data(), nullptr};
    return vlx::vlx_main(2, argv);
}

int synthesise_here(const char *dec) {
    char prog[] = "moldar";
    std::string arg = dec;
    char *argv[] = {prog, arg.data(), nullptr};
    return mld::mld_main(2, argv);
}

TEST(BothParsers, CompileAndSynthesiseInOneProgram) {
    scratch_dir by_programs, here;
    for (const scratch_dir *d : {&by_programs, &here}) {
        d->write("both.rl", rule_base);
        d->write("p.dec", decomposition);
    }
    ASSERT_EQ(run_program({VLX_PATH, "both"}, by_programs.path()).status, 0);
    ASSERT_EQ(run_program({MOLDAR_PATH, "p.dec"}, by_programs.path()).status, 0);

    testsupport::cwd_guard in(here.path());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        vlx::cs.reset(); // between compilations, as the compiler's tests do
        EXPECT_EQ(compile_here("both"), 0);
        EXPECT_EQ(here.read("both.rbs"), by_programs.read("both.rbs"));
        here.write("solution.fil", "");
        EXPECT_EQ(synthesise_here("p.dec"), 0);
        EXPECT_EQ(here.read("solution.fil"), by_programs.read("solution.fil"));
    }
}

} // namespace

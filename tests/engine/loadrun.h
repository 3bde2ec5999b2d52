// Helpers of the loader tests: run files built by the real vlx and vlxlink
// in a scratch folder, and loader calls run in-process with their fatal
// end caught and their printing read back from video memory.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "runprog.h"

namespace loadtest {

// Writes each source "<name>.rl", compiles it with vlx and links `main`
// with vlxlink into "runfile". Returns false (with a note) on a failure.
bool build_runfile(const testsupport::scratch_dir &dir,
                   const std::map<std::string, std::string> &sources, const std::string &main,
                   std::string &note);

// The copy of a fixture of tests/engine/fixtures.
std::string fixture(const std::string &name);

// What a run of loader calls did.
struct outcome {
    int status = 0;       // 0 when the calls returned, else the exit status
    std::string printed;  // the screen's text, trailing blank lines dropped
};

// Runs `calls` in `dir` on a blank screen, catching the engine's fatal end.
// The engine's state is cleared before and left as the calls made it.
outcome run_in(const testsupport::scratch_dir &dir, const std::function<void()> &calls);

// Loads the directory and then each named rule base in turn, reporting
// the first load error as the engine does.
outcome load_all(const testsupport::scratch_dir &dir, const std::vector<std::string> &names);

// The text that ri_display_read_error prints for `line`.
std::string read_error_screen(const std::string &line);

// The template text at run-file position `pos` (up to its double quote).
std::string template_at(const testsupport::scratch_dir &dir, long pos);

} // namespace loadtest

// Support for the tests of what ships for users: consulting a rule base with
// the real programs and finding expected lines in what they wrote.
#pragma once

#include "runprog.h"

#include <string>
#include <vector>

namespace docstest {

// The text's lines, without their line ends and trailing blanks.
std::vector<std::string> lines_of(const std::string &text);

// The first expected line (blank ones skipped) that is not found, in order,
// each as a part of a line after the line where the one before it was
// found; empty when all are found.
std::string first_missing(const std::string &text, const std::vector<std::string> &expected);

// Links `base` (compiled in `dir` already) into the run file and consults it
// with orvante -r on the key script.
testsupport::run_result consult(const testsupport::scratch_dir &dir, const std::string &base,
                                const std::string &keys);

} // namespace docstest

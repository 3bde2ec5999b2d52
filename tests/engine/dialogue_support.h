// Helpers of the dialogue tests: a rule base compiled by vlx and linked by
// vlxlink, loaded in-process with the consultation screen's Output and
// Input windows open, keys from a headless key script, and what the
// dialogue left on the screen, in the records and in "infer.log".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "records.h"
#include "runprog.h"

namespace dialogue {

// One consultation set-up per test on the run file of one fixture.
class DialogueTest : public ::testing::Test {
protected:
    // Compiles and links tests/engine/fixtures/dialogue/<name>.rl.
    static void build(const std::string &name);
    static void drop_build();

    void SetUp() override;
    void TearDown() override;

    // Keys come from this key script from now on.
    void keys(const std::string &script);

    // Runs calls, catching a fatal end; returns the exit status or 0.
    int run(const std::function<void()> &calls);

    // The Output window's inside as text, rows joined by line ends:
    // trailing blanks and blank rows dropped.
    static std::string output_text();

    // The screen as the headless console wrote it at the wait for key n.
    std::string screen_at_key(int n) const;

    // What "infer.log" holds so far.
    std::string trace();

    // The loaded rule base's variable of that name, and its number.
    static unsigned number(const std::string &name);
    static orv::var_type &var(const std::string &name);

    static std::unique_ptr<testsupport::scratch_dir> dir_;
    static std::string base_;

private:
    std::istringstream script_;
    std::ostringstream dumps_;
};

} // namespace dialogue

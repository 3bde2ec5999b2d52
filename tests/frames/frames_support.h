// Shared pieces of the frame system's tests: a fresh state for every test,
// a host that records what the frame system says and answers from a
// script, and the working frame list written to and read from text.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fms_host.h"
#include "fms_records.h"
#include "fms_state.h"

namespace framestest {

// The recording host: lines and integers to answer, and what was shown.
struct recording {
    std::deque<std::string> lines;
    std::deque<int> integers;
    std::string output;
    int beeps = 0;
    int reads = 0;
};
extern recording rec;

// Installs the recording host with a fatal handler that prints like the
// default one and throws fms_exit_request.
void install_recording_host();

// A fresh state under `policy` and the recording host.
class frames_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual orv::fms_policy policy() const { return orv::fms_policy::orvante; }
};

class moldar_test : public frames_test {
protected:
    orv::fms_policy policy() const override { return orv::fms_policy::moldar; }
};

// The values of frame.attr as texts ("3", "2.500000", "x"), in order.
std::vector<std::string> values_of(const std::string &frame, const std::string &attr);

// The names of the working frame list, in order.
std::vector<std::string> frame_names();

// The working frame list as an RFMS text.
std::string dump_text();

// Reads `text` with fmslow_load_frames; its result.
int load_text(const std::string &text);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

} // namespace framestest

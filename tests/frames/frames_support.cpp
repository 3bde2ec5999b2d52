/*
 * Gives the frame system's tests a scripted host and plain-text views of the frames. Set-up clears
 * the shared recording, installs a host whose callbacks use it, and then starts the frame state
 * under the fixture's policy. The callbacks take answers from the front of the recording's queues
 * and add what is shown to its output. Dumps and loads go through in-memory streams, so a round
 * trip needs no file on disk.
 */
#include "frames_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fms_file.h"
#include "fmslow.h"

namespace framestest {

recording rec;

void install_recording_host() {
    orv::fms_host h;
    h.output = [](const std::string &text) { rec.output += text; };
    h.read_integer = [] {
        // Counted before the check, so an attempt with nothing left to answer shows in the count
        // too.
        ++rec.reads;
        if (rec.integers.empty())
            throw std::runtime_error("no integer left to answer");
        int v = rec.integers.front();
        rec.integers.pop_front();
        return v;
    };
    h.read_line = [] {
        ++rec.reads;
        if (rec.lines.empty())
            throw std::runtime_error("no line left to answer");
        std::string s = rec.lines.front();
        rec.lines.pop_front();
        return s;
    };
    h.beep = [] { ++rec.beeps; };
    h.fatal = [](const std::string &message) {
        rec.output += message;
        // Throwing leaves the failed operation without ending the test program, and carries the
        // exit status to the test.
        throw orv::fms_exit_request{1};
    };
    orv::fms_install_host(h);
}

void frames_test::SetUp() {
    rec = recording{};
    install_recording_host();
    orv::fms_start(policy());
}

void frames_test::TearDown() {
    orv::fms_start(orv::fms_policy::orvante);
    orv::fms_install_host(orv::fms_host{});
}

std::vector<std::string> values_of(const std::string &frame, const std::string &attr) {
    std::vector<std::string> out;
    orv::FMS_FRAME *f = orv::fmslow_chk_frame_exists(frame);
    orv::FMS_ATTR *a = f ? orv::fmslow_chk_attr_exists(f, attr) : nullptr;
    // Tells a missing frame or attribute apart from an attribute without values, which gives an
    // empty list.
    if (!a)
        return {"<none>"};
    for (const auto &v : a->first_value) {
        char buf[64];
        if (a->type == orv::FMS_INTEGER)
            std::snprintf(buf, sizeof buf, "%d", v.value.Int);
        else
            std::snprintf(buf, sizeof buf, "%f", v.value.Double);
        out.push_back(a->type == orv::FMS_STRING ? v.value.String : std::string(buf));
    }
    return out;
}

std::vector<std::string> frame_names() {
    std::vector<std::string> out;
    for (const auto &f : orv::fms_state.working)
        out.push_back(f.name);
    return out;
}

std::string dump_text() {
    char *buf = nullptr;
    std::size_t size = 0;
    std::FILE *f = open_memstream(&buf, &size);
    EXPECT_EQ(orv::fmslow_dump_frames(f), 1);
    // The buffer and size of open_memstream can be relied on only after a flush or close, so the
    // stream is closed before they are read. The buffer then belongs to the caller, who frees it.
    std::fclose(f);
    std::string s(buf, size);
    std::free(buf);
    return s;
}

int load_text(const std::string &text) {
    std::string copy = text;
    // fmemopen needs a writable buffer, hence the copy, and may refuse a size of zero, so an empty
    // text is read from /dev/null.
    std::FILE *f = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(copy.data(), copy.size(), "r");
    int r = orv::fmslow_load_frames(f);
    std::fclose(f);
    return r;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace framestest

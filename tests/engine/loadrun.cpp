// Helpers of the loader tests (see loadrun.h).
#include "loadrun.h"

#include "control.h"
#include "runfile_load.h"
#include "orvexit.h"
#include "screentext.h"
#include "shellvars.h"
#include "video.h"

namespace fs = std::filesystem;

namespace loadtest {

bool build_runfile(const testsupport::scratch_dir &dir,
                   const std::map<std::string, std::string> &sources, const std::string &main,
                   std::string &note) {
    // The sources are compiled in the order of their names, since they come from a map, and
    // linking waits until all are done. The first failure ends the work with the compiler's output
    // in the note.
    for (const auto &[name, text] : sources) {
        dir.write(name + ".rl", text);
        auto r = testsupport::run_program({VLX_PATH, name}, dir.path());
        if (r.status != 0) {
            note = name + ": " + r.out;
            return false;
        }
    }
    auto r = testsupport::run_program({VLXLINK_PATH, main}, dir.path());
    // The linker's messages are handed over even when it succeeds, so the return value decides.
    note = r.err;
    return r.status == 0;
}

std::string fixture(const std::string &name) {
    return testsupport::read_file(fs::path(FIXTURE_DIR) / name);
}

// The screen as text without the blank rows at its end.
static std::string screen_now() {
    std::string s = pc::screen_text(pc::vram());
    while (s.size() >= 2 && s[s.size() - 1] == '\n' && s[s.size() - 2] == '\n')
        s.pop_back();
    return s == "\n" ? "" : s;
}

outcome run_in(const testsupport::scratch_dir &dir, const std::function<void()> &calls) {
    testsupport::cwd_guard cd(dir.path());
    pc::video_reset();
    // Set before the calls, so that printed tabs have a known width and a test can still choose
    // another inside `calls`.
    orv::ri_state.tab_spacing = 8;
    outcome o;
    try {
        calls();
    } catch (const orv::exit_request &e) {
        o.status = e.status;
    }
    o.printed = screen_now();
    return o;
}

outcome load_all(const testsupport::scratch_dir &dir, const std::vector<std::string> &names) {
    return run_in(dir, [&] {
        orv::ri_state.reset(orv::reset_depth::full);
        // Reporting an error ends the run by an exception that run_in catches, so no later name is
        // tried.
        if (int rc = orv::ri_read_initial_info())
            orv::ri_display_read_error(rc);
        for (const std::string &n : names) {
            // This shallower reset, unlike the full one above, lets globals pass from one rule
            // base to the next.
            orv::ri_state.reset(orv::reset_depth::switch_rbase);
            if (int rc = orv::ri_read_rbase_info(n))
                orv::ri_display_read_error(rc);
        }
    });
}

std::string read_error_screen(const std::string &line) {
    return "\nError while reading interface file\n" + line;
}

std::string template_at(const testsupport::scratch_dir &dir, long pos) {
    std::string run = dir.read("runfile");
    // Positions outside the file, such as a negative one, give a text that no template would
    // match.
    if (pos < 0 || static_cast<std::size_t>(pos) >= run.size())
        return "<outside>";
    // Without a closing quote the length becomes huge and the text runs to the end of the file.
    return run.substr(static_cast<std::size_t>(pos), run.find('"', pos) - pos);
}

} // namespace loadtest

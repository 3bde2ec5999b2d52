// Helpers of the dialogue tests (see dialogue_support.h).
#include "dialogue_support.h"
#include "shell_state.h"
#include "screen_state.h"

#include "consult_reset.h"

#include <cstdio>

#include "console.h"
#include "control.h"
#include "interp.h"
#include "runfile_load.h"
#include "loadrun.h"
#include "orvexit.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "shellvars.h"
#include "video.h"

namespace dialogue {

std::unique_ptr<testsupport::scratch_dir> DialogueTest::dir_;
std::string DialogueTest::base_;

void DialogueTest::build(const std::string &name) {
    dir_ = std::make_unique<testsupport::scratch_dir>();
    base_ = name;
    std::string note;
    ASSERT_TRUE(loadtest::build_runfile(
        *dir_, {{name, loadtest::fixture("dialogue/" + name + ".rl")}}, name, note))
        << note;
}

void DialogueTest::drop_build() { dir_.reset(); }

// Loads the rule base, then opens Input and Output as run mode does, on a
// blank consultation screen, with a fresh "infer.log".
void DialogueTest::SetUp() {
    ASSERT_TRUE(dir_);
    testsupport::cwd_guard cd(dir_->path());
    orv::install_shell_dialogue();
    orv::ri_state.reset(orv::reset_depth::full);
    ASSERT_EQ(orv::ri_read_initial_info(), 0);
    ASSERT_EQ(orv::ri_read_rbase_info(base_), 0);
    pc::video_reset();
    orv::scrnio_reset();
    ASSERT_EQ(orv::initwindows(), 1);
    orv::install_toolkit_host();
    orv::env_flag = 0;
    orv::ri_state.stepmode = 0;
    orv::sh_state.current = orv::sh_state.usr;
    ASSERT_EQ(
        orv::popupwindow(0, 23, 80, 1, " Input ", orv::overlap, &orv::scr_state.monocolors, orv::sh_state.winput), 1);
    ASSERT_EQ(
        orv::popupwindow(0, 0, 80, 22, " Output ", orv::overlap, &orv::scr_state.monocolors, orv::sh_state.woutput),
        1);
    orv::ri_state.logfile = std::fopen("infer.log", "w");
    ASSERT_NE(orv::ri_state.logfile, nullptr);
    orv::ri_state.conf_on = 0;
    keys("");
}

void DialogueTest::TearDown() {
    consulttest::close_consultation();
}

void DialogueTest::keys(const std::string &script) {
    pc::pc_close();
    script_.clear();
    script_.str(script);
    dumps_.str("");
    pc::pc_open_headless(script_, dumps_);
}

int DialogueTest::run(const std::function<void()> &calls) {
    testsupport::cwd_guard cd(dir_->path());
    try {
        calls();
    } catch (const orv::exit_request &e) {
        return e.status;
    } catch (const pc::exit_request &e) {
        return 100 + e.status; // the key script ran out
    }
    return 0;
}

// Cell by cell, so a TAB stored as a character shows as '\t'; a cell of
// code 0 shows as a blank.
std::string DialogueTest::output_text() {
    std::string text;
    for (int y = 1; y <= 20; ++y) {
        std::string row;
        for (int x = 1; x <= 78; ++x) {
            unsigned char ch = pc::get_cell(x, y).ch;
            row += ch == 0 ? ' ' : static_cast<char>(ch);
        }
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        text += row + "\n";
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string DialogueTest::screen_at_key(int n) const {
    std::string all = dumps_.str();
    std::string head = "=== key " + std::to_string(n) + " ===\n";
    std::size_t at = all.find(head);
    if (at == std::string::npos)
        return "<no such key>";
    at += head.size();
    return all.substr(at, all.find("===", at) - at);
}

std::string DialogueTest::trace() {
    std::fflush(orv::ri_state.logfile);
    return dir_->read("infer.log");
}

unsigned DialogueTest::number(const std::string &name) {
    for (unsigned k = 0; k < orv::ri_state.maptable.size(); ++k)
        if (orv::variable_by_number(k).name == name)
            return k;
    ADD_FAILURE() << "no variable " << name;
    return 0;
}

orv::var_type &DialogueTest::var(const std::string &name) {
    return orv::variable_by_number(number(name));
}

} // namespace dialogue

// A fresh screen, window stack and recording host for each toolkit test,
// with keys from a headless key script.
#pragma once

#include "console.h"
#include "popup.h"
#include "recording_host.h"
#include "screentext.h"
#include "scrnio.h"
#include "video.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        orv::scrnio_reset();
        ASSERT_EQ(orv::initwindows(), 1);
        recording_host::reset();
    }
    void TearDown() override {
        pc::pc_close();
        orv::resetwindows();
        orv::scrnio_reset();
        pc::video_reset();
        recording_host::reset();
        orv::set_toolkit_host({});
    }
    // Keys come from text from now on; the streams outlive the console.
    void keys(const std::string &text) {
        pc::pc_close();
        script_.clear();
        script_.str(text);
        pc::pc_open_headless(script_, dumps_);
    }
    // Opens an overlap window in the given colours.
    static orv::wptr open(int x, int y, int wd, int ht, const char *title, const orv::colorpak &cp) {
        orv::wptr w = nullptr;
        EXPECT_EQ(orv::popupwindow(x, y, wd, ht, title, orv::overlap, &cp, w), 1);
        return w;
    }
    static pc::texel at(int x, int y) { return pc::get_cell(x, y); }
    static std::string row(int y) { return pc::screen_line(pc::vram(), y); }
    // n characters of row y from column x, code for code.
    static std::string chars(int x, int y, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>(at(x + i, y).ch);
        return s;
    }
    // True when the n cells from (x, y) all have attribute a.
    static bool attrs(int x, int y, int n, int a) {
        for (int i = 0; i < n; ++i)
            if (at(x + i, y).attr != a)
                return false;
        return true;
    }

    // The screen the headless console wrote out before key n.
    std::string screen_before(int n) const {
        std::string all = dumps_.str(), header = "=== key " + std::to_string(n) + " ===\n";
        size_t at = all.find(header);
        if (at == std::string::npos)
            return "";
        at += header.size();
        return all.substr(at, all.find("=== ", at) - at);
    }

private:
    std::istringstream script_;
    std::ostringstream dumps_;
};

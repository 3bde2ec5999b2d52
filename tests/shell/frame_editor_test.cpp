// The frame editor in-process: its windows' places and colours on the
// screen, and what each typed line does to the frame system, refused
// lines changing nothing: fields beyond their buffers or their 16 bits, a
// Double beyond a double's range, a type code a value or demon item does
// not take.
#include "console.h"
#include "shell_state.h"
#include "screen_state.h"
#include "fms.h"
#include "fms_state.h"
#include "fmslow.h"
#include "frame_editor.h"
#include "popup.h"
#include "screens.h"
#include "scrnio.h"
#include "toolkit_host.h"
#include "video.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace {

// A key script that keeps a copy of the screen, attributes included, as it
// was when the editor waited for a key after the last one.
class capturing_script : public std::streambuf {
public:
    capturing_script(std::string keys, pc::screen_image &screen) : keys_(std::move(keys)), screen_(screen) {}

protected:
    int_type underflow() override { return at_end() ? eof() : traits_type::to_int_type(keys_[at_]); }
    int_type uflow() override { return at_end() ? eof() : traits_type::to_int_type(keys_[at_++]); }

private:
    bool at_end() const { return at_ >= keys_.size(); }
    int_type eof() {
        screen_ = pc::save_screen();
        return traits_type::eof();
    }
    std::string keys_;
    std::size_t at_ = 0;
    pc::screen_image &screen_;
};

class FrameEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::video_reset();
        orv::scrnio_reset();
        ASSERT_EQ(orv::initwindows(), 1);
        orv::install_toolkit_host();
        orv::sh_state.env = &env_;
        orv::sh_state.usr = &usr_;
        orv::sh_state.ext = &ext_;
        orv::sh_state.current = orv::sh_state.env;
        orv::sh_state.prev = nullptr;
        orv::fms_state.reset();
    }
    void TearDown() override {
        pc::pc_close();
        orv::fms_state.reset();
        orv::sh_state.reset();
        orv::set_toolkit_host({});
        orv::scr_state.reset();
        pc::video_reset();
    }
    // Runs the editor on the keys, which end with Esc and Y.
    void run(const std::string &text) {
        pc::pc_close();
        script_.clear();
        script_.str(text);
        dumps_.str("");
        pc::pc_open_headless(script_, dumps_);
        orv::process_frame_requests();
    }
    // Runs the editor on keys that end while it waits for one: the screen
    // it showed then.
    pc::screen_image shown_after(const std::string &text) {
        pc::screen_image screen{};
        capturing_script buf(text, screen);
        std::istream in(&buf);
        pc::pc_close();
        dumps_.str("");
        pc::pc_open_headless(in, dumps_);
        EXPECT_THROW(orv::process_frame_requests(), pc::exit_request);
        pc::pc_close();
        return screen;
    }
    static const pc::texel &at(const pc::screen_image &s, int x, int y) { return s[y * pc::screen_cols + x]; }
    static std::string text(const pc::screen_image &s, int x, int y, int n) {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += static_cast<char>(at(s, x + i, y).ch);
        return t;
    }
    orv::FMS_ATTR *attr(const char *frame, const char *name) {
        orv::FMS_FRAME *f = orv::fmslow_chk_frame_exists(frame);
        return f ? orv::fmslow_chk_attr_exists(f, name) : nullptr;
    }

    orv::screen_type env_, usr_, ext_;
    std::istringstream script_;
    std::ostringstream dumps_;
};

// The menu: 3 columns of 5 items with a gap of 5 in a window 51 wide at
// column 14, row 1, in scr_state.invcolors, the first item highlighted; a message
// window, its Input window and the quit question 70 wide, centred, in
// scr_state.defcolors. The windows go when the editor goes, also on its way out by
// the end of the key script.
TEST_F(FrameEditorTest, WindowsPlacesAndColours) {
    pc::screen_image before = pc::save_screen();
    pc::screen_image menu = shown_after("");
    EXPECT_EQ(pc::save_screen(), before);
    EXPECT_EQ(at(menu, 14, 1).ch, 0xDA);
    EXPECT_EQ(at(menu, 64, 1).ch, 0xBF);
    EXPECT_EQ(at(menu, 64, 7).ch, 0xD9);
    EXPECT_EQ(at(menu, 14, 1).attr, 0x70);
    EXPECT_EQ(text(menu, 15, 2, 13), "Create FrBase");
    EXPECT_EQ(at(menu, 15, 2).attr, 0x07); // the highlight, as wide as the widest item
    EXPECT_EQ(at(menu, 27, 2).attr, 0x07);
    EXPECT_EQ(at(menu, 28, 2).attr, 0x70);
    EXPECT_EQ(text(menu, 15, 6, 13), "Delete FrBase");
    EXPECT_EQ(at(menu, 15, 3).attr, 0x70);
    EXPECT_EQ(text(menu, 33, 2, 13), "Create Frame ");
    EXPECT_EQ(text(menu, 51, 6, 13), "Delete Demon ");

    pc::screen_image item = shown_after("<Enter>");
    EXPECT_EQ(at(item, 5, 10).ch, 0xDA);
    EXPECT_EQ(at(item, 74, 12).ch, 0xD9);
    EXPECT_EQ(at(item, 5, 10).attr, 0x0A);
    EXPECT_EQ(text(item, 31, 10, 17), "Create Frame Base");
    EXPECT_EQ(text(item, 27, 11, 25), "Enter the frame base name");
    EXPECT_EQ(at(item, 27, 11).attr, 0x0A);
    EXPECT_EQ(text(item, 37, 13, 5), "Input");
    EXPECT_EQ(at(item, 5, 15).ch, 0xC0);
    EXPECT_EQ(at(item, 6, 14).attr, 0x0A);

    pc::screen_image quit = shown_after("<Esc>");
    EXPECT_EQ(at(quit, 5, 10).ch, 0xDA);
    EXPECT_EQ(at(quit, 6, 10).ch, 0xC4); // no title
    EXPECT_EQ(at(quit, 5, 12).ch, 0xC0);
    EXPECT_EQ(text(quit, 26, 11, 27), "Really want to quit ? (Y/N)");
    EXPECT_EQ(at(quit, 26, 11).attr, 0x0A);
    EXPECT_EQ(pc::save_screen(), before);
}

TEST_F(FrameEditorTest, AttributeTypeCheck) {
    orv::fms_add_attr("wall", "height", orv::FMS_DOUBLE);
    EXPECT_EQ(orv::fcm_chk_attrtype("wall", "height", orv::FMS_DOUBLE), 1);
    EXPECT_EQ(orv::fcm_chk_attrtype("wall", "height", orv::FMS_INTEGER), 0);
    EXPECT_EQ(orv::fcm_chk_attrtype("wall", "width", orv::FMS_DOUBLE), -1);
    EXPECT_EQ(orv::fcm_chk_attrtype("roof", "height", orv::FMS_DOUBLE), -1);
}

// A name of 100 typed characters: the line editor refuses the 100th, so
// the frame gets the first 99.
TEST_F(FrameEditorTest, LongNameCutByTheLineEditor) {
    const std::string name(100, 'n');
    run("<Right><Enter>" + name + "\n<Esc>Y");
    EXPECT_NE(orv::fmslow_chk_frame_exists(name.substr(0, 99)), nullptr);
    EXPECT_EQ(orv::fms_state.working.size(), 1u);
}

// Lines each item refuses leave the frames as they were and show the
// message; the lines it takes change what they say.
TEST_F(FrameEditorTest, RefusedLinesChangeNothing) {
    orv::fms_add_attr("wall", "n", orv::FMS_INTEGER);
    orv::fms_add_attr("wall", "height", orv::FMS_DOUBLE);
    orv::fms_insert_val("wall", "height", orv::fms_double_value(1.5), 1);
    const std::string add_attr = "<Home><Down><Down><Right><Enter>";
    const std::string insert = "<End><Left><Enter>";
    const std::string modify = "<Home><Right><Right><Down><Enter>";
    const std::string add_demon = "<End><Up><Enter>";
    const char *const attr_lines[] = {"wall w 65536", "wall w -32769", "wall w", "wall w x"};
    const char *const value_lines[] = {
        "wall n 0 70000 1",   // beyond 16 bits
        "wall n 0 -32769 1",  //
        "wall n 0 5 70000",   // a position beyond 16 bits
        "wall n 65536 5 1",   // a type code beyond 16 bits, 0 when cut
        "wall n 1 5 1",       // Float takes no value
        "wall n 2 5 1",       // not n's type
        "wall height 2 1e999 1", // beyond a double
        "wall height 2 abc 1",
        "wall n 0 x7 1",
        "wall n 0 5",         // no position
    };
    std::string keys;
    for (const char *l : attr_lines)
        keys += add_attr + l + "\n<Space>";
    for (const char *l : value_lines)
        keys += insert + l + "\n<Space>";
    keys += modify + "wall height 2 1e999 1\n<Space>";
    keys += add_demon + "wall n 13 p(x)\n<Space>" + add_demon + "wall n 70000 p(x)\n<Space>";
    run(keys + "<Esc>Y");
    std::size_t messages = 0;
    for (std::size_t at = dumps_.str().find("Error Code received from FMS"); at != std::string::npos;
         at = dumps_.str().find("Error Code received from FMS", at + 1))
        ++messages;
    EXPECT_EQ(messages, std::size(attr_lines) + std::size(value_lines) + 3);
    EXPECT_EQ(attr("wall", "w"), nullptr);
    ASSERT_NE(attr("wall", "n"), nullptr);
    EXPECT_EQ(attr("wall", "n")->no_val(), 0);
    EXPECT_EQ(attr("wall", "n")->ifadded, nullptr);
    ASSERT_EQ(attr("wall", "height")->no_val(), 1);
    EXPECT_EQ(attr("wall", "height")->first_value[0].value.Double, 1.5);

    // Taken: the bounds themselves, a String value of 99 characters.
    const std::string long_value(99 - std::string("wall s 3  1").size(), 'v');
    run(add_attr + "wall s 3\n" + insert + "wall n 0 -32768 1\n" + insert + "wall n 0 32767 32767\n" + insert +
        "wall s 3 " + long_value + " 1\n" + modify + "wall height 2 2.5 1\n" + add_demon +
        "wall n 11 p(wall.height)\n<Esc>Y");
    ASSERT_EQ(attr("wall", "n")->no_val(), 2);
    EXPECT_EQ(attr("wall", "n")->first_value[0].value.Int, -32768);
    EXPECT_EQ(attr("wall", "n")->first_value[1].value.Int, 32767);
    ASSERT_EQ(attr("wall", "s")->no_val(), 1);
    EXPECT_EQ(attr("wall", "s")->first_value[0].value.String, long_value);
    EXPECT_EQ(attr("wall", "height")->first_value[0].value.Double, 2.5);
    ASSERT_NE(attr("wall", "n")->ifadded, nullptr);
    EXPECT_EQ(attr("wall", "n")->ifadded->name, "p");
    EXPECT_EQ(dumps_.str().find("Error Code received from FMS"), std::string::npos);
}

// Add attribute passes any type code of 16 bits on as it is: a Float
// attribute, and types no value item offers.
TEST_F(FrameEditorTest, AddAttributeTakesEveryTypeCode) {
    const std::string add_attr = "<Home><Down><Down><Right><Enter>";
    const std::pair<const char *, int> lines[] = {{"wall f 1", orv::FMS_FLOAT}, {"wall q 4", 4},
                                                  {"wall m -1", -1}, {"wall big 32767", 32767}};
    std::string keys;
    for (const auto &[line, type] : lines)
        keys += add_attr + line + "\n";
    run(keys + "<Esc>Y");
    EXPECT_EQ(dumps_.str().find("Error Code received from FMS"), std::string::npos);
    for (const auto &[line, type] : lines) {
        SCOPED_TRACE(line);
        const std::string name = std::string(line).substr(5, std::string(line).find(' ', 5) - 5);
        ASSERT_NE(attr("wall", name.c_str()), nullptr);
        EXPECT_EQ(attr("wall", name.c_str())->type, type);
    }
}

} // namespace

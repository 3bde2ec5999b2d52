// The platform state's reset: the console closed, the temporary folder
// removed, the picture screen left and the video adapter at power-on.
#include "console.h"
#include "graphics.h"
#include "platform_state.h"
#include "tempdir.h"
#include "video.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

TEST(PlatformState, ResetGoesBackToTheStart) {
    std::istringstream keys("x");
    std::ostringstream screens;
    pc::pc_open_headless(keys, screens);
    pc::set_video_mode(7);
    pc::set_cursor_pos(10, 5);
    pc::put_cell(3, 3, {'A', 0x1F});
    pc::initgraph();
    std::string file = pc::temp_file_create();
    ASSERT_FALSE(file.empty());
    std::string folder = pc::temp_folder_path();
    unsigned changes = pc::video_mode_changes();

    pc::platform().reset();
    EXPECT_NE(screens.str().find("=== end ==="), std::string::npos); // the console was closed
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(pc::temp_folder_path(), "");
    EXPECT_FALSE(pc::in_graphics_mode());
    EXPECT_EQ(pc::video_mode(), 3);
    EXPECT_EQ(pc::cursor_x(), 0);
    EXPECT_EQ(pc::cursor_y(), 0);
    EXPECT_TRUE(pc::cursor_visible());
    EXPECT_EQ(pc::get_cell(3, 3).ch, ' ');
    EXPECT_GT(pc::video_mode_changes(), changes); // a display repaints
    EXPECT_FALSE(pc::pc_is_terminal());
}

} // namespace

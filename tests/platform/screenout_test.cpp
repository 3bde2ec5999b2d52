// Screens as text: the glyph table, the row cache, and the headless
// console on the process's own standard output, where it writes in large
// pieces and must still keep every screen and its order.
#include "command.h"
#include "console.h"
#include "cp437.h"
#include "screentext.h"
#include "tty.h"
#include "video.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

using namespace pc;

namespace {

TEST(GlyphTable, MatchesTheEncoderForEveryCode) {
    for (int c = 0; c < 256; ++c) {
        std::string want;
        append_utf8(want, cp437_to_unicode(static_cast<std::uint8_t>(c)));
        const utf8_glyph &g = cp437_utf8_glyphs[c];
        EXPECT_EQ(std::string(g.bytes, g.size), want) << c;
        EXPECT_EQ(cp437_utf8(static_cast<std::uint8_t>(c)), want) << c;
        for (int i = g.size; i < 4; ++i)
            EXPECT_EQ(g.bytes[i], 0) << c;
    }
}

// Each step changes the screen; the cache's text must be screen_text's.
TEST(ScreenTextCache, EqualsAFreshEncodingAfterEveryChange) {
    video_reset();
    struct step {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"first screen", [] { tty_write("first\r\nsecond \xC4\xDA\x01"); }},
        {"nothing changed", [] {}},
        {"one cell", [] { put_cell(3, 0, texel{'X', 0x07}); }},
        {"attribute only", [] { put_cell(0, 1, texel{get_cell(0, 1).ch, 0x1E}); }},
        {"scrolled up", [] { scroll_window(1, 0, 0, 79, 24, 0x07); }},
        {"scrolled down", [] { scroll_window(-1, 0, 0, 79, 24, 0x07); }},
        {"down twice", [] { scroll_window(-1, 0, 0, 79, 24, 0x07); scroll_window(-1, 0, 0, 79, 24, 0x07); }},
        {"last row", [] { put_cell(79, 24, texel{0xB3, 0x07}); }},
        {"code 0 and 255 at the end", [] { put_cell(10, 5, texel{'a', 7}); put_cell(11, 5, texel{0, 7});
                                           put_cell(12, 5, texel{0xFF, 7}); }},
        {"cleared", [] { clear_screen(); }},
        {"full rows", [] { for (int i = 0; i < screen_cells; ++i) vram()[i] = texel{static_cast<std::uint8_t>(i % 256), 7}; }},
        {"window scrolled", [] { scroll_window(1, 1, 1, 78, 23, 0x07); }},
    };
    screen_text_cache cache;
    for (const auto &s : steps) {
        s.change();
        std::string out = "kept|";
        cache.append(out, vram());
        EXPECT_EQ(out, "kept|" + screen_text(vram())) << s.what;
    }
}

int pick(int n) { return std::rand() % n; }

const std::string blank24(24, '\n');

// A window of a place and size, a distance and a direction picked, scrolled.
void random_scroll() {
    int top = pick(screen_rows), bottom = top + pick(screen_rows - top);
    int left = pick(4), right = screen_cols - 1 - pick(4);
    scroll_window(pick(7) - 3, left, top, right, bottom, static_cast<std::uint8_t>(pick(256)));
}

// One row copied onto another (so that rows of a screen share a text).
void random_row_copy() {
    int from = pick(screen_rows), to = pick(screen_rows);
    for (int x = 0; x < screen_cols; ++x)
        put_cell(x, to, get_cell(x, from));
}

// Many screens of scrolls of every distance and direction, rows copied
// onto others (so that rows of a screen share a text), rows of three-byte
// glyphs and single cells changed: every screen's text is a fresh encoding.
TEST(ScreenTextCache, EqualsAFreshEncodingOverManyScrollsAndCopies) {
    video_reset();
    std::srand(35);
    screen_text_cache cache;
    for (int step = 0; step < 3000; ++step) {
        switch (pick(5)) {
        case 0:
            random_scroll();
            break;
        case 1:
            random_row_copy();
            break;
        case 2: // a whole row of box-drawing glyphs
            for (int x = 0, y = pick(screen_rows); x < screen_cols; ++x)
                put_cell(x, y, texel{static_cast<std::uint8_t>(0xB0 + pick(48)), 0x07});
            break;
        default:
            put_cell(pick(screen_cols), pick(screen_rows),
                     texel{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(4))});
        }
        std::string out = "=== key ===\n";
        cache.append(out, vram());
        ASSERT_EQ(out, "=== key ===\n" + screen_text(vram())) << "step " << step;
    }
}

// The marks of the video services alone tell the cache which rows to
// look at: over many screens of writes of every kind, every text is a
// fresh encoding.
TEST(ScreenTextCache, MarkedRowsAloneGiveAFreshEncoding) {
    video_reset();
    std::srand(3535);
    screen_text_cache cache;
    screen_image kept = save_screen();
    for (int step = 0; step < 3000; ++step) {
        switch (pick(8)) {
        case 0:
            random_scroll();
            break;
        case 1:
            random_row_copy();
            break;
        case 2:
            set_cursor_pos(pick(screen_cols), pick(screen_rows));
            tty_write(pick(2) ? "text\r\nmore " : "\xC4\xDA\xB3 x\n");
            break;
        case 3:
            if (pick(4) == 0)
                kept = save_screen();
            else if (pick(8) == 0)
                restore_screen(kept);
            break;
        case 4: // rewritten as it was: marked, unchanged
            put_cell(0, pick(screen_rows), get_cell(0, 0));
            break;
        case 5: // a writer of its own that marks its row
            for (int x = 0, y = pick(screen_rows); x < screen_cols; ++x) {
                unmarked_vram()[y * screen_cols + x] = texel{static_cast<std::uint8_t>(0xB0 + pick(48)), 0x07};
                mark_rows(row_bit(y));
            }
            break;
        case 6:
            if (pick(20) == 0)
                clear_screen();
            break;
        default:
            put_cell(pick(screen_cols), pick(screen_rows),
                     texel{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(4))});
        }
        if (pick(3) == 0)
            continue; // several changes before the next screen
        std::string out = "=== key ===\n";
        cache.append(out, vram_cells(), take_changed_rows());
        ASSERT_EQ(out, "=== key ===\n" + screen_text(vram_cells())) << "step " << step;
    }
}

// The buffer the console writes from: screens among lines of its own,
// taken out in pieces of every size (so that the kept text moves to the
// front again and again, the previous screen's rows with it): what comes
// out is every text added, whole and in order.
TEST(ScreenTextCache, TakenOutInPiecesTheTextIsAllThatWasAdded) {
    video_reset();
    std::srand(4242);
    screen_text_cache cache(4 * screen_text_cache::screen_room);
    std::string want, got;
    auto take = [&](size_t n) {
        n = std::min(n, cache.size());
        got.append(cache.data(), n);
        cache.take_out(n);
    };
    for (int step = 0; step < 3000; ++step) {
        switch (pick(4)) {
        case 0:
            random_scroll();
            break;
        case 1:
            random_row_copy();
            break;
        default:
            put_cell(pick(screen_cols), pick(screen_rows),
                     texel{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(4))});
        }
        std::string line = "=== " + std::to_string(step) + " ===\n";
        if (!cache.fits(line.size() + screen_text_cache::screen_room))
            take(cache.size());
        cache.add(line.data(), line.size());
        cache.add_screen(vram_cells(), take_changed_rows());
        want += line + screen_text(vram_cells());
        size_t checked = got.size();
        take(pick(3) == 0 ? 0 : static_cast<size_t>(pick(4000)));
        ASSERT_EQ(got.substr(checked), want.substr(checked, got.size() - checked)) << "step " << step;
    }
    take(cache.size());
    EXPECT_TRUE(got == want);
}

// Text longer than the room asked for: the buffer grows, nothing is lost.
TEST(ScreenTextCache, TextLongerThanTheRoomStillFits) {
    video_reset();
    tty_write("row");
    screen_text_cache cache(100);
    const std::string note(3 * screen_text_cache::screen_room, 'n');
    cache.add_screen(vram_cells());
    cache.add(note.data(), note.size());
    tty_write(" more");
    cache.add_screen(vram_cells(), take_changed_rows());
    EXPECT_EQ(std::string(cache.data(), cache.size()),
              "row\n" + blank24 + note + "row more\n" + blank24);
}

// Every code in every column, among runs of ASCII of every length and
// trailing blanks (codes 32, 0 and 255), is its own glyph.
TEST(ScreenText, EveryCellIsItsGlyph) {
    std::srand(437);
    const std::uint8_t blanks[] = {' ', 0, 0xFF};
    for (int trial = 0; trial < 2000; ++trial) {
        texel row[screen_cols];
        for (int x = 0; x < screen_cols;) {
            int run = 1 + pick(24);
            bool ascii = pick(3) != 0;
            for (; run > 0 && x < screen_cols; --run, ++x)
                row[x] = texel{static_cast<std::uint8_t>(ascii ? 32 + pick(95) : pick(256)),
                               static_cast<std::uint8_t>(pick(256))};
        }
        for (int x = screen_cols - pick(20); x < screen_cols; ++x)
            row[x].ch = blanks[pick(3)];
        int end = screen_cols;
        while (end > 0 && (row[end - 1].ch == ' ' || row[end - 1].ch == 0 || row[end - 1].ch == 0xFF))
            --end;
        std::string want;
        for (int x = 0; x < end; ++x)
            want += cp437_utf8(row[x].ch);
        screen_image screen{};
        int y = pick(screen_rows); // the last row too: nothing is read past the screen
        std::copy(row, row + screen_cols, screen.begin() + y * screen_cols);
        ASSERT_EQ(screen_line(screen.data(), y), want) << "trial " << trial;
    }
}

// Runs body in a child whose standard input is the pipe `keys` (or the
// file of that text when from_file) and whose standard output and error
// are one pipe; feed(read_so_far) returns what to type next once the
// output holds it. Returns the output and the wait status.
struct child_result {
    std::string out;
    int status;
};

child_result run_child(const std::function<void()> &body, bool from_file, const std::string &file_keys,
                       const std::function<std::string(const std::string &)> &feed) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    char path[] = "/tmp/screenoutXXXXXX";
    int fd = -1;
    if (from_file) {
        fd = mkstemp(path);
        EXPECT_EQ(write(fd, file_keys.data(), file_keys.size()), static_cast<ssize_t>(file_keys.size()));
        lseek(fd, 0, SEEK_SET);
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(from_file ? fd : in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        ::close(in[1]);
        ::close(out[0]);
        body();
        _exit(0);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (from_file) {
        ::close(fd);
        unlink(path);
        ::close(in[1]);
    }
    std::string got;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            break; // stuck: the test fails on the text
        char buf[4096];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
        if (!from_file && in[1] >= 0) {
            std::string type = feed(got);
            if (type == "<close>") {
                ::close(in[1]);
                in[1] = -1;
            } else if (!type.empty()) {
                EXPECT_EQ(write(in[1], type.data(), type.size()), static_cast<ssize_t>(type.size()));
            }
        }
    }
    if (in[1] >= 0)
        ::close(in[1]);
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {got, status};
}

// The console of pc_open, as orvante opens it, ending as orvante's main does.
void console_program(const std::function<void()> &work) {
    int status = 0;
    try {
        video_reset();
        pc_open();
        work();
    } catch (const exit_request &e) {
        status = e.status;
    }
    pc_close();
    _exit(status);
}

// A driver that types each key only after it saw the screen before it:
// the screens reach a pipe before the program waits for input, and the
// script's end message comes after the last key screen, before the end.
TEST(HeadlessStdout, ADriverSeesEachScreenBeforeItTypes) {
    auto r = run_child(
        [] {
            console_program([] {
                tty_write("one");
                read_key();
                tty_write(" two");
                read_key();
                read_key();
            });
        },
        false, "", [](const std::string &got) -> std::string {
            if (got.find("=== key 3 ===") != std::string::npos)
                return "<close>";
            if (got.find("=== key 2 ===") != std::string::npos)
                return "b";
            if (got.find("=== key 1 ===") != std::string::npos && got.find("=== key 2") == std::string::npos)
                return got.size() >= 14 + 4 + 24 ? "a" : "";
            return "";
        });
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1);
    EXPECT_EQ(r.out, "=== key 1 ===\none\n" + blank24 + "=== key 2 ===\none two\n" + blank24 +
                         "=== key 3 ===\none two\n" + blank24 +
                         "key script ended while a key was awaited (key 3)\n=== end ===\none two\n" + blank24);
}

// With the script in a file nothing waits, so the screens stay buffered;
// the ways out that skip the close still write them.
TEST(HeadlessStdout, BufferedScreensSurviveEveryWayOut) {
    struct {
        const char *what;
        void (*end)();
        bool signalled;
        const char *after; // what the way out prints itself
    } cases[] = {
        {"exit", [] { std::exit(3); }, false, ""},
        {"terminate", [] { std::terminate(); }, true, "terminate called without an active exception\n"},
        {"abort", [] { std::abort(); }, true, ""},
        {"SIGTERM", [] { raise(SIGTERM); }, true, ""},
    };
    for (const auto &c : cases) {
        auto end = c.end;
        auto r = run_child(
            [end] {
                video_reset();
                pc_open();
                tty_write("kept");
                read_key();
                note("picture 1 x 1");
                end();
            },
            true, "k", nullptr);
        EXPECT_EQ(r.out, "=== key 1 ===\nkept\n" + blank24 + "=== picture 1 x 1 ===\n" + c.after) << c.what;
        EXPECT_EQ(WIFSIGNALED(r.status), c.signalled) << c.what;
    }
}

// A child program writes to the same output: the screens made before it
// ran come first, though the script in a file lets them be buffered.
TEST(HeadlessStdout, AChildProgramWritesAfterTheScreensBeforeIt) {
    auto r = run_child(
        [] {
            console_program([] {
                tty_write("before");
                read_key();
                run_command("echo child");
                tty_write(" after");
                read_key();
            });
        },
        true, "ab", nullptr);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
    EXPECT_EQ(r.out, "=== key 1 ===\nbefore\n" + blank24 + "child\n=== key 2 ===\nbefore after\n" + blank24 +
                         "=== end ===\nbefore after\n" + blank24);
}

// A temporary file holding `text`, read from its start; its path in path.
int temp_file(char *path, const std::string &text) {
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// All a file holds, read from its start.
std::string file_text(int fd) {
    std::string got;
    lseek(fd, 0, SEEK_SET);
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    return got;
}

// Screens to a file past several of its blocks, then a fatal signal: the
// clean-up writes what the block writes left, so the file holds every
// screen once, in order.
TEST(HeadlessStdout, AFatalSignalAfterBlockWritesLeavesEveryScreenOnce) {
    char path[] = "/tmp/screensigXXXXXX", kpath[] = "/tmp/screensigkeysXXXXXX";
    constexpr int screens = 200;
    int fd = temp_file(path, ""), kfd = temp_file(kpath, std::string(screens, 'k'));
    auto draw = [](int i) { // rows of glyphs, so that blocks fill, and a line scrolled in
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < screen_cols; ++x)
                put_cell(x, y, texel{static_cast<std::uint8_t>((x + y + i) % 5 ? 0xCD : 'a' + i % 26), 0x07});
        set_cursor_pos(0, 24);
        tty_write(("line " + std::to_string(i) + " \xC4\xC4\xC4 " + std::string(i % 50, 'x') + "\r\n").c_str());
    };
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(kfd, 0);
        dup2(fd, 1);
        video_reset();
        pc_open();
        for (int i = 0; i < screens; ++i) {
            draw(i);
            read_key();
        }
        raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    std::string want;
    video_reset();
    for (int i = 0; i < screens; ++i) {
        draw(i);
        want += "=== key " + std::to_string(i + 1) + " ===\n" + screen_text(vram_cells());
    }
    std::string got = file_text(fd);
    ::close(fd);
    ::close(kfd);
    unlink(path);
    unlink(kpath);
    EXPECT_GT(got.size(), 2u << 18);
    EXPECT_TRUE(got == want) << got.size() << " bytes against " << want.size();
}

// Screens to a file that holds text already go out in pieces ending at
// the file's block ends; the file holds its text, then every screen whole
// and in order, past several blocks.
TEST(HeadlessStdout, AFileGetsEveryScreenAcrossItsBlocks) {
    char path[] = "/tmp/screenfileXXXXXX", kpath[] = "/tmp/screenkeysXXXXXX";
    const std::string before(1000, 'b');
    int fd = temp_file(path, before);
    lseek(fd, 0, SEEK_END);
    constexpr int screens = 300; // about 4.7 KB each: past five blocks of 256 KB
    auto draw = [](int i) {
        for (int y = 0; y < screen_rows; ++y)
            for (int x = 0; x < screen_cols; ++x)
                put_cell(x, y, texel{static_cast<std::uint8_t>((x + y + i) % 3 ? 0xC4 : 'a' + i % 26), 0x07});
    };
    int kfd = temp_file(kpath, std::string(screens, 'k'));
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(kfd, 0);
        dup2(fd, 1);
        console_program([&] {
            for (int i = 0; i < screens; ++i) {
                draw(i);
                read_key();
            }
        });
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string want = before;
    video_reset();
    for (int i = 0; i < screens; ++i) {
        draw(i);
        want += "=== key " + std::to_string(i + 1) + " ===\n" + screen_text(vram_cells());
    }
    want += "=== end ===\n" + screen_text(vram_cells());
    std::string got = file_text(fd);
    ::close(fd);
    ::close(kfd);
    unlink(path);
    unlink(kpath);
    EXPECT_GT(got.size(), 5u << 18);
    EXPECT_TRUE(got == want) << got.size() << " bytes against " << want.size();
}

} // namespace

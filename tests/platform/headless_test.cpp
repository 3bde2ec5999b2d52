// The headless console: key script, screens written as text, its end.
#include "console.h"
#include "keycodes.h"
#include "keyscript.h"
#include "tty.h"
#include "video.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pc;

namespace {

// Reads all keys of a script; the last entry is the end or an error.
std::vector<int> script_keys(const std::string &text, std::string *error = nullptr) {
    std::istringstream in(text);
    key_script ks(in);
    std::vector<int> keys;
    for (;;) {
        auto it = ks.next();
        if (it.kind != key_script::item::key) {
            if (error)
                *error = it.message;
            return keys;
        }
        keys.push_back(it.code);
    }
}

TEST(KeyScript, BytesLineEndsAndNames) {
    EXPECT_EQ(script_keys("ab\n"), (std::vector<int>{'a', 'b', 13}));
    EXPECT_EQ(script_keys("a\r\nb\rc"), (std::vector<int>{'a', 13, 'b', 13, 'c'}));
    EXPECT_EQ(script_keys("<F9><Esc><C-F2><A-x><Up><lt>x>"),
              (std::vector<int>{323, 27, 351, 301, 328, '<', 'x', '>'}));
    EXPECT_EQ(script_keys(""), std::vector<int>{});
}

TEST(KeyScript, BadNamesAreClearErrors) {
    struct {
        const char *script;
        const char *message;
    } cases[] = {
        {"a<Foo>b", "key script: unknown key name <Foo>"},
        {"a<b", "key script: '<' without a key name and '>' (write <lt> for '<')"},
        {"a<b\n>", "key script: '<' without a key name and '>' (write <lt> for '<')"},
        {"<<F9>", "key script: '<' without a key name and '>' (write <lt> for '<')"},
        {"<abcdefghijklmnopqrstuvwxyz>", "key script: '<' without a key name and '>' (write <lt> for '<')"},
        {"<>", "key script: unknown key name <>"},
    };
    for (const auto &c : cases) {
        std::string err;
        script_keys(c.script, &err);
        EXPECT_EQ(err, c.message) << c.script;
    }
}

// A stream buffer that hands out its text a byte at a time, as a pipe
// may: a line end "\r\n" split between two reads is still one Enter.
class trickle : public std::streambuf {
public:
    explicit trickle(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override {
        if (at_ >= text_.size())
            return traits_type::eof();
        setg(&text_[at_], &text_[at_], &text_[at_] + 1);
        ++at_;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    size_t at_ = 0;
};

TEST(KeyScript, ReadFromTheStreamBufferAByteAtATime) {
    trickle buf("a\r\nb\r<F9>\n");
    std::istream in(&buf);
    key_script ks(in);
    std::vector<int> keys;
    for (auto it = ks.next(); it.kind == key_script::item::key; it = ks.next())
        keys.push_back(it.code);
    EXPECT_EQ(keys, (std::vector<int>{'a', 13, 'b', 13, 323, 13}));
    std::istream none(nullptr); // a stream without a buffer: the script's end
    key_script empty(none);
    EXPECT_EQ(empty.next().kind, key_script::item::end);
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override { video_reset(); }
    void TearDown() override { pc_close(); }
    // Opens the headless console on a script; the streams outlive it.
    void open(const std::string &script) {
        in.str(script);
        pc_open_headless(in, out);
    }
    std::istringstream in;
    std::ostringstream out;
};

TEST_F(Headless, ScreenBeforeEveryKeyWaitAndAtTheEnd) {
    open("x<F10>");
    tty_write("hello");
    EXPECT_EQ(read_key(), 'x');
    tty_write(" world");
    EXPECT_EQ(read_key(), 324);
    pc_close();
    std::string blank24(24, '\n');
    EXPECT_EQ(out.str(), "=== key 1 ===\nhello\n" + blank24 + "=== key 2 ===\nhello world\n" + blank24 +
                             "=== end ===\nhello world\n" + blank24);
}

TEST_F(Headless, LookingAndDiscardingDoNotTakeKeys) {
    open("ab");
    int k = 0;
    EXPECT_TRUE(key_waiting(&k));
    EXPECT_EQ(k, 'a');
    discard_keys();
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), 'b');
    EXPECT_FALSE(key_waiting(&k));
}

TEST_F(Headless, EndOfScriptWhileWaitingEndsWithStatus1) {
    open("a");
    EXPECT_EQ(read_key(), 'a');
    testing::internal::CaptureStderr();
    try {
        read_key();
        ADD_FAILURE() << "no end";
    } catch (const exit_request &e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "key script ended while a key was awaited (key 2)\n");
}

TEST_F(Headless, UnknownNameEndsWithStatus1) {
    open("<Bogus>");
    testing::internal::CaptureStderr();
    try {
        read_key();
        ADD_FAILURE() << "no end";
    } catch (const exit_request &e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "key script: unknown key name <Bogus>\n");
}

TEST_F(Headless, ReadingWithoutAConsoleEnds) {
    testing::internal::CaptureStderr();
    EXPECT_THROW(read_key(), exit_request);
    testing::internal::GetCapturedStderr();
}

} // namespace

// The RFMS file: goldens written byte for byte and read back to the same
// bytes, the reader's rules, a wrong magic, truncation at every byte and
// random mutations.
#include <gtest/gtest.h>

#include <random>

#include "fms.h"
#include "fms_demons.h"
#include "fms_file.h"
#include "fmslow.h"
#include "frames_support.h"

using namespace orv;
using framestest::dump_text;
using framestest::frame_names;
using framestest::load_text;
using framestest::read_file;
using framestest::values_of;

namespace {

const std::string golden_dir = GOLDEN_DIR;

class RfmsFile : public framestest::frames_test {};

// Every value type, every demon slot, texts that need quoting.
void build_all_types() {
    fms_add_attr("wall", "count", FMS_INTEGER);
    for (std::int16_t v : {3, 1, 2})
        fms_insert_val("wall", "count", fms_int_value(v), 9);
    fms_insert_val("wall", "count", fms_int_value(-32768), 9);
    fms_add_attr("wall", "ratio", FMS_FLOAT);
    fms_add_attr("wall", "height", FMS_DOUBLE);
    fms_insert_val("wall", "height", fms_double_value(2.5), 1);
    fms_insert_val("wall", "height", fms_double_value(-0.0000001), 2);
    fms_insert_val("wall", "height", fms_double_value(1234567.125), 3);
    fms_add_attr("wall", "label", FMS_STRING);
    for (const char *s : {"brick", "two words", "", "\"quoted\"", "back\\slash", "tab\there", "a\"b"})
        fms_insert_val("wall", "label", fms_string_value(s), 99);
    fms_add_demon("wall", "label", IF_ADDED, "note(a,b)");
    fms_add_demon("wall", "label", IF_DELETED, "gone( 7,x y)");
    fms_add_demon("wall", "label", IF_NEEDED, "f()");
    fms_add_attr("wall", "odd", 7);
    fms_create_frame("empty frame");
}

TEST_F(RfmsFile, AnEmptyListIsMagicAndZero) {
    EXPECT_EQ(dump_text(), read_file(golden_dir + "/empty.fbs"));
    EXPECT_EQ(load_text(read_file(golden_dir + "/empty.fbs")), 1);
    EXPECT_EQ(frame_names(), std::vector<std::string>{});
}

TEST_F(RfmsFile, EveryValueTypeRoundTripsByteForByte) {
    build_all_types();
    const std::string golden = read_file(golden_dir + "/all_types.fbs");
    EXPECT_EQ(dump_text(), golden);
    fms_start(fms_policy::orvante);
    ASSERT_EQ(load_text(golden), 1);
    EXPECT_EQ(dump_text(), golden);
    EXPECT_EQ(values_of("wall", "count"), (std::vector<std::string>{"3", "1", "2", "-32768"}));
    EXPECT_EQ(values_of("wall", "label"), (std::vector<std::string>{"brick", "two words", "", "\"quoted\"",
                                                                   "back\\slash", "tab\there", "a\"b"}));
    FMS_ATTR *label = fmslow_chk_attr_exists(fmslow_chk_frame_exists("wall"), "label");
    EXPECT_EQ(label->ifadded->first_arg, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(label->ifdeleted->first_arg, (std::vector<std::string>{" 7", "x y"}));
    EXPECT_EQ(label->ifneeded->type, IF_NEEDED);
}

TEST_F(RfmsFile, TheReaderTakesTokensAndTheRulesOfTheFormat) {
    int calls = 0;
    static int *counter;
    counter = &calls;
    static const FMS_userfn table[] = {{"count", [] { return ++*counter; }}, {"END_MARKER", nullptr}};
    fms_state.userfn_table = table;
    fms_create_frame("wall");
    // One line, indented like the truss program's file; single-word texts
    // with '"' or '\' inside read as they stand; a demon in the IF_ADDED
    // slot written with type 12; Float values read and dropped.
    const std::string text = "RFMS\n 1 wall 1 h 2 1 count 12 0 0 0 1 1.5 0 1 s 3 0 0 0 1 a\"b 1 x\\y 0"
                             " 1 f 1 0 0 0 1 2.25 1 -1e3 0 1 n 9 0 0 0 1 1 0 0 0\n";
    EXPECT_EQ(load_text(text), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(frame_names(), (std::vector<std::string>{"wall", "wall"}));
    fms_value_buffer v;
    EXPECT_EQ(fms_get_val("wall", "h", 1, v), -1); // the first wall is the one found
    EXPECT_EQ(framestest::rec.reads, 0);
    FMS_FRAME *second = &*std::next(fms_state.working.begin());
    FMS_ATTR *h = fmslow_chk_attr_exists(second, "h");
    EXPECT_EQ(h->ifadded->type, IF_ADDED);
    EXPECT_EQ(h->first_value.front().value.Double, 1.5);
    FMS_ATTR *s = fmslow_chk_attr_exists(second, "s");
    EXPECT_EQ(s->first_value[0].value.String, "a\"b");
    EXPECT_EQ(s->first_value[1].value.String, "x\\y");
    EXPECT_EQ(fmslow_chk_attr_exists(second, "f")->no_val(), 0);
    EXPECT_EQ(fmslow_chk_attr_exists(second, "n")->no_val(), 0);
    EXPECT_EQ(fmslow_chk_attr_exists(second, "n")->type, 9);
}

TEST_F(RfmsFile, AWrongMagicReadsNothing) {
    fms_create_frame("kept");
    for (const char *text : {"", "RFM", "RFM\nS 0\n", "rfms\n0\n", "XRFMS\n0\n", "RFMX\n1\nw\n0\n0\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(load_text(text), -1);
        EXPECT_EQ(frame_names(), std::vector<std::string>{"kept"});
    }
    EXPECT_EQ(load_text("RFMS"), -1); // the magic but no list
}

// The Integer attribute a.x holding 5, then `token` as its next value.
std::string after_five(const std::string &token) {
    return "RFMS\n1\na\n1\nx\n0\n0\n0\n0\n1\n5\n1\n" + token + "\n0\n0\n0\n";
}

// The String attribute a.x holding "ok", then `token` as its next value.
std::string after_ok(const std::string &token) {
    return "RFMS\n1\na\n1\nx\n3\n0\n0\n0\n1\nok\n1\n" + token + "\n0\n0\n0\n";
}

TEST_F(RfmsFile, ATokenThatDoesNotFitStopsTheReader) {
    const std::string long_text(100, 'L');
    const struct {
        std::string text;
        std::vector<std::string> kept; // the values of a.x after the stop
        std::vector<std::string> frames;
    } cases[] = {
        {after_five("five"), {"5"}, {"a"}},
        {"RFMS\n1\na\n1\nx\n2\n0\n0\n0\n1\n2.5x\n0\n0\n0\n", {}, {"a"}},
        {"RFMS\n1\na\n1\nx\n0\n0\n0\n0\none\n", {}, {"a"}},
        {"RFMS\n1\na\n1\nx\n3\n0\n0\n0\n1\n\"open and never closed\n", {}, {"a"}},
        {"RFMS\n1\na\n1\nx\n3\n0\n0\n0\n1\n\"closed\"late\n0\n0\n0\n", {}, {"a"}},
        // Integers outside 16 bits are not cut to fit.
        {after_five("32768"), {"5"}, {"a"}},
        {after_five("-32769"), {"5"}, {"a"}},
        {after_five("70000"), {"5"}, {"a"}},
        {after_five("-40000"), {"5"}, {"a"}},
        {after_five("99999999999999999999"), {"5"}, {"a"}},
        // Texts of more than 99 characters, bare or quoted.
        {after_ok(long_text), {"ok"}, {"a"}},
        {after_ok("\"" + long_text + "\""), {"ok"}, {"a"}},
        {"RFMS\n1\n" + long_text + "\n0\n0\n", {"<none>"}, {}},
        {"RFMS\n1\na\n1\n" + long_text + "\n0\n0\n0\n0\n0\n0\n0\n", {"<none>"}, {"a"}},
        {"RFMS\n1\na\n1\nx\n3\n1\n" + long_text + "\n11\n0\n0\n0\n0\n0\n0\n", {}, {"a"}},
        {"RFMS\n1\na\n1\nx\n3\n1\nnote\n11\n1\n" + long_text + "\n0\n0\n0\n0\n0\n0\n", {}, {"a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        fms_start(fms_policy::orvante);
        EXPECT_EQ(load_text(c.text), -1);
        EXPECT_EQ(values_of("a", "x"), c.kept);
        EXPECT_EQ(frame_names(), c.frames);
        FMS_FRAME *a = fmslow_chk_frame_exists("a");
        FMS_ATTR *x = a ? fmslow_chk_attr_exists(a, "x") : nullptr;
        if (x) {
            EXPECT_EQ(x->ifadded, nullptr); // a demon cut short is not attached
        }
    }
}

TEST_F(RfmsFile, TokensAtTheirLimitsRead) {
    const std::string text99(99, 'T');
    for (const auto &[text, values] :
         {std::pair{after_five("32767"), std::vector<std::string>{"5", "32767"}},
          std::pair{after_five("-32768"), std::vector<std::string>{"5", "-32768"}},
          std::pair{after_ok(text99), std::vector<std::string>{"ok", text99}},
          std::pair{after_ok("\"" + text99 + "\""), std::vector<std::string>{"ok", text99}}}) {
        SCOPED_TRACE(text);
        fms_start(fms_policy::orvante);
        EXPECT_EQ(load_text(text), 1);
        EXPECT_EQ(values_of("a", "x"), values);
    }
    fms_start(fms_policy::orvante);
    EXPECT_EQ(load_text("RFMS\n1\n" + text99 + "\n1\n" + text99 + "\n0\n1\n" + text99 + "\n11\n1\n" +
                        text99 + "\n0\n0\n0\n0\n0\n0\n"),
              1);
    FMS_ATTR *attr = fmslow_chk_attr_exists(fmslow_chk_frame_exists(text99), text99);
    ASSERT_NE(attr, nullptr);
    ASSERT_NE(attr->ifadded, nullptr);
    EXPECT_EQ(attr->ifadded->name, text99);
    EXPECT_EQ(attr->ifadded->first_arg, std::vector<std::string>{text99});
}

TEST_F(RfmsFile, ATruncatedFileAnswersMinusOneAtEveryByte) {
    const std::string golden = read_file(golden_dir + "/all_types.fbs");
    ASSERT_GT(golden.size(), 100u);
    for (std::size_t n = 0; n + 2 < golden.size(); ++n) {
        fms_start(fms_policy::orvante);
        ASSERT_EQ(load_text(golden.substr(0, n)), -1) << "cut at " << n;
        ASSERT_LE(fms_state.working.size(), 2u);
    }
    fms_start(fms_policy::orvante);
    EXPECT_EQ(load_text(golden.substr(0, golden.size() - 1)), 1); // only the last line end is missing
}

TEST_F(RfmsFile, MutatedFilesNeverCrash) {
    const std::string golden = read_file(golden_dir + "/all_types.fbs");
    const std::string alphabet = "0123456789 \n\"\\-.RFMSab";
    std::mt19937 rng(20261226);
    for (int round = 0; round < 3000; ++round) {
        std::string text = golden;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
            default: text.erase(at, 1 + rng() % 8); break;
            }
        }
        fms_start(fms_policy::orvante);
        int r = load_text(text);
        ASSERT_TRUE(r == 1 || r == -1) << text;
        std::string again = dump_text(); // whatever was read can be written
        EXPECT_EQ(again.rfind("RFMS\n", 0), 0u);
    }
}

} // namespace

namespace {

TEST_F(RfmsFile, OneDemonElementWritesAndReads) {
    auto demon = fmslow_construct_demon("note(a,b)");
    demon->type = IF_ADDED;
    char *buf = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&buf, &size);
    fmslow_dump_demon(out, demon.get());
    fmslow_dump_demon(out, nullptr);
    std::fclose(out);
    std::string text(buf, size);
    std::free(buf);
    EXPECT_EQ(text, "1\nnote\n11\n1\na\n1\nb\n0\n0\n");

    FMS_ATTR attr;
    std::string element = text.substr(2); // after the flag 1
    std::FILE *in = fmemopen(element.data(), element.size(), "r");
    EXPECT_TRUE(fmslow_load_demon(in, &attr, IF_DELETED));
    std::fclose(in);
    ASSERT_NE(attr.ifdeleted, nullptr);
    EXPECT_EQ(attr.ifdeleted->type, IF_DELETED);
    EXPECT_EQ(attr.ifdeleted->first_arg, (std::vector<std::string>{"a", "b"}));
    std::string cut = "note\n11\n1\n";
    in = fmemopen(cut.data(), cut.size(), "r");
    EXPECT_FALSE(fmslow_load_demon(in, &attr, IF_ADDED));
    std::fclose(in);
    EXPECT_EQ(attr.ifadded, nullptr);
}

} // namespace

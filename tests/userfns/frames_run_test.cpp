// Frame statements and CALL in rule bases compiled by vlx, linked by
// vlxlink and run by "orvante -r" in a scratch folder: what the rules write
// to "out", the frame base file they save against its golden, the file
// loaded again in a second run, and the fatal ends with their messages.
#include "runprog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string &name) { return read_file(fs::path(FIXTURE_DIR) / name); }
std::string golden(const std::string &name) { return read_file(fs::path(GOLDEN_DIR) / name); }

// Compiles `source` as `base`.rl in dir, links it and runs it in run mode
// on `keys`, by default to the end of the session (Exit Session).
run_result run_base(const scratch_dir &dir, const std::string &base, const std::string &source,
                    const std::string &keys = " 4\n") {
    dir.write(base + ".rl", source);
    auto c = run_program({VLX_PATH, base}, dir.path());
    EXPECT_EQ(c.status, 0) << c.out;
    auto l = run_program({VLXLINK_PATH, base}, dir.path());
    EXPECT_EQ(l.status, 0) << l.err;
    return run_program({ORVANTE_PATH, "-r"}, dir.path(), keys);
}

// The text of the last screen, trailing blank rows dropped.
std::string end_screen(const std::string &out) {
    std::size_t at = out.rfind("=== end ===\n");
    if (at == std::string::npos)
        return "";
    std::string s = out.substr(at + 12);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// A rule base of one rule whose THEN part is `statements`, one per line,
// over a few variables of every type.
std::string one_rule(const std::vector<std::string> &statements) {
    std::string s = "TITLE ONE STEP\nCONFIDENCE OFF\nCHAINMODE FORWARD\n"
                    "INTEGER N\nDOUBLE X\nSTRING NODE, TEXT\nBOOLEAN DONE\nGOAL DONE\n"
                    "RULE R\nIF FCREATE_FRAME t\nTHEN ";
    for (const auto &st : statements)
        s += st + "\nAND ";
    return s + "DONE\nEND\n";
}

TEST(FrameRun, RulesBuildReadTestAndSaveAFrameBase) {
    scratch_dir dir;
    auto r = run_base(dir, "house", fixture("house.rl"));
    EXPECT_EQ(r.status, 1); // orvante ends every run with status 1
    EXPECT_EQ(r.err, "");
    // count 4, 6, 8 less position 2; doors 2 modified to 3; colour red
    // deleted by value; then the existence tests E1 to E8.
    EXPECT_EQ(dir.read("out"), "8\n3\n2.500000\n1\n0\n1\n0\n1\n0\n1\n0\nwhite\nnorth face\n");
    // Names are processed from the last one written: roof before wall, and
    // in wall doors before count.
    EXPECT_EQ(dir.read("house"), golden("house"));
}

TEST(FrameRun, ASavedBaseLoadsInASecondRun) {
    const std::string saved = golden("house");
    const std::string cut_before_side = saved.substr(0, saved.find("side\n"));
    struct {
        const char *what;
        const std::string *file; // null: no file
        const char *out;         // null: the run ends with `screen`
        const char *screen;
    } cases[] = {
        {"the saved base", &saved, "1\n1\n1\n8\nnorth face\n", nullptr},
        {"a file cut short keeps what was read", &cut_before_side, "1\n1\n1\n8\nnone\n", nullptr},
        {"a file without the magic gives an empty base", nullptr, "0\n0\n0\n0\nnone\n", nullptr},
        {"no file", nullptr, nullptr, "FLOAD_FBASE: cannot open the frame base file [house]"},
    };
    const std::string no_magic = "FRMS\n1\nwall\n0\n";
    cases[2].file = &no_magic;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        if (c.file != nullptr)
            dir.write("house", *c.file);
        auto r = run_base(dir, "rooms", fixture("rooms.rl"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        if (c.out != nullptr)
            EXPECT_EQ(dir.read("out"), c.out);
        else
            EXPECT_EQ(end_screen(r.out), c.screen);
    }
}

// A double as "%lf" prints it, cut to 99 characters.
std::string printed_cut(double d) {
    char text[400];
    std::snprintf(text, sizeof text, "%lf", d);
    return std::string(text).substr(0, 99);
}

TEST(FrameRun, ValuesAreConvertedToTheAttributesType) {
    struct {
        const char *type;  // FADD_ATTR's type word
        const char *value; // the rule operand
        std::string read;  // "out" after the value is read back
    } cases[] = {
        {"FINTEGER", "2.7", "2\n"},
        {"FINTEGER", "-2.7", "-2\n"},
        {"FINTEGER", "40000.0", "-25536\n"}, // cut to 16 bits
        {"FINTEGER", "5", "5\n"},
        {"FDOUBLE", "5", "5.000000\n"},
        {"FDOUBLE", "2.5", "2.500000\n"},
        {"FSTRING", "5", "5\n"},
        {"FSTRING", "2.5", "2.500000\n"},
        {"FSTRING", "-0.125", "-0.125000\n"},
        {"FSTRING", "dark red", "dark red\n"},
        // A number of 309 digits is cut to the 99 characters of the value buffer.
        {"FSTRING", "1.0e308", printed_cut(1.0e308) + "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        bool text = std::string(c.type) == "FSTRING";
        scratch_dir dir;
        std::string read = text ? "TEXT IS FRAME(t, a, 1)\nAND WRITE out STRING: TEXT"
                                : std::string(c.type) == "FINTEGER" ? "N = FRAME(t, a, 1)\nAND WRITE out NUMERIC: N"
                                                                    : "X = FRAME(t, a, 1)\nAND WRITE out NUMERIC: X";
        auto r = run_base(dir, "conv",
                          one_rule({std::string("FADD_ATTR t, ") + c.type + ", a",
                                    std::string("FINSERT_VAL t, a, 1, ") + c.value, read}));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(dir.read("out"), c.read);
    }
}

TEST(FrameRun, FatalEndsNameTheStatementFrameAndAttribute) {
    struct {
        std::vector<std::string> statements;
        const char *screen;
        const char *folder = nullptr; // a folder made first, in the way of a file
    } cases[] = {
        {{"FADD_ATTR t, FDOUBLE, d", "FINSERT_VAL t, d, 1, abc"},
         "FINSERT_VAL: a text cannot be stored in the Double attribute [t -> d]"},
        {{"FADD_ATTR t, FINTEGER, i", "FINSERT_VAL t, i, 1, 3", "FMOD_POS t, i, 1, abc"},
         "FMOD_POS: a text cannot be stored in the Integer attribute [t -> i]"},
        {{"FADD_ATTR t, FINTEGER, i", "N = FRAME(t, height, 1)"},
         "Requested frame value [t -> height] does not exist!\nError in Knowledge Base"},
        {{"N = FRAME(wall, height, 1)"}, "Requested frame value [wall -> height] does not exist!\nError in Knowledge Base"},
        {{"FCREATE_FBASE b", "FCREATE_FBASE c, b"}, "FCREATE_FBASE: the frame base [b] exists already"},
        {{"FCREATE_FBASE b", "FDEL_FBASE c, b"}, "FDEL_FBASE: there is no frame base [c]"},
        {{"FDEL_FRAME t, u"}, "FDEL_FRAME: there is no frame [u]"},
        {{"FADD_ATTR t, FINTEGER, i", "FDEL_ATTR t, i, j"}, "FDEL_ATTR: there is no attribute [t -> j]"},
        {{"FSAVE_FBASE b"}, "FSAVE_FBASE: cannot save the frame base [b]"},
        {{"FCREATE_FBASE b", "FSAVE_FBASE b"}, "FSAVE_FBASE: cannot save the frame base [b]", "b"},
        // A name list holding a number is code the executor cannot carry
        // out; IP is past the FCREATE_FRAME at code offset 27.
        {{"FCREATE_FRAME wall, 3"}, "Frame code generation error\nIP is 28"},
        {{"X = Abs(2)"}, "user function [Abs] not found"},
        {{"X = sqrt(2)"}, "argument frame orvante_sysdata: argument 1 is an Integer, unloaded as a Double"},
        {{"X = pow(2.0)"}, "argument frame orvante_sysdata: 1 arguments, but 2 unloaded"},
        {{"NODE IS truss_member", "TEXT IS getInstanceName(12, NODE)"},
         "argument frame orvante_sysdata: argument 1 is an Integer, unloaded as a String"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        scratch_dir dir;
        if (c.folder != nullptr)
            fs::create_directory(dir.path() / c.folder);
        auto r = run_base(dir, "fatal", one_rule(c.statements));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, ""); // the program ended, not the key script
        EXPECT_EQ(end_screen(r.out), c.screen);
    }
}

TEST(FrameRun, AMissingValueIsAskedOnceAndStored) {
    scratch_dir dir;
    auto r = run_base(dir, "ask",
                      one_rule({"FADD_ATTR t, FINTEGER, count", "N = FRAME(t, count, 1)",
                                "WRITE out NUMERIC: N, FRAME(t, count, 1)"}),
                      "5\n 4\n");
    EXPECT_EQ(r.err, "");
    std::string first = r.out.substr(r.out.find("=== key 1 ==="), 400);
    EXPECT_NE(first.find("│Input frame value(INT): t.count "), std::string::npos) << first;
    EXPECT_EQ(dir.read("out"), "5\n5\n");
}

TEST(UserFunctions, EveryRowCalledFromARule) {
    struct {
        const char *call; // as the rule writes it
        const char *out;  // what WRITE makes of the result
    } rows[] = {
        {"abs(-7)", "7"},
        {"abs(0 - 32767)", "32767"},
        {"acos(1.0)", "0.000000"},
        {"acos(2.0)", "nan"},
        {"asin(1.0)", "1.570796"},
        {"asin(0.0 - 2.0)", "nan"},
        {"atan(1.0)", "0.785398"},
        {"ceil(-2.5)", "-2.000000"},
        {"cos(0.0)", "1.000000"},
        {"exp(1.0)", "2.718282"},
        {"fabs(-3.25)", "3.250000"},
        {"floor(-2.5)", "-3.000000"},
        {"fmod(7.5, 2.0)", "1.500000"},
        {"hypot(3.0, 4.0)", "5.000000"},
        {"log(10.0)", "2.302585"},
        {"log(0.0)", "-inf"},
        {"log10(1000.0)", "3.000000"},
        {"log10(0.0 - 1.0)", "nan"},
        {"pow(2.0, 10.0)", "1024.000000"},
        {"sin(0.5)", "0.479426"},
        {"sqrt(2.0)", "1.414214"},
        {"tan(0.5)", "0.546302"},
        {"getInstanceName(NODE, 12)", "truss_member[12]"},
    };
    std::vector<std::string> statements{"NODE IS truss_member"};
    std::string expected;
    for (const auto &row : rows) {
        bool text = std::string(row.call).rfind("getInstanceName", 0) == 0;
        statements.push_back(text ? std::string("TEXT IS ") + row.call + "\nAND WRITE out STRING: TEXT"
                                  : std::string("WRITE out NUMERIC: ") + row.call);
        expected += std::string(row.out) + "\n";
    }
    scratch_dir dir;
    auto r = run_base(dir, "calls", one_rule(statements));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("out"), expected);
}

} // namespace

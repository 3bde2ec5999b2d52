// A compilation's files opened in a scratch folder, for tests that drive the
// symbol tables and the emitters directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "runprog.h"

namespace vlx {
struct string_list_type;
struct string_and_int_list_type;
}

namespace tabletest {

class TableFixture : public ::testing::Test {
protected:
    testsupport::scratch_dir dir;
    testsupport::cwd_guard cwd{dir.path()};
    std::FILE *msgs = nullptr;

    void SetUp() override { restart(); }
    void TearDown() override;

    // A fresh compilation: tables cleared, output (placeholder header and the
    // string "pre" entered first), listing and code files opened anew.
    void restart();

    // Runs `action`; returns the exit status it ended with, or -1.
    static int run(const std::function<void()> &action);

    std::vector<unsigned char> code();
    std::string listing();
    std::string messages(); // everything the diagnostics printed
    std::string disassembly();
};

// Parser lists in the order given.
vlx::string_list_type *names(std::initializer_list<const char *> list);
vlx::string_and_int_list_type *members(std::initializer_list<std::pair<const char *, int>> list);

} // namespace tabletest

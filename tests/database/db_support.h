// Helpers of the database tests: a fresh database per test, relations
// made from type strings, value lists, and fatal ends caught with their
// text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db_cond.h"
#include "db_relation.h"
#include "db_tuple.h"

namespace dbtest {

// Every test starts and ends with no relation and no temporary file.
class database : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A relation of the attribute types in `types` ("nq\x14" is 'n', 'q' and
// a STRING of 20).
orv::relation_type *make(const char *name, const std::string &types, unsigned capacity);

// A value list of INTEGERs.
std::vector<orv::VALUE> ints(std::initializer_list<int> v);

// What a fatal end printed ("" when `calls` returned) and its status.
struct fatal {
    int status = 0;
    std::string printed;
};
fatal catch_fatal(const std::function<void()> &calls);

// The text db_error prints for `operation` and `message`, as it shows on
// a cleared screen.
std::string tessar(const std::string &operation, const std::string &message);

// The relation file's bytes.
std::string file_bytes(const orv::relation_type *r);

} // namespace dbtest

// The relation store linked on its own, without the engine: a relation
// made, filled and read back, and its fatal errors reported through the
// host it declares, or without one on standard output with an exit
// request.
#include <string>

#include <gtest/gtest.h>

#include "db_host.h"
#include "db_relation.h"
#include "db_tuple.h"
#include "tempdir.h"

namespace {

// What the test host was handed, and how it ends the "program".
std::string handed;
struct host_end {};
[[noreturn]] void test_fatal(const std::string &text) {
    handed = text;
    throw host_end{};
}

class CoreAlone : public ::testing::Test {
protected:
    void SetUp() override {
        orv::db_install_host(orv::db_host{});
        orv::db_state.reset();
        handed.clear();
    }
    void TearDown() override {
        orv::db_install_host(orv::db_host{});
        orv::db_state.reset();
        pc::temp_folder_remove();
    }
};

TEST_F(CoreAlone, ARelationIsMadeFilledAndRead) {
    orv::relation_type *r = orv::db_create_rel("parts", 1, "n", 4);
    ASSERT_NE(r, nullptr);
    orv::VALUE v{};
    v.Int = 7;
    ASSERT_EQ(orv::db_insert_tuple(r, &v), 0); // the slot
    v.Int = 9;
    ASSERT_EQ(orv::db_insert_tuple(r, &v), 1);
    EXPECT_EQ(orv::db_number_defined_tuples(r), 2u);
    orv::VALUE got{};
    ASSERT_EQ(orv::db_retrieve_tuple(r, nullptr, &got, 0), 1);
    EXPECT_EQ(got.Int, 9);
}

TEST_F(CoreAlone, AFatalErrorGoesToTheInstalledHost) {
    orv::db_install_host(orv::db_host{test_fatal});
    orv::relation_type bad;
    bad.ident[0] = 'S';
    EXPECT_THROW(orv::db_insert_tuple(&bad, nullptr), host_end);
    EXPECT_EQ(handed, "\nERROR in TESSAR:db_insert_tuple\"Invalid relation specified\"");
}

TEST_F(CoreAlone, WithoutAHostTheMessageGoesToStandardOutput) {
    orv::relation_type bad;
    bad.ident[0] = 'S';
    testing::internal::CaptureStdout();
    int status = 0;
    try {
        orv::db_insert_tuple(&bad, nullptr);
    } catch (const orv::db_exit_request &e) {
        status = e.status;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR in TESSAR:db_insert_tuple\"Invalid relation specified\"");
    EXPECT_EQ(status, 1);
}

} // namespace

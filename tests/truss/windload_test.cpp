// The wind-load factors and the allowable compressive stress: the worked
// values of the tables, the interpolation between rows, the ends of the
// tables, and names that are in no table.
#include <gtest/gtest.h>

#include <cmath>

#include "truss_support.h"
#include "userfns.h"

using testsupport::scratch_dir;
using trusstest::call;

namespace {

class WindLoad : public ::testing::Test {
protected:
    void SetUp() override { trusstest::reset_all(); }
    void TearDown() override { trusstest::reset_all(); }
    scratch_dir dir;
};

double real_of(const scratch_dir &dir, orv::orv_funcptr_type f, const std::vector<trusstest::arg> &args) {
    auto r = call(dir, f, args);
    EXPECT_EQ(r.o.status, 0) << r.o.printed;
    EXPECT_EQ(r.type, 4);
    return r.real;
}

TEST_F(WindLoad, TerrainFactorInterpolatesInHeight) {
    struct {
        const char *size_class;
        double h;
        const char *terrain;
        double factor;
    } cases[] = {
        {"B", 10, "Type_2", static_cast<double>(0.98f)},
        {"B", 15, "Type_2", (static_cast<double>(0.98f) + static_cast<double>(1.05f)) / 2},
        {"B", 3, "Type_2", 1.0},
        {"B", 60, "Type_2", 1.0},
        {"C", 35, "Type_4", (static_cast<double>(0.67f) + static_cast<double>(0.95f)) / 2},
        {"A", 5, "Type_1", static_cast<double>(0.99f)},
        {"A", 7.5, "Type_3", (static_cast<double>(0.80f) + static_cast<double>(0.91f)) / 2},
        // 50 falls in the 20 to 50 row and gives the row for 50.
        {"A", 50, "Type_1", static_cast<double>(1.20f)},
        {"C", 50, "Type_4", static_cast<double>(0.95f)},
        {"B", 20, "Type_3", static_cast<double>(0.98f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.size_class) + " " + std::to_string(c.h) + " " + c.terrain);
        EXPECT_NEAR(real_of(dir, orv::GetTerrainFactor, {std::string(c.size_class), c.h, std::string(c.terrain)}),
                    c.factor, 1e-12);
    }
    EXPECT_NEAR(real_of(dir, orv::GetTerrainFactor, {std::string("B"), 15.0, std::string("Type_2")}), 1.015, 1e-6);
    EXPECT_NEAR(real_of(dir, orv::GetTerrainFactor, {std::string("C"), 35.0, std::string("Type_4")}), 0.81, 1e-6);
}

TEST_F(WindLoad, NamesOutsideTheTableEndTheRun) {
    struct {
        const char *size_class;
        const char *terrain;
        const char *message;
    } cases[] = {
        {"D", "Type_1", "Unknown size class [D]"},
        {"a", "Type_1", "Unknown size class [a]"},
        {"A", "Type_5", "Unknown terrain type [Type_5]"},
        {"A", "type_1", "Unknown terrain type [type_1]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        auto r = call(dir, orv::GetTerrainFactor, {std::string(c.size_class), 10.0, std::string(c.terrain)});
        EXPECT_EQ(r.o.status, 1);
        EXPECT_EQ(r.o.printed, std::string(c.message) + "\n");
    }
}

TEST_F(WindLoad, PressureCoefficientIsTheLeastOfTheRow) {
    struct {
        double r, a, epc;
    } cases[] = {
        {0.4, 5, static_cast<double>(-0.9f)},
        {2.0, 25, (static_cast<double>(-0.8f) + static_cast<double>(-1.0f)) / 2},
        {0.5, 2.5, (static_cast<double>(-0.8f) + static_cast<double>(-0.9f)) / 2},
        {1.0, 10, static_cast<double>(-1.1f)},
        {1.5, 15, (static_cast<double>(-1.1f) + static_cast<double>(-0.7f)) / 2},
        // The ends: 0 and less the 0 degree row, 30 and more the 30 degree row.
        {0.4, 0, static_cast<double>(-0.8f)},
        {0.4, -10, static_cast<double>(-0.8f)},
        {0.4, 30, static_cast<double>(-0.7f)},
        {1.0, 45, static_cast<double>(-0.8f)},
        {3.0, 90, static_cast<double>(-1.0f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.a));
        EXPECT_NEAR(real_of(dir, orv::GetEPC, {c.r, c.a}), c.epc, 1e-12);
    }
    EXPECT_NEAR(real_of(dir, orv::GetEPC, {2.0, 25.0}), -0.9, 1e-6);
}

TEST_F(WindLoad, AllowableStressForSlenderness) {
    EXPECT_NEAR(real_of(dir, orv::GetPc, {100.0}), 804.5, 0.05);
    // The formula itself at another ratio.
    double fcc = 1973917.54562 / (50.0 * 50.0);
    double pc = 6.0 * fcc * 250.0 / std::pow(std::pow(fcc, 1.4) + std::pow(250.0, 1.4), 1.0 / 1.4);
    EXPECT_DOUBLE_EQ(real_of(dir, orv::GetPc, {50.0}), pc);
    // Toward 0 the limit 10 * 0.6 * 250, never NaN.
    EXPECT_EQ(real_of(dir, orv::GetPc, {0.0}), 1500.0);
    EXPECT_NEAR(real_of(dir, orv::GetPc, {1e-3}), 1500.0, 1e-6);
    EXPECT_NEAR(real_of(dir, orv::GetPc, {1e-200}), 1500.0, 1e-9);
    // Falls as the member grows slender.
    EXPECT_GT(real_of(dir, orv::GetPc, {80.0}), real_of(dir, orv::GetPc, {120.0}));
}

} // namespace

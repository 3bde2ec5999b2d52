// The steel section tables: loading on the first use, the trial sections of
// each shape in order, the channel chosen for two bending moments, and the
// ends for a missing, short or unreadable data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db_relation.h"
#include "db_sections.h"
#include "db_tuple.h"
#include "dbms.h"
#include "truss_support.h"
#include "userfns.h"

using testsupport::scratch_dir;
using trusstest::call;

namespace {

class Sections : public ::testing::Test {
protected:
    void SetUp() override { trusstest::reset_all(); }
    void TearDown() override { trusstest::reset_all(); }
    scratch_dir dir;
};

std::string lines_of(const std::string &text, int first, int count) {
    std::istringstream in(text);
    std::string line, out;
    for (int k = 0; std::getline(in, line); ++k)
        if (k >= first && k < first + count)
            out += line + "\n";
    return out;
}

TEST_F(Sections, TrialSectionsStepThroughEachShapeLightToHeavy) {
    trusstest::copy_sections(dir);
    struct {
        const char *shape;
        int after;
        const char *section;
    } cases[] = {
        {"Channel", -1, "ISMC75"},
        {"Channel", 0, "ISMC100"},
        {"Channel", 9, "ISMC400"},
        {"Channel", 10, "Not_Available"},
        {"Isection", -1, "ISMB100"},
        {"Isection", 12, "ISMB600"},
        {"Isection", 13, "Not_Available"},
        {"Single_Angle_Section", -1, "ISA20x20x3"},
        {"Double_Angle_Section", 24, "ISA200x200x25"},
        {"Double_Angle_Section", 25, "Not_Available"},
        {"Tee", -1, "Not_Available"},
        {"channel", -1, "Not_Available"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.after));
        auto r = call(dir, orv::GetTrialSection, {std::string(c.shape), c.after});
        ASSERT_EQ(r.o.status, 0) << r.o.printed;
        EXPECT_EQ(r.type, 5);
        EXPECT_EQ(r.text, c.section);
    }
    // Loaded once, at the first call.
    int relations = 0;
    for (auto *rel = orv::db_state.db_first_relation; rel != nullptr; rel = rel->next_relation)
        ++relations;
    EXPECT_EQ(relations, 3);
}

TEST_F(Sections, EveryRecordIsStoredWithItsColumnsInFileOrder) {
    trusstest::copy_sections(dir);
    ASSERT_EQ(call(dir, orv::GetTrialSection, {std::string("Channel"), -1}).o.status, 0);
    for (int k = 0; k < 3; ++k) {
        const orv::section_table &t = orv::section_tables[k];
        orv::relation_type *rel = orv::get_relation(t.relation);
        ASSERT_NE(rel, nullptr);
        EXPECT_EQ(rel->no_attr, t.attributes);
        EXPECT_EQ(orv::db_number_defined_tuples(rel), t.records);
        std::ifstream in(dir.path() / t.file);
        orv::VALUE *v = orv::section_values(k);
        for (int slot = -1; (slot = orv::db_retrieve_tuple(rel, nullptr, v, slot)) >= 0;) {
            std::string name;
            in >> name;
            EXPECT_EQ(std::string(v[0].Char), name);
            for (unsigned a = 1; a < t.attributes; ++a) {
                double x = 0;
                in >> x;
                EXPECT_EQ(v[a].Double, x) << name << " attribute " << a;
            }
        }
    }
}

TEST_F(Sections, ChannelForBendingIsTheFirstWithinTheStress) {
    trusstest::copy_sections(dir);
    struct {
        double mx, my, fb;
        const char *section;
    } cases[] = {
        {0, 0, 0, "ISMC75"},
        {0, 0, 1e6, "ISMC75"},
        {0, 0, -1, "Not_Available"},
        // Zxx 20.41, 37.55, 66.98 cm3: 50/Zxx is within 1 from ISMC125 on.
        {50, 0, 1, "ISMC125"},
        // Zyy 4.60 and 7.39 cm3: 6/Zyy within 1 from ISMC100.
        {0, 6, 1, "ISMC100"},
        {1e6, 1e6, 1, "Not_Available"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section);
        auto r = call(dir, orv::GetChannelSectionForBending, {c.mx, c.my, c.fb});
        ASSERT_EQ(r.o.status, 0) << r.o.printed;
        EXPECT_EQ(r.type, 5);
        EXPECT_EQ(r.text, c.section);
    }
}

TEST_F(Sections, LoadingShowsOneStarPerFile) {
    trusstest::copy_sections(dir);
    auto r = call(dir, orv::GetTrialSection, {std::string("Isection"), -1});
    ASSERT_EQ(r.o.status, 0);
    EXPECT_NE(r.o.printed.find("Loading User Data Bases***"), std::string::npos) << r.o.printed;
}

// A relation of the rules' own does not stand for the tables: they are
// found by name and loaded when missing.
TEST_F(Sections, TablesAreFoundByNameBesideOtherRelations) {
    trusstest::copy_sections(dir);
    std::string types = "n";
    orv::db_create_rel("parts", 1, types.data(), 4);
    auto r = call(dir, orv::GetTrialSection, {std::string("Channel"), -1});
    ASSERT_EQ(r.o.status, 0) << r.o.printed;
    EXPECT_EQ(r.text, "ISMC75");
}

TEST_F(Sections, DataFileFaultsEndWithTheirMessage) {
    std::string channel_text = testsupport::read_file(EXAMPLES_DIR "/channel.dat");
    struct {
        const char *what;
        const char *file;
        std::string text; // empty: removed
        const char *message;
        int stars;
    } cases[] = {
        {"missing", "isection.dat", "", "Unable to open datafile [isection.dat]", 2},
        {"missing", "angle.dat", "", "Unable to open datafile [angle.dat]", 0},
        {"ten of eleven records", "channel.dat", lines_of(channel_text, 0, 10),
         "Unable to read datafile [channel.dat]", 1},
        {"a word for a number", "channel.dat", "ISMC75 6.6 x\n", "Unable to read datafile [channel.dat]", 1},
        {"a designation of 20 characters", "channel.dat", std::string(20, 'C') + " 1 2 3\n",
         "Unable to read datafile [channel.dat]", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.what);
        trusstest::reset_all();
        trusstest::copy_sections(dir);
        if (c.text.empty())
            std::filesystem::remove(dir.path() / c.file);
        else
            dir.write(c.file, c.text);
        auto r = call(dir, orv::GetTrialSection, {std::string("Channel"), -1});
        EXPECT_EQ(r.o.status, 1);
        std::string expected = "Loading User Data Bases" + std::string(c.stars, '*') + c.message;
        EXPECT_NE(r.o.printed.find(expected), std::string::npos) << r.o.printed;
    }
}

} // namespace

namespace {

// The first DBMS statement of a run reads the description and, with no
// relation yet, loads the tables on the operating-system screen.
TEST_F(Sections, FirstDbmsStatementLoadsTheTables) {
    trusstest::copy_sections(dir);
    std::filesystem::copy_file(EXAMPLES_DIR "/orvinf.db", dir.path() / "orvinf.db");
    orv::db_install_dbms_host();
    std::string note;
    ASSERT_TRUE(interp::load_source(dir,
                                    "TITLE SECTIONS\nSTRING SECTION\nDOUBLE WT, ZXX, ZYY\nBOOLEAN DONE\nGOAL DONE\n"
                                    "RULE GET IF DBMS(channel; ZXX > 100.0; SECTION, WT, ZXX, ZYY) THEN DONE\nEND\n",
                                    note))
        << note;
    interp::outcome o = interp::run_rule(dir, 0);
    ASSERT_EQ(o.status, 0) << o.printed;
    EXPECT_EQ(interp::var("SECTION").info.single.value, "ISMC150");
    EXPECT_DOUBLE_EQ(interp::var("ZXX").info.doublenum.value, 104.352);
    EXPECT_NE(o.printed.find("Loading User Data Bases***"), std::string::npos) << o.printed;
}

} // namespace

// The loaded rule base's short lists kept in place, the operand stack's
// buffer that builds entries when reached, and the clear of a locals chain
// that mixes the loader's block with records made one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "control.h"
#include "engine_state.h"
#include "inline_list.h"
#include "opstack.h"

namespace {

using list2 = orv::inline_list<std::uint16_t, 2>;

std::vector<std::uint16_t> contents(const list2 &l) { return {l.begin(), l.end()}; }

// Pushes 0..n-1, then checks size, contents and that a copy and a move
// carry the same entries, and that the list moved from is empty.
TEST(InlineList, PushesInPlaceAndBeyond) {
    for (std::uint16_t n : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(n);
        list2 l;
        std::vector<std::uint16_t> want;
        for (std::uint16_t k = 0; k < n; ++k) {
            l.push_back(k);
            want.push_back(k);
        }
        EXPECT_EQ(l.size(), n);
        EXPECT_EQ(l.empty(), n == 0);
        EXPECT_EQ(l, want);
        list2 copy = l;
        EXPECT_EQ(copy, want);
        copy.push_back(99); // the copy has its own entries
        EXPECT_EQ(l, want);
        list2 moved = std::move(l);
        EXPECT_EQ(moved, want);
        EXPECT_TRUE(l.empty()); // NOLINT: a list moved from is empty
        l.push_back(5);
        EXPECT_EQ(l, (std::vector<std::uint16_t>{5}));
        list2 assigned;
        assigned.push_back(1);
        assigned = std::move(moved);
        EXPECT_EQ(assigned, want);
    }
}

// Resizing across the in-place room keeps the first entries and makes new
// ones zero; reserving beyond it keeps the entries.
TEST(InlineList, ResizeAndReserveKeepTheEntries) {
    struct step {
        std::size_t resize;
        std::vector<std::uint16_t> want;
    };
    list2 l{4, 5};
    for (const step &s : std::vector<step>{{1, {4}}, {2, {4, 0}}, {4, {4, 0, 0, 0}}, {1, {4}}, {3, {4, 0, 0}}}) {
        l.resize(s.resize);
        EXPECT_EQ(contents(l), s.want);
    }
    list2 r{7};
    r.reserve(10);
    EXPECT_EQ(contents(r), (std::vector<std::uint16_t>{7}));
    r.push_back(8);
    r.push_back(9);
    EXPECT_EQ(contents(r), (std::vector<std::uint16_t>{7, 8, 9}));
    EXPECT_EQ(r.at(2), 9);
    EXPECT_THROW(r.at(3), std::out_of_range);
    r.clear();
    EXPECT_TRUE(r.empty());
    r.push_back(1);
    EXPECT_EQ(contents(r), (std::vector<std::uint16_t>{1}));
}

// A fresh stack offers its entries without building them; an entry is
// built when reached and keeps its value through a growth.
TEST(OperandStackBuffer, OffersItsEntriesAndKeepsThemThroughAGrowth) {
    orv::opstack_buffer b;
    EXPECT_EQ(b.size(), 0u);
    b.assign(1000);
    EXPECT_EQ(b.size(), 1000u);
    b[3] = {orv::OPS_INT, 100, orv::int_data(42)};
    EXPECT_EQ(b[3].data.Int, 42);
    EXPECT_EQ(b[0].type, 0); // built empty when first reached
    b[5] = {orv::OPS_STRING, 90, orv::text_data("abc")};
    b.resize(2000);
    EXPECT_EQ(b.size(), 2000u);
    EXPECT_EQ(b[3].data.Int, 42);
    EXPECT_STREQ(b[5].data.Char, "abc");
    EXPECT_EQ(b[5].data.Char, b[5].text.c_str()); // still its own text after the move
    EXPECT_EQ(b[1999].type, 0);
    EXPECT_THROW(b.at(2000), std::out_of_range);
    b.assign(1000);
    EXPECT_EQ(b[3].type, 0); // fresh again
    b.release();
    EXPECT_EQ(b.size(), 0u);
}

// The clear frees the loader's block and a record chained on its own.
TEST(LocalRecords, TheClearFreesTheBlockAndSingleRecords) {
    orv::ri_clear_rbase_info();
    orv::ri_state.local_block = new orv::var_list_type[2];
    orv::ri_state.local_block_size = 2;
    auto *single = new orv::var_list_type;
    orv::ri_state.first_locvar = &orv::ri_state.local_block[0];
    orv::ri_state.local_block[0].next_var = single;
    single->next_var = &orv::ri_state.local_block[1];
    orv::ri_clear_rbase_info();
    EXPECT_EQ(orv::ri_state.first_locvar, nullptr);
    EXPECT_EQ(orv::ri_state.local_block, nullptr);
    EXPECT_EQ(orv::ri_state.local_block_size, 0u);
}

} // namespace

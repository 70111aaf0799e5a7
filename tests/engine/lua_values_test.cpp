// The list of call results: values kept inline up to its inline room and on the heap beyond it,
// through growth, copies, moves and assignments, with texts and script handles that must
// survive being moved between the two kinds of storage.
#if defined(__GNUC__) && !defined(__clang__)
// g++ 12 at -O2 takes the inactive alternatives of a value moved into the list for unset members
// (texts, shared handles) and warns; the sanitizer build and clang check the same paths.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <utility>

#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

namespace {

using engine::lua::LuaRef;
using engine::lua::LuaState;
using engine::lua::LuaValue;
using engine::lua::LuaValues;

// Texts long enough to live outside the string's own small buffer, so a lost or doubled
// element shows up under the address sanitizer.
std::string Text(size_t i) { return "value number " + std::to_string(i) + " with a long enough tail"; }

LuaValues Make(size_t n) {
    LuaValues list;
    for (size_t i = 0; i < n; ++i) list.push_back(LuaValue(Text(i)));
    return list;
}

void ExpectTexts(const LuaValues& list, size_t n, const std::string& context) {
    ASSERT_EQ(list.size(), n) << context;
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(list[i].AsString(), Text(i)) << context << " at " << i;
}

// Sizes on both sides of the inline room.
const size_t kSizes[] = {0, 1, LuaValues::kInline, LuaValues::kInline + 1, 3 * LuaValues::kInline + 1};

TEST(LuaValuesTest, KeepsItsElementsThroughGrowthCopiesAndMoves) {
    for (size_t n : kSizes) {
        const std::string at = "size " + std::to_string(n);
        LuaValues list = Make(n);
        ExpectTexts(list, n, at);
        EXPECT_EQ(list.empty(), n == 0) << at;
        EXPECT_GE(list.capacity(), n) << at;

        LuaValues copy(list);
        ExpectTexts(copy, n, at + " copy");
        ExpectTexts(list, n, at + " copied from");

        LuaValues moved(std::move(copy));
        ExpectTexts(moved, n, at + " moved");
        EXPECT_TRUE(copy.empty()) << at << ": a moved-from list is empty";  // NOLINT(bugprone-use-after-move)
        copy.push_back(LuaValue(1));
        EXPECT_EQ(copy.size(), 1u) << at << ": and usable again";

        size_t count = 0;
        for (const LuaValue& v : moved) EXPECT_EQ(v.AsString(), Text(count++)) << at;
        EXPECT_EQ(count, n) << at;
    }
}

TEST(LuaValuesTest, AssignmentsReplaceEveryCombinationOfInlineAndHeap) {
    for (size_t from : kSizes) {
        for (size_t to : kSizes) {
            const std::string at = std::to_string(from) + " over " + std::to_string(to);
            LuaValues source = Make(from);
            LuaValues target = Make(to);
            target = source;
            ExpectTexts(target, from, at + " copy-assigned");
            ExpectTexts(source, from, at + " copy source");

            LuaValues other = Make(to);
            other = std::move(source);
            ExpectTexts(other, from, at + " move-assigned");
            EXPECT_TRUE(source.empty()) << at;  // NOLINT(bugprone-use-after-move)
        }
        LuaValues self = Make(from);
        LuaValues& alias = self;
        self = alias;
        ExpectTexts(self, from, "self copy-assigned " + std::to_string(from));
        self = std::move(alias);
        ExpectTexts(self, from, "self move-assigned " + std::to_string(from));
    }
}

TEST(LuaValuesTest, AppendingAnOwnElementWhileGrowingCopiesItFirst) {
    LuaValues list = Make(LuaValues::kInline);
    ASSERT_EQ(list.size(), list.capacity()) << "the next append grows the list";
    list.push_back(list[0]);
    ASSERT_EQ(list.size(), LuaValues::kInline + 1);
    EXPECT_EQ(list.back().AsString(), Text(0));
    EXPECT_EQ(list.front().AsString(), Text(0));

    LuaValues heap = Make(2 * LuaValues::kInline);
    while (heap.size() < heap.capacity()) heap.push_back(LuaValue(0));
    heap.emplace_back(heap[1]);
    EXPECT_EQ(heap.back().AsString(), Text(1));
}

TEST(LuaValuesTest, ScriptHandlesAndObjectsSurviveTheMoveToTheHeap) {
    LuaState state;
    ASSERT_TRUE(state.DoString("T = {tag = 'kept'}"));
    lua_getglobal(state.L(), "T");
    LuaRef table = LuaRef::FromStack(state.L(), -1);
    lua_pop(state.L(), 1);

    LuaValues list{LuaValue(table), LuaValue(true), LuaValue(int64_t{1} << 60), LuaValue(2.5)};
    for (size_t i = 0; i < 3 * LuaValues::kInline; ++i) list.push_back(LuaValue(table));
    LuaValues moved(std::move(list));
    for (const LuaValue& v : moved) {
        if (!v.IsRef()) continue;
        EXPECT_TRUE(v.AsRef().IsAlive());
        EXPECT_EQ(v.AsRef(), table) << "every copy shares the one slot";
    }
    EXPECT_TRUE(moved[1].AsBool());
    EXPECT_EQ(moved[2].AsInteger(), int64_t{1} << 60);
    EXPECT_DOUBLE_EQ(moved[3].AsNumber(), 2.5);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(table.IsAlive()) << "clearing the list drops its handles, not the slot";
}

}  // namespace

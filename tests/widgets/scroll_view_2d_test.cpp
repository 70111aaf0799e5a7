// The cycling carousel over seven slots (children c0..c6, 100 apart), with its fill and
// selection functions in a real Lua state: the set-up order, indices wrapping as steps go, the
// filler indices of a short list stepped over, a two-place click at double speed, the filter of
// backward steps, swipes just below and above the threshold, and a carousel without data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "widgets/EnhancedScrollView2D.h"
#include "widgets/ReScrollRect.h"

namespace {

using qv::EnhancedScrollView2D;
using Move = qv::EnhancedScrollView2D::ViewMoveType;

class ScrollView2DTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        ASSERT_TRUE(lua->DoString(R"(
            log = {}
            function fill(slot, index) log[#log + 1] = "fill " .. slot.name .. " " .. index end
            function selected(slot, index, settled)
              log[#log + 1] = "select " .. slot.name .. " " .. index .. (settled and " settled" or "")
            end
            owner = { tag = "owner" }
            function fillWithSelf(self, slot, index) log[#log + 1] = self.tag .. " " .. slot.name .. " " .. index end
        )"));
        auto* root = engine::GameObject::Create("carousel");
        engine::RectTransform::Ensure(root);
        for (int i = 0; i < 7; ++i) {
            auto* child = engine::GameObject::Create("c" + std::to_string(i));
            auto* rect = engine::RectTransform::Ensure(child);
            rect->SetParent(root->transform(), false);
            rect->SetAnchoredPosition({0, 100.0f * static_cast<float>(i)});
            rect->SetSizeDelta({50, 50});
        }
        scroll = root->AddComponent<qv::ReScrollRect>();
        view = root->AddComponent<EnhancedScrollView2D>();
        view->scrollRect = scroll;
        view->onInitializeItemLua = lua->GetFunction("fill");
        view->onItemSelectedLua = lua->GetFunction("selected");
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(view->gameObject());
        lua.reset();
        EngineTest::TearDown();
    }
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        engine::lua::LuaTable t = lua->GetTable("log");
        for (int i = 1;; ++i) {
            engine::lua::LuaValue v = t.Get(i);
            if (v.IsNil()) break;
            out.push_back(v.AsString());
        }
        EXPECT_TRUE(lua->DoString("log = {}"));
        return out;
    }
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (size_t v : view->visible()) out.push_back(view->items()[v].viewIndex);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (size_t v : view->visible()) out.push_back(view->items()[v].mine->name());
        return out;
    }
    // Runs frames until the carousel stands still (each step is 0.3 s at most).
    void Swipe(glm::vec2 from, glm::vec2 to) {
        engine::Input::BeginTouch(0, from);
        Tick(kDt);
        scroll->OnPointerDown();
        engine::Input::MoveTouch(0, to);
        Tick(kDt);
        scroll->OnPointerUp();
        engine::Input::EndTouch(0, to);
        Tick(kDt);
    }
    void Settle() {
        for (int i = 0; i < 600 && view->GetMoveFlag(); ++i) Tick(kDt);
        Tick(kDt);
        EXPECT_FALSE(view->GetMoveFlag());
    }
    static constexpr double kDt = 1.0 / 16;

    std::unique_ptr<engine::lua::LuaState> lua;
    qv::ReScrollRect* scroll = nullptr;
    EnhancedScrollView2D* view = nullptr;
};

TEST_F(ScrollView2DTest, SetUpFillsFromChildOneAndListsByIndex) {
    view->InitItems(8);
    EXPECT_EQ(Log(), (std::vector<std::string>{"fill c1 4", "fill c2 3", "fill c3 2", "fill c4 1", "fill c5 0",
                                               "select c5 0 settled"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"c5", "c4", "c3", "c2", "c1"}));
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(view->items()[0].mine->activeSelf());
    EXPECT_FALSE(view->items()[6].mine->activeSelf());
    ASSERT_EQ(view->slots().size(), 5u);
    EXPECT_EQ(view->slots()[0].anchorPos, glm::vec2(0, 500));

    // The self table goes first once set.
    view->onInitializeItemLua = lua->GetFunction("fillWithSelf");
    view->onItemSelectedLua = {};
    view->SetSelf(lua->GetTable("owner"));
    view->OnButtonClicked(Move::Positive);
    EXPECT_EQ(Log().front(), "owner c0 5");
}

TEST_F(ScrollView2DTest, IndicesWrapWithEightAndFillersAreSteppedOverWithThree) {
    view->InitItems(8);
    std::vector<int> entered;
    for (int step = 0; step < 5; ++step) {
        view->OnButtonClicked(Move::Positive);
        Settle();
        entered.push_back(Indices().back());
    }
    EXPECT_EQ(entered, (std::vector<int>{5, 6, 7, 0, 1}));
    // Every slot keeps its place: the visible items stand on the recorded slots.
    for (size_t i = 0; i < view->visible().size(); ++i) {
        auto* rect = dynamic_cast<engine::RectTransform*>(view->items()[view->visible()[i]].mine->transform());
        EXPECT_EQ(rect->anchoredPosition(), view->slots()[i].anchorPos) << i;
    }
    view->OnButtonClicked(Move::Negative);
    Settle();
    EXPECT_EQ(Indices(), (std::vector<int>{4, 5, 6, 7, 0})) << "a backward step brings 4 in at the front";

    // Three entries: the list still runs over five indices, and a run of steps never stops with
    // a filler (3 or 4) first.
    view->InitItems(3);
    for (int step = 0; step < 3; ++step) {
        view->OnButtonClicked(Move::Positive);
        Settle();
    }
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3, 4})) << "3 and 4 in front were stepped past";
}

TEST_F(ScrollView2DTest, ClickTwoPlacesAwayRunsTwoFastStepsAndSettlesAfterTheSecond) {
    view->InitItems(8);
    Log();
    view->OnItemClicked("c3");  // visible position 2
    EXPECT_TRUE(view->GetMoveFlag());
    // Steps of 0.3 / 2 s: three frames of 1/16 s each.
    TickFrames(3, kDt);
    EXPECT_TRUE(view->GetMoveFlag()) << "the second step started at the end of the frame";
    EXPECT_EQ(Log(), (std::vector<std::string>{"fill c0 5", "select c5 0", "fill c6 6", "select c4 1"}));
    TickFrames(3, kDt);
    EXPECT_FALSE(view->GetMoveFlag());
    EXPECT_EQ(Log(), (std::vector<std::string>{"select c3 2 settled"}));
    EXPECT_EQ(Names().front(), "c3");
    view->OnItemClicked("nobody");
    EXPECT_FALSE(view->GetMoveFlag());
}

TEST_F(ScrollView2DTest, FilterRefusesBackwardStepsAndSwipesNeedMoreThanTenPixels) {
    view->InitItems(8);
    view->selectIndex = 2;
    view->shouldFilter = true;
    view->OnButtonClicked(Move::Negative);
    EXPECT_FALSE(view->GetMoveFlag());
    view->OnItemClicked("c5");  // position 0, before the selected one
    EXPECT_FALSE(view->GetMoveFlag());

    Swipe({100, 100}, {100, 90});
    EXPECT_FALSE(view->GetMoveFlag()) << "a fall is a backward step, filtered";
    Swipe({100, 100}, {100, 110});
    EXPECT_FALSE(view->GetMoveFlag()) << "exactly 10 pixels moves nothing";
    Swipe({100, 100}, {100, 111});
    EXPECT_TRUE(view->GetMoveFlag());
    Settle();
    EXPECT_EQ(Indices().back(), 5);
}

TEST_F(ScrollView2DTest, ACarouselWithoutDataStandsStill) {
    view->InitItems(0);
    Log();
    view->OnButtonClicked(Move::Positive);
    EXPECT_FALSE(view->GetMoveFlag());
    view->OnItemClicked("c3");
    Swipe({100, 100}, {100, 150});
    Swipe({100, 150}, {100, 100});
    TickFrames(40, kDt);
    EXPECT_FALSE(view->GetMoveFlag());
    EXPECT_TRUE(Log().empty()) << "no slot is filled with an index that has no data";

    // Once there is data it steps again, over the slots recorded by this set-up.
    view->InitItems(8);
    EXPECT_EQ(view->slots().size(), 5u);
    Log();
    view->OnButtonClicked(Move::Positive);
    EXPECT_TRUE(view->GetMoveFlag());
    Settle();
    EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace

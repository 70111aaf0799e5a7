// Scrolling a list of 10,000 items for 600 frames: the variable-size list beside the grid list
// on the same path (a 400x600 view, items 100 high, the content moved 37 units a frame, each
// frame a full engine tick). Compare the two times: the variable-size list should stay within
// twice the grid list's.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "widgets/ReScrollRect.h"
#include "widgets/UIDiffSizeWarpContent.h"
#include "widgets/UIWarpContent.h"

namespace {

// Both counts keep the scroll well inside the list: the last frame puts the content at 37 x 599 =
// 22,163 units, about item 221 of 10,000, so neither list runs into its end.
constexpr int kItems = 10000;
constexpr int kFrames = 600;

struct View {
    engine::GameObject* list;
    engine::RectTransform* content;
    engine::GameObject* prefab;
};

// Builds the part both lists share. The scroll type is a parameter because the two benchmarks use
// different scroll components; the caller then adds its own list component to the returned list
// object.
template <class Scroll>
View MakeView() {
    auto* list = engine::GameObject::Create("List");
    engine::RectTransform::Ensure(list)->SetSizeDelta({400, 600});
    auto* scroll = list->AddComponent<Scroll>();
    auto* contentObject = engine::GameObject::Create("Content");
    auto* content = engine::RectTransform::Ensure(contentObject);
    content->SetParent(list->transform(), false);
    // Anchors and pivot share the corner (0, 1), so the anchored position is a plain offset from
    // it, and {0, 0} means unscrolled.
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    auto* prefab = engine::GameObject::Create("Item");
    engine::RectTransform::Ensure(prefab)->SetSizeDelta({400, 100});
    prefab->transform()->SetParent(list->transform(), false);
    prefab->SetActive(false);
    return {list, content, prefab};
}

// One benchmark iteration is the whole 600-frame run, so the reported time is per run and not per
// frame. No tick follows the reset, so the jump back from 22,163 is handled by the first tick of
// the next run and is timed with it.
void Scroll(engine::RectTransform* content, benchmark::State& state) {
    for (auto _ : state) {
        content->SetAnchoredPosition({0, 0});
        for (int frame = 0; frame < kFrames; ++frame) {
            content->SetAnchoredPosition({0, 37.0f * static_cast<float>(frame)});
            engine::Runtime::Tick(1.0 / 60);
        }
    }
}

void BM_GridListScroll(benchmark::State& state) {
    engine::Runtime::Initialize();
    View view = MakeView<engine::ScrollRect>();
    auto* list = view.list->AddComponent<qv::UIWarpContent>();
    list->scrollRect = view.list->GetComponent<engine::ScrollRect>();
    list->content = view.content;
    list->goItemPrefab = view.prefab;
    list->arrangement = qv::UIWarpContent::Arrangement::Vertical;
    list->cellHeight = 100;
    // Six rows of 100 fill the 600-high view, and a seventh shows whenever the offset is between
    // rows: at offset 37 the view covers 37 to 637, which touches rows 0 to 6.
    list->viewCount = 7;
    list->Init(kItems);
    Scroll(view.content, state);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_GridListScroll)->Unit(benchmark::kMillisecond);

void BM_VariableSizeListScroll(benchmark::State& state) {
    engine::Runtime::Initialize();
    View view = MakeView<qv::ReScrollRect>();
    auto* list = view.list->AddComponent<qv::UIDiffSizeWarpContent>();
    list->itemPrefab = view.prefab;
    list->needMoveTop = false;
    // Every item gets the grid's cell height of 100, so both lists pass the same number of rows
    // per frame. The items are added before the timed loop starts.
    for (int i = 0; i < kItems; ++i) list->AddItem(i, {400, 100});
    Scroll(view.content, state);
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_VariableSizeListScroll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

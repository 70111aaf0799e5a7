// Head-top bubbles: one frame's placement and view check of 200 bubbles (billboarded, auto-sized,
// view-checked against a main camera through the camera module) beside 200 plain components that
// set the same world positions and rotations on the same panels under the same world canvas
// (target: within 3x).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Facade.h"
#include "render/RenderSetup.h"
#include "widgets/BubbleInfo.h"

namespace {

constexpr int kCount = 200;

// The stand-in of a bubble without its rules: puts its panel at its node's position plus an
// offset, facing the camera, each frame.
class PlainFollower : public engine::Component {
public:
    engine::Transform* panel = nullptr;
    engine::Transform* eye = nullptr;
    glm::vec3 offset{0, 2, 0};
    void Step() {
        panel->SetPosition(transform()->position() + offset);
        panel->SetRotation(eye->rotation());
    }
};

engine::Camera* Scene() {
    engine::Debug::SetConsoleEnabled(false);
    engine::Runtime::Initialize();
    qv::RegisterRenderWithFrame();
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    auto* node = engine::GameObject::Create("Camera");
    node->SetTag("MainCamera");
    node->transform()->SetPosition({0, 5, -30});
    return node->AddComponent<engine::Camera>();
}

glm::vec3 Spot(int i) { return {static_cast<float>(i % 20) - 10.0f, 0, static_cast<float>(i / 20) * 2.0f}; }

std::shared_ptr<engine::Template> WordTemplate() {
    auto* panel = engine::GameObject::Create("UI_BubbleWord_Item");
    engine::RectTransform::Ensure(panel);
    auto* bubble = engine::GameObject::Create("Node_Bubble");
    engine::RectTransform::Ensure(bubble)->SetParent(panel->transform(), false);
    auto* bg = engine::GameObject::Create("Image_BG");
    engine::RectTransform::Ensure(bg)->SetParent(bubble->transform(), false);
    auto* word = engine::GameObject::Create("Text_Word");
    engine::RectTransform::Ensure(word)->SetParent(bg->transform(), false);
    word->AddComponent<engine::Text>();
    auto tmpl = std::make_shared<engine::Template>("UI_BubbleWord_Item", engine::ObjectTree::Write(panel));
    engine::Object::DestroyImmediate(panel);
    return tmpl;
}

void BM_BubblePlacement(benchmark::State& state) {
    Scene();
    qv::BubbleInfo::SetTemplate(qv::BubbbleTypeEnum::BUBBLE_WORD, WordTemplate());
    std::vector<qv::BubbleInfo*> bubbles;
    for (int i = 0; i < kCount; ++i) {
        auto* go = engine::GameObject::Create("Npc" + std::to_string(i));
        go->transform()->SetPosition(Spot(i));
        auto* b = go->AddComponent<qv::BubbleInfo>();
        b->EBubbleType = qv::BubbbleTypeEnum::BUBBLE_WORD;
        b->UIOffset = {0, 2, 0};
        b->RotateSameCamera = true;
        b->CheckCameraCanViewLength = 100;
        b->CheckCameraCanViewBound = 0.5f;
        bubbles.push_back(b);
    }
    engine::Runtime::Tick(1.0 / 60.0);  // start: the panels are made
    int placed = 0;
    for (auto* b : bubbles) placed += b->UIRootObj() ? 1 : 0;
    if (placed != kCount) state.SkipWithError("bubbles made no panels");
    for (auto _ : state) {
        for (auto* b : bubbles) b->Place();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_BubblePlacement);

void BM_PlainPlacement(benchmark::State& state) {
    engine::Camera* camera = Scene();
    // The same panels under the same world canvas, so both sides pay the same transform writes.
    std::shared_ptr<engine::Template> tmpl = WordTemplate();
    engine::Transform* canvas = qv::BubbleInfo::UICanvas_3D_Obj()->transform();
    std::vector<PlainFollower*> plain;
    for (int i = 0; i < kCount; ++i) {
        auto* go = engine::GameObject::Create("Npc" + std::to_string(i));
        go->transform()->SetPosition(Spot(i));
        engine::GameObject* panel = tmpl->Instantiate(canvas);
        auto* f = go->AddComponent<PlainFollower>();
        f->panel = panel->transform();
        f->eye = camera->transform();
        plain.push_back(f);
    }
    for (auto _ : state) {
        for (auto* f : plain) f->Step();
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_PlainPlacement);

}  // namespace

BENCHMARK_MAIN();

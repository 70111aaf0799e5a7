// Interface effects on the sample package: particles clipped to a scroll area and scaled to
// their icon once the panel's animation is over, the shared overlay material, and sorting
// layers from the nearest canvas, an inherited canvas or the panel table.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemRenderer.h"
#include "engine/graphics/SortingLayer.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/EffectMask.h"
#include "render/SortingLayerController.h"
#include "tests/ui/UiFixture.h"

namespace qvtest {
namespace {

using qv::EffectMask;
using qv::SortingLayerController;
using Type = SortingLayerController::LayerSettingType;

// Builds small interface trees by hand; components are added and configured first and take effect
// on the following Tick, so a setting written before that tick counts for the first pass.
class UiEffectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartResources();
    }
    engine::GameObject* Ui(const char* name, engine::GameObject* parent, glm::vec2 size = {100, 100}) {
        auto* o = engine::GameObject::Create(name);
        auto* rect = o->EnsureTransform<engine::RectTransform>();
        if (parent) o->transform()->SetParent(parent->transform(), false);
        // Set after parenting. The anchors are left at a single point, so this is the real size of
        // the rectangle and not a difference from the parent's.
        rect->SetSizeDelta(size);
        return o;
    }
    engine::ParticleSystem* Particles(const char* name, engine::GameObject* parent) {
        auto* o = engine::GameObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        // A new material for each system, so a stencil value written for one effect cannot show up
        // on another.
        o->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("Fx"));
        return o->AddComponent<engine::ParticleSystem>();
    }
    static float Float(engine::ParticleSystem* ps, const char* p) { return ps->renderer()->material()->GetFloat(p); }
};

TEST_F(UiEffectTest, AnIconsParticlesScaleToItAndBackAndAreUnclippedWithoutAScrollArea) {
    auto* panel = Ui("Panel", nullptr);
    auto* iconObject = Ui("Icon", panel, {260, 260});
    auto* ps = Particles("Spark", iconObject);
    auto* graphic = Ui("Frame", iconObject)->AddComponent<engine::Image>();
    iconObject->AddComponent<EffectMask>();
    Tick();
    // The scale is the icon's width over a base of 130: 260 / 130 = 2. An icon of 130 would keep
    // the scale 1.
    EXPECT_EQ(ps->transform()->localScale(), glm::vec3(2));
    // The pair 8 and 0 goes with no clipping, and 4 and 2 with clipping under a scroll area; the
    // clip rectangle of the ordinary graphic agrees in both cases.
    EXPECT_FLOAT_EQ(Float(ps, "_StencilComp"), 8);
    EXPECT_FLOAT_EQ(Float(ps, "_Stencil"), 0);
    engine::Rect clip;
    EXPECT_FALSE(graphic->GetClipRect(clip));
    Tick();
    // Applying the factor again each frame would give 4 here. Disabling divides it out at once,
    // without a tick, and arms the mask for the next enabling.
    EXPECT_EQ(ps->transform()->localScale(), glm::vec3(2)) << "applied once per enabling";
    iconObject->SetActive(false);
    EXPECT_EQ(ps->transform()->localScale(), glm::vec3(1));
    iconObject->SetActive(true);
    Tick();
    EXPECT_EQ(ps->transform()->localScale(), glm::vec3(2));
}

TEST_F(UiEffectTest, UnderAScrollAreaParticlesAndGraphicsAreClippedToIt) {
    auto* panel = Ui("Panel", nullptr);
    auto* area = Ui("Viewport", panel, {400, 300});
    area->AddComponent<engine::RectMask2D>();
    auto* iconObject = Ui("Icon", area, {130, 130});
    auto* ps = Particles("Spark", iconObject);
    auto* graphic = Ui("Frame", iconObject)->AddComponent<engine::Image>();
    auto* mask = iconObject->AddComponent<EffectMask>();
    // Written before the first tick, because the mask reads its mode when it is applied.
    mask->maskMode = qv::MaskMode::OTHER;
    Tick();
    EXPECT_FLOAT_EQ(Float(ps, "_StencilComp"), 4);
    EXPECT_FLOAT_EQ(Float(ps, "_Stencil"), 2);
    engine::Rect clip;
    EXPECT_TRUE(graphic->GetClipRect(clip));
    // The clip comes from the area, 400 wide, and not from the icon, which is 130.
    EXPECT_FLOAT_EQ(clip.width, 400);
    auto* image = area->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr) << "an image is added to the area";
    // The added image covers the whole area, so it must not take touches meant for the content.
    EXPECT_FALSE(image->raycastTarget);
    ASSERT_NE(image->material, nullptr);
    EXPECT_EQ(image->material->name(), "UI_PSMask");
}

TEST_F(UiEffectTest, TheMaskWaitsForThePanelsAnimationAndNeedsAParent) {
    auto controller = std::make_shared<engine::AnimatorController>("Open");
    engine::AnimatorController::Layer layer;
    layer.name = "Base";
    layer.states = {{"Open", 1.0f, 1, false}};
    controller->layers.push_back(layer);
    auto* panel = Ui("Panel", nullptr);
    panel->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(controller);
    auto* iconObject = Ui("Icon", panel, {260, 260});
    auto* ps = Particles("Spark", iconObject);
    auto* mask = iconObject->AddComponent<EffectMask>();
    // Half a second into an opening state of one second: the panel may still be scaling or moving,
    // so the mask holds back. The eight further steps reach 1.3 s, past its end.
    TickFrames(5, 0.1);
    EXPECT_FALSE(mask->applied()) << "the panel is still opening";
    EXPECT_EQ(ps->transform()->localScale(), glm::vec3(1));
    TickFrames(8, 0.1);
    EXPECT_TRUE(mask->applied());
    EXPECT_EQ(ps->transform()->localScale(), glm::vec3(2));

    auto* orphan = Ui("Orphan", nullptr, {260, 260});
    auto* orphanMask = orphan->AddComponent<EffectMask>();
    // With no parent there is nothing to search for a scroll area or an animation, so the mask
    // stays unapplied however many frames pass.
    TickFrames(3);
    EXPECT_FALSE(orphanMask->applied());

    // A zero-wide icon is not scaled, and disabling it divides nothing.
    auto* flat = Ui("Flat", panel, {0, 0});
    auto* flatPs = Particles("Spark", flat);
    flat->AddComponent<EffectMask>();
    Tick();
    EXPECT_EQ(flatPs->transform()->localScale(), glm::vec3(1));
    flat->SetActive(false);
    EXPECT_EQ(flatPs->transform()->localScale(), glm::vec3(1));
}

TEST_F(UiEffectTest, TheOverlayMaterialGoesOnEveryTextAndImage) {
    auto* root = Ui("Root", nullptr);
    auto* text = Ui("Label", root)->AddComponent<engine::Text>();
    auto* hidden = Ui("Hidden", root);
    auto* image = hidden->AddComponent<engine::Image>();
    // Switched off before the component runs, so the search has to include inactive children;
    // otherwise a panel part shown later would lack the material.
    hidden->SetActive(false);
    root->AddComponent<qv::AddGUIOverlayShader>();
    Tick();
    // Checked first, because two null materials would also compare equal below.
    ASSERT_NE(qv::AddGUIOverlayShader::OverlayMaterial(), nullptr);
    EXPECT_EQ(text->material, qv::AddGUIOverlayShader::OverlayMaterial());
    EXPECT_EQ(image->material, qv::AddGUIOverlayShader::OverlayMaterial());
}

TEST_F(UiEffectTest, SortingFromTheNearestCanvasTheInheritedOneAndThePanelTable) {
    // The layer has to exist before a canvas can be put on it by name.
    engine::SortingLayer::Add("Panels");
    auto* panel = Ui("Panel", nullptr);
    auto* panelCanvas = panel->AddComponent<engine::Canvas>();
    panelCanvas->SetSortingLayerName("Panels");
    panelCanvas->sortingOrder = 10;
    auto* outer = Ui("Outer", panel);
    auto* outerCtl = outer->AddComponent<SortingLayerController>();
    outerCtl->orderOpValue = 2;
    auto* inner = Ui("Inner", outer);
    auto* innerCtl = inner->AddComponent<SortingLayerController>();
    // This mode builds on the sorting of the canvas above, so the outer controller must have
    // finished first: 10 + 2 = 12 for the outer one, then 12 + 3 = 15.
    innerCtl->layerSettingType = Type::InheritNormal;
    innerCtl->orderOpValue = 3;
    auto* fixed = Ui("Fixed", panel);
    // A fixed panel id takes the order from the panel table instead of the parent canvas: 40 for
    // id 3, although the panel here has 10.
    fixed->AddComponent<SortingLayerController>()->fixedPanelId = 3;
    auto* missing = Ui("Missing", panel);
    missing->AddComponent<SortingLayerController>()->fixedPanelId = 7;
    Tick();

    auto* outerCanvas = outer->GetComponent<engine::Canvas>();
    ASSERT_NE(outerCanvas, nullptr);
    EXPECT_TRUE(outerCanvas->overrideSorting);
    EXPECT_EQ(outerCanvas->sortingOrder, 12);
    EXPECT_EQ(outerCanvas->sortingLayerName(), "Panels");
    // The controller adds the raycaster along with the canvas, since a nested canvas needs its own
    // for its graphics to receive touches.
    EXPECT_NE(outer->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(inner->GetComponent<engine::Canvas>()->sortingOrder, 15) << "the outer result plus its own offset";
    EXPECT_EQ(fixed->GetComponent<engine::Canvas>()->sortingOrder, 40);
    // An unknown id is reported in the log and leaves the object without a canvas, so it goes on
    // sorting with its parent.
    EXPECT_EQ(missing->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_TRUE(log.Contains("7节点未找到！！！"));
}

TEST_F(UiEffectTest, EffectModeSetsRenderersAndSeesNewEffectsOnlyOnRequest) {
    auto* panel = Ui("Panel", nullptr);
    auto* canvas = panel->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 5;
    auto* fx = Ui("Fx", panel);
    auto* first = Particles("First", fx);
    auto* ctl = fx->AddComponent<SortingLayerController>();
    ctl->layerSettingType = Type::Effect;
    ctl->orderOpValue = 1;
    Tick();
    // The canvas order 5 plus the offset 1. In this mode the value goes to the renderers
    // themselves, as particles and trails are not drawn by a canvas.
    EXPECT_EQ(first->renderer()->sortingOrder, 6);
    auto* later = Particles("Later", fx);
    auto* trail = engine::GameObject::Create("Trail");
    trail->transform()->SetParent(fx->transform(), false);
    auto* trailRenderer = trail->AddComponent<engine::TrailRenderer>();
    Tick();
    // The renderers are gathered once, not each frame, so an effect added later keeps order 0
    // until SetLayerSelf() searches again. Code that attaches effects at run time has to make that
    // call.
    EXPECT_EQ(later->renderer()->sortingOrder, 0);
    ctl->SetLayerSelf();
    EXPECT_EQ(later->renderer()->sortingOrder, 6);
    EXPECT_EQ(trailRenderer->sortingOrder, 6);

    auto* lone = Ui("Lone", nullptr);
    // Inheriting needs a canvas somewhere above; with none there is no base order, and the
    // controller logs the object's name.
    lone->AddComponent<SortingLayerController>()->layerSettingType = Type::InheritNormal;
    Tick();
    EXPECT_TRUE(log.Contains("Lone父节点未获取到Canvas组件！！！"));
}

}  // namespace
}  // namespace qvtest

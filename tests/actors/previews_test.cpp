// The interface previews on the sample models under the real UI root: the canvas scale, the
// shared lights by use, the return to idle, render-texture previews removed before they land,
// the per-id queries and the single character preview.
#include <gtest/gtest.h>

#include "actors/DollControl.h"
#include "actors/previews/ShowCharacterModel.h"
#include "actors/previews/ShowUIModel.h"
#include "engine/core/LayerMask.h"
#include "engine/graphics/Light.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "tests/actors/ActorsFixture.h"
#include "ui/UIManager.h"

namespace {

using qv::AnimType;
using qv::ShowUIModel;

// Each test starts with a live UI root and a panel under its canvas, and ends with the previews
// cleared. The two preview owners are reached through GetInst, so whatever a test leaves in them
// would still be there for the next one.
class PreviewsTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        // Must come before MakePanel, which parents the panel to the canvas object. A failed
        // assertion leaves SetUp here, so the panel is not built under a null root.
        ASSERT_NE(qv::UIManager::GetInst(), nullptr);
        MakePanel();
    }
    // Separate from SetUp because a test that rebuilds the UI root needs a new panel under the new
    // canvas. The 300 by 200 size matters: the canvas scale test expects a preview to take it over
    // as its own size.
    void MakePanel() {
        panel = engine::GameObject::Create("Panel");
        panel->transform()->SetParent(qv::UIManager::UICanvasObj()->transform(), false);
        auto* rect = panel->EnsureTransform<engine::RectTransform>();
        rect->SetSizeDelta(glm::vec2(300, 200));
        rect->SetPivot(glm::vec2(0.5f, 0));
    }
    void TearDown() override {
        // Previews go before the base fixture is torn down, including those a test left behind
        // after a failed assertion.
        ShowUIModel::GetInst().ClearAllModeDoll();
        qv::ShowCharacterModel::GetInst().HidePlayerModel();
        ActorsTest::TearDown();
    }
    // A canvas preview has its doll as soon as it is created, but the actor control appears only
    // once the model is loaded. An id without a doll counts as not loaded.
    bool Loaded(int id) {
        qv::DollControl* doll = models().Doll(id);
        return doll && doll->ActorCtrl();
    }
    static ShowUIModel& models() { return ShowUIModel::GetInst(); }
    engine::GameObject* panel = nullptr;
};

TEST_F(PreviewsTest, CanvasScaleFollowsTheInterfaceCameraAndTheScreenShape) {
    struct Case {
        int width, height;
        float scale;
        int percent;
    };
    // ModelScale holds whole percents, so 0.11245 is expected as 11 while the transform keeps the
    // fraction. The 1e-4 tolerance below is tight enough to tell 0.11245 from a rounded 0.11.
    for (const Case c : {Case{1334, 750, 0.15f, 15}, Case{1024, 768, 0.11245f, 11}}) {
        SCOPED_TRACE(c.width);
        // A UI root built for this screen reads its scales when it starts.
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        // The old root has to be gone at once, or GetInst on the next line could find it instead
        // of building one for the new screen size. The earlier panel hung under this canvas, hence
        // the second MakePanel.
        engine::Object::DestroyImmediate(engine::GameObject::Find("UICanvas"));
        ASSERT_NE(qv::UIManager::GetInst(), nullptr);
        Tick();
        MakePanel();
        qv::UIManager::SetUICameraOrthographicSize(3.75f);
        // The reference width is 1334: that screen gives 1, and 1024 gives about 0.768.
        EXPECT_NEAR(qv::UIManager::ScreenWidthScale(), c.width / 1334.0f, 1e-5);
        const int id = models().CreateUIModel(1, "C012", 4, 10, 20, panel->transform());
        qv::DollControl* doll = models().Doll(id);
        ASSERT_NE(doll, nullptr);
        EXPECT_EQ(doll->ModelScale, c.percent);
        EXPECT_NEAR(doll->transform()->localScale().x, c.scale, 1e-4);
        EXPECT_EQ(doll->gameObject()->name(), "C012_1_uidoll");
        EXPECT_NEAR(doll->transform()->localEulerAngles().y, 133, 1e-3);
        auto* rect = dynamic_cast<engine::RectTransform*>(doll->transform());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->sizeDelta(), glm::vec2(300, 200));
        // The y offset of a preview counts downwards, so the 20 passed in becomes -20 here.
        EXPECT_EQ(rect->anchoredPosition3D(), glm::vec3(10, -20, 0));
        // Removed within the loop because the next pass destroys the canvas this preview sits
        // under.
        models().RemoveModelDoll(id);
    }
}

TEST_F(PreviewsTest, CanvasLightsAreSharedByUseAndGoWithTheirLastUser) {
    const int a = models().CreateUIModel(1, "C012", 4, 0, 0, panel->transform());
    const int b = models().CreateUIModel(1, "C013", 4, 0, 0, panel->transform());
    const int other = models().CreateUIModel(3, "C013", 4, 0, 0, panel->transform());  // side 3 lights as 1
    const int two = models().CreateUIModel(2, "C012", 4, 0, 0, panel->transform());
    const ShowUIModel::UILightInfo* light = models().LightInfo(1);
    ASSERT_NE(light, nullptr);
    // The users are a, b and other, since side 3 shares light 1. The preview on side 2 counts
    // towards its own light.
    EXPECT_EQ(light->m_UseCount, 3);
    ASSERT_NE(models().LightInfo(2), nullptr);
    // A Ref can still be asked IsAlive after the light is destroyed. The entry behind the raw
    // light pointer disappears with the last user, so it is looked up again below.
    engine::Ref<engine::Light> l1 = light->m_Light;
    EXPECT_EQ(l1->cullingMask, static_cast<int>(engine::LayerMask::GetMask({"UI"})));
    EXPECT_EQ(l1->type, engine::LightType::Directional);
    EXPECT_EQ(l1->gameObject()->name(), "UILight_1");
    EXPECT_EQ(models().LightInfo(2)->m_Light->cullingMask, static_cast<int>(engine::LayerMask::GetMask({"UI2"})));
    models().ModifyLight(1, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(l1->intensity, 0.5f);
    models().SetLightOn(1, false);
    EXPECT_FALSE(l1->gameObject()->activeSelf());

    // The layers are read from the model object, so both models must have loaded first.
    ASSERT_TRUE(TickUntil([&] { return Loaded(two) && Loaded(other); }));
    EXPECT_EQ(models().Doll(two)->ModelObj()->layer(), engine::LayerMask::NameToLayer("UI2"));
    EXPECT_EQ(models().Doll(other)->ModelObj()->layer(), engine::LayerMask::NameToLayer("UI"));
    EXPECT_EQ(models().Doll(other)->gameObject()->name(), "C013_3_uidoll");

    // The count goes from 3 to 1 with these two removals and the light must survive. Removing b
    // then takes the light and its entry away.
    models().RemoveModelDoll(a);
    models().RemoveModelDoll(other);
    TickFrames(2);
    EXPECT_TRUE(l1.IsAlive());
    EXPECT_EQ(models().LightInfo(1)->m_UseCount, 1);
    models().RemoveModelDoll(b);
    TickFrames(2);
    EXPECT_FALSE(l1.IsAlive());
    EXPECT_EQ(models().LightInfo(1), nullptr);
    models().RemoveModelDoll(123456);  // never made: nothing happens
    EXPECT_EQ(models().PreviewCount(), 1u);
}

TEST_F(PreviewsTest, PlaysReturnToIdleOncePerIdAndNotAfterRemoval) {
    const int id = models().CreateUIModel(1, "C012", 4, 0, 0, panel->transform());
    ASSERT_TRUE(TickUntil([&] { return Loaded(id); }));
    qv::VantaActorCtrl* actor = models().Doll(id)->ActorCtrl();
    EXPECT_FLOAT_EQ(models().GetModelAnimationLength(id, AnimType::SKILL1), 1.2f);
    EXPECT_FLOAT_EQ(models().GetModelAnimationLength(999, AnimType::SKILL1), -1.0f);

    models().ModelPlayAnimation(id, AnimType::SKILL1);  // 1.2 s
    TickFrames(30);                                      // 0.5 s
    // The skill's return was due at 1.2 s, which is 0.7 s into the death clip. The check comes 1 s
    // into that clip, so a return that was not replaced would already show idle.
    models().ModelPlayAnimation(id, AnimType::DIE);      // 3 s: replaces the pending return
    TickFrames(60);                                      // 1.5 s: the first return is past
    EXPECT_EQ(actor->AnimCtrl()->CurAnimName(), "Ani_C012_Death_01");
    // Together with the 60 frames before, this makes 190 frames, about 3.17 s since the death clip
    // began.
    TickFrames(130);  // past the 3 s of the death clip
    EXPECT_EQ(actor->AnimCtrl()->CurAnimName(), "Ani_C012_Idle_01");

    models().ModelPlayAnimation(id, AnimType::SPE_IDLE);  // no return
    TickFrames(200);
    EXPECT_EQ(actor->AnimCtrl()->CurAnimName(), "Ani_C012_Idle_Spe_01");

    models().ModelPlayAnimation(id, AnimType::SKILL1);
    // The return is still pending at this point, and the 2 s that follow run past its 1.2 s.
    models().RemoveModelDoll(id);
    TickFrames(120);  // the return finds no preview
    EXPECT_FALSE(models().HasPreview(id));
}

TEST_F(PreviewsTest, RenderTexturePreviewsAreTrackedFromCreationAndTheirLightIsCounted) {
    auto* image = engine::GameObject::Create("Image")->AddComponent<engine::RawImage>();
    engine::GameObject* completed = nullptr;
    const int early = models().CreateUIModelRT(1, "C012", true, 80, glm::vec3(0, 0, 3), glm::vec3(0, 180, 0),
                                               nullptr, 256, 256, image, true,
                                               [&](engine::GameObject* o) { completed = o; });
    const int second = models().CreateUIModelRT(1, "C013", true, 80, glm::vec3(0, 0, 3), glm::vec3(0), nullptr, 256,
                                                256, nullptr, false, nullptr);
    // Render-texture previews of side 1 count under key 101, apart from key 1 of the canvas
    // previews. Both are counted at creation, before either model has loaded.
    const ShowUIModel::UILightInfo* light = models().LightInfo(101);
    ASSERT_NE(light, nullptr);
    engine::Ref<engine::Light> rtLight = light->m_Light;
    EXPECT_EQ(rtLight->gameObject()->name(), "UIModelRTLight");
    EXPECT_EQ(light->m_UseCount, 2);
    EXPECT_FALSE(models().HasPreview(early));  // in the map only once loaded

    // The id is already valid for removal although HasPreview is still false. The completion
    // callback must then never run.
    models().RemoveModelDoll(early);  // before it lands: cancelled
    TickFrames(30);
    EXPECT_EQ(completed, nullptr);
    EXPECT_FALSE(models().HasPreview(early));
    EXPECT_TRUE(rtLight.IsAlive());  // still used by the second
    ASSERT_TRUE(TickUntil([&] { return models().HasPreview(second); }));
    qv::DollControl* doll = models().Doll(second);
    EXPECT_EQ(doll->gameObject()->name(), "C013_101_uidoll_rt");
    EXPECT_EQ(models().GetModelObj(second), doll->ModelObj());
    // No image was passed for this preview, so there is no texture object to return even though
    // its model exists.
    EXPECT_EQ(models().GetTextureRTObj(second), nullptr);
    models().RemoveModelDoll(second);
    TickFrames(2);
    EXPECT_FALSE(rtLight.IsAlive());
    auto uses = qv::ResourceManager::PreloadDict();
    // A missing entry and a count of 0 both pass: the cancelled load must not leave a use of C012
    // behind.
    EXPECT_EQ(uses.count("C012") ? uses.at("C012").count : 0, 0);
}

TEST_F(PreviewsTest, PerIdQueriesActOnThatPreview) {
    auto* imageA = engine::GameObject::Create("ImageA")->AddComponent<engine::RawImage>();
    auto* imageB = engine::GameObject::Create("ImageB")->AddComponent<engine::RawImage>();
    std::vector<engine::GameObject*> done;
    const int a = models().CreateUIModelRT(2, "C012", false, 100, glm::vec3(0), glm::vec3(0), nullptr, 128, 128, imageA,
                                           false, [&](engine::GameObject* o) { done.push_back(o); });
    const int b = models().CreateUIModelRT(2, "C013", false, 100, glm::vec3(0), glm::vec3(0), nullptr, 128, 128, imageB,
                                           false, [&](engine::GameObject* o) { done.push_back(o); });
    // Only the number of callbacks is awaited, so the two loads may finish in either order.
    ASSERT_TRUE(TickUntil([&] { return done.size() == 2; }));
    EXPECT_EQ(models().GetTextureRTObj(a), imageA->gameObject());
    EXPECT_EQ(models().GetTextureRTObj(b), imageB->gameObject());
    EXPECT_EQ(models().GetModelObj(b), models().Doll(b)->ModelObj());
    EXPECT_EQ(models().Doll(a)->ModelObj()->layer(), engine::LayerMask::NameToLayer("UI2"));  // side 2 with a callback
    // Both previews are on side 2 and loaded together, so a setting applied to the wrong id would
    // show up on b.
    models().IsSetCustomCtrlModel(a, true);
    EXPECT_TRUE(models().Doll(a)->IsCustomCtrlModel);
    EXPECT_FALSE(models().Doll(b)->IsCustomCtrlModel);
    EXPECT_EQ(models().GetModelObj(777), nullptr);
    models().SetRot(b, 45);
    EXPECT_NEAR(models().Doll(b)->transform()->localEulerAngles().y, 45, 1e-3);
}

TEST_F(PreviewsTest, OneCharacterPreviewAtATime) {
    auto& character = qv::ShowCharacterModel::GetInst();
    character.ShowPlayerModel("C012", 100, "Me", panel->transform());
    // Held as a Ref because the doll is checked again after another character has replaced it.
    engine::Ref<qv::DollControl> first(character.PlayerDoll());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->localScale(), glm::vec3(2.6f));
    EXPECT_NEAR(first->transform()->localEulerAngles().y, 180, 1e-3);
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(first->transform())->anchoredPosition3D(),
              glm::vec3(0, -230, -200));
    // Asking for the character already shown keeps the same doll, while a different name below
    // replaces it.
    character.ShowPlayerModel("C012", 100, "Me", panel->transform());
    EXPECT_EQ(character.PlayerDoll(), first.get());
    character.ShowPlayerModel("C013", 100, "Me", panel->transform());
    TickFrames(2);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(character.ModelName(), "C013");
    character.HidePlayerModel();
    EXPECT_EQ(character.PlayerDoll(), nullptr);
}

}  // namespace

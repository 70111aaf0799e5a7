// Zone effects: a zone names its configurations after itself when it starts, start and stop set
// the animator's flags, and the stop flag is cleared only once the animator is back in its
// resting state.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "render/AreaEffectConfig.h"
#include "render/RenderSetup.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::AreaEffectConfig;
using qv::AreaEffectConfigObj;

// Default -(Start)-> Play -(Stop)-> Fade -(end of 0.5 s)-> Default; with endless fading the
// last transition is missing.
std::shared_ptr<engine::AnimatorController> EffectController(bool fadeEnds = true) {
    auto c = std::make_shared<engine::AnimatorController>("ZoneFx");
    c->parameters = {{"Start", false}, {"Stop", false}};
    engine::AnimatorController::Layer layer;
    layer.name = "Base";
    layer.states = {{"Default", 1, 1, true}, {"Play", 1, 1, true}, {"Fade", 0.5f, 1, false}};
    // The first two numbers are positions in layer.states, so 0 to 1 leads from Default to Play
    // when Start is set. Reordering the states would silently redirect the transitions.
    layer.transitions.push_back({0, 1, {"Start"}, std::nullopt, 0});
    layer.transitions.push_back({1, 2, {"Stop"}, std::nullopt, 0});
    // This transition has no flag condition and waits only for the end of the state, so leaving it
    // out keeps the animator in Fade for good.
    if (fadeEnds) layer.transitions.push_back({2, 0, {}, 1.0f, 0});
    c->layers.push_back(layer);
    return c;
}

class AreaEffectTest : public EngineTest {
protected:
    // The animator sits on an object of its own, so a zone knows it only through the configuration
    // it is assigned to.
    engine::Animator* MakeAnimator(bool fadeEnds = true) {
        auto* animator = engine::GameObject::Create("Fx")->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(EffectController(fadeEnds));
        return animator;
    }
    std::string State(engine::Animator* a) { return a->GetCurrentAnimatorStateInfo(0).name; }
};

TEST_F(AreaEffectTest, TheZoneNamesItsConfigurationsWhenItStarts) {
    auto* zone = engine::GameObject::Create("Fountain")->AddComponent<AreaEffectConfigObj>();
    for (int i = 0; i < 3; ++i) zone->m_Configs.push_back(std::make_shared<AreaEffectConfig>());
    zone->m_Configs.push_back(nullptr);  // an unset entry is skipped, every frame
    // Adding a configuration does not name it; the name appears once the zone has started, built
    // from the object's name and the position in the list.
    EXPECT_EQ(zone->m_Configs[0]->m_Name, "");
    TickFrames(2);
    EXPECT_EQ(zone->m_Configs[0]->m_Name, "Fountain_0");
    EXPECT_EQ(zone->m_Configs[1]->m_Name, "Fountain_1");
    EXPECT_EQ(zone->m_Configs[2]->m_Name, "Fountain_2");
}

TEST_F(AreaEffectTest, StartStopAndTheStopFlagClearedOnlyInTheRestState) {
    engine::Animator* animator = MakeAnimator();
    auto* zone = engine::GameObject::Create("Zone")->AddComponent<AreaEffectConfigObj>();
    auto config = std::make_shared<AreaEffectConfig>();
    config->m_EffectAnimator = animator;
    zone->m_Configs.push_back(config);
    Tick();

    config->StartEffect();
    // The flag is set at once, but the animator changes state only in the next frame.
    EXPECT_TRUE(animator->GetBool("Start"));
    Tick();
    EXPECT_EQ(State(animator), "Play");

    config->StopEffect();
    // Stopping must lower Start as well: with it still set, the controller would go from Default
    // straight back to Play once the fade had ended.
    EXPECT_FALSE(animator->GetBool("Start"));
    EXPECT_TRUE(animator->GetBool("Stop"));
    Tick(0.1);
    EXPECT_EQ(State(animator), "Fade");
    Tick(0.1);
    EXPECT_TRUE(animator->GetBool("Stop")) << "still fading";
    // The fade ends within some frame; the flag is cleared by the next frame's check.
    for (int i = 0; i < 20 && State(animator) != "Default"; ++i) {
        // Fading takes 0.5 s, about five of these steps, and Stop has to stay set throughout. The
        // limit of 20 frames ends the loop if the animator never gets back.
        EXPECT_TRUE(animator->GetBool("Stop"));
        Tick(0.1);
    }
    ASSERT_EQ(State(animator), "Default");
    // The animator reached Default in this very frame, after the zone's check had still found it
    // fading, so the flag is one frame behind.
    EXPECT_TRUE(animator->GetBool("Stop"));
    Tick(0.1);
    EXPECT_FALSE(animator->GetBool("Stop"));
    EXPECT_EQ(State(animator), "Default");
}

TEST_F(AreaEffectTest, EmptyParametersAndAnAnimatorThatNeverRests) {
    engine::Animator* animator = MakeAnimator(false);
    auto* zone = engine::GameObject::Create("Zone")->AddComponent<AreaEffectConfigObj>();
    auto config = std::make_shared<AreaEffectConfig>();
    config->m_EffectAnimator = animator;
    zone->m_Configs.push_back(config);
    Tick();
    config->StartEffect();
    Tick();
    config->StopEffect();
    // Thirty steps of 0.1 s make 3 s, six times the length of the fade, so the flag is not merely
    // waiting for a slow ending.
    TickFrames(30, 0.1);
    EXPECT_EQ(State(animator), "Fade");
    EXPECT_TRUE(animator->GetBool("Stop")) << "left set while the animator never reaches its rest state";

    // Without a start flag: start does nothing, stop only raises the stop flag.
    auto quiet = std::make_shared<AreaEffectConfig>();
    engine::Animator* other = MakeAnimator();
    quiet->m_EffectAnimator = other;
    quiet->m_StartParam.clear();
    // Set by hand so that the check below can tell whether StopEffect lowered it. With an empty
    // start name it must be left alone, although stopping normally clears it.
    other->SetBool("Start", true);
    quiet->StartEffect();
    quiet->StopEffect();
    EXPECT_TRUE(other->GetBool("Start"));
    // This configuration belongs to no zone, so no frame check will clear the flag.
    EXPECT_TRUE(other->GetBool("Stop"));

    // Without an animator nothing happens at all.
    AreaEffectConfig none;
    none.StartEffect();
    none.StopEffect();
    none.CheckStop();
    // The log stays free of animator messages, so the three calls return without reaching for one.
    EXPECT_FALSE(log.Contains("[Animator]"));
}

TEST_F(AreaEffectTest, ACopiedZoneKeepsItsConfigurationsAndTheirAnimator) {
    qv::RegisterRenderWithFrame();
    auto* zoneObject = engine::GameObject::Create("Zone");
    auto* fx = engine::GameObject::Create("Fx");
    // The animator's object is a child of the zone, so copying the zone copies it too and the
    // reference can be moved to the new one.
    fx->transform()->SetParent(zoneObject->transform(), false);
    auto* animator = fx->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(EffectController());
    auto* zone = zoneObject->AddComponent<AreaEffectConfigObj>();
    auto config = std::make_shared<AreaEffectConfig>();
    config->m_EffectAnimator = animator;
    // The delay and the stop name are given values of their own, so a copy that fell back on fresh
    // configurations would be noticed; the start name keeps its default.
    config->m_StartDelayTime = 1.5f;
    config->m_StopParam = "Halt";
    zone->m_Configs = {config, nullptr};

    engine::GameObject* copy = engine::Object::Instantiate(zoneObject);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<AreaEffectConfigObj>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->m_Configs.size(), 2u);
    ASSERT_NE(copied->m_Configs[0], nullptr);
    // The unset entry is copied as unset and keeps its place, so the positions in both lists still
    // agree.
    EXPECT_EQ(copied->m_Configs[1], nullptr);
    EXPECT_FLOAT_EQ(copied->m_Configs[0]->m_StartDelayTime, 1.5f);
    EXPECT_EQ(copied->m_Configs[0]->m_StopParam, "Halt");
    EXPECT_EQ(copied->m_Configs[0]->m_StartParam, "Start");
    ASSERT_TRUE(copied->m_Configs[0]->m_EffectAnimator);
    EXPECT_NE(copied->m_Configs[0]->m_EffectAnimator.get(), animator) << "the copy's own animator";
    // Being a different animator is not enough: its object must also hang under the copied zone,
    // or the copy would drive an effect elsewhere.
    EXPECT_EQ(copied->m_Configs[0]->m_EffectAnimator->gameObject()->transform()->parent(), copy->transform());
}

}  // namespace
}  // namespace qvtest

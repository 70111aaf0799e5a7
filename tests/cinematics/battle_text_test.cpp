// Floating battle texts and the countdown: where items stand, what they show, which pool they
// come from, when they go back, and the whole-second countdown on the fixed-step clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cinematics/BattleCountDown.h"
#include "cinematics/TextHPValueCtrl.h"
#include "cinematics/VantaBattleEngine.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/UIImageText.h"

namespace qvtest {
namespace {

using qv::BattleTextPoolCtrl;
using qv::TextHPValueCtrl;

// An item template: the pooled control, a label and image digits (its first glyph the child
// "Num", zero sprite id 10), and a
// child named after the template so a test can tell which template an item came from.
std::shared_ptr<engine::Template> ItemTemplate(const std::string& name, float delay = 1.0f) {
    // RawImg's ref 21 points at the Image with id 21 under Num, so the two numbers must change
    // together. The Mark_ child is what Shown looks for.
    nlohmann::json tree = {
        {"name", name},
        {"components", {{{"type", "BattleTextPoolCtrl"}, {"data", {{"DelayReleaseTime", delay}}}}}},
        {"children",
         {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}},
          {{"name", "Digits"},
           {"components", {{{"type", "UIImageText"}, {"data", {{"RawImg", {{"ref", 21}}}}}}}},
           {"children", {{{"name", "Num"}, {"components", {{{"type", "Image"}, {"id", 21}}}}}}}},
          {{"name", "Mark_" + name}}}}};
    return std::make_shared<engine::Template>(name, tree);
}

class BattleTextTest : public EngineTest {
protected:
    // Order matters here. The component types are registered under the names the templates' JSON
    // uses before an item is built from it, and the templates and offset are set before
    // SetPoolItemData runs.
    void SetUp() override {
        EngineTest::SetUp();
        engine::ComponentRegistry::Register<BattleTextPoolCtrl>("BattleTextPoolCtrl");
        engine::ComponentRegistry::Register<qv::UIImageText>("UIImageText");
        engine::GameObject* root = engine::GameObject::Create("BattleTexts");
        texts = root->AddComponent<TextHPValueCtrl>();
        texts->m_kTextDamage = ItemTemplate("Damage");
        texts->m_kTextRecover = ItemTemplate("Recover");
        texts->m_kTextCritical = ItemTemplate("Critical");
        texts->m_kTextAbsorb = ItemTemplate("Absorb");
        texts->m_kImgDefense = ItemTemplate("Defense");
        texts->m_kTextSkillDescribe = ItemTemplate("Skill");
        texts->m_kTextBuffBenefit = ItemTemplate("Benefit");
        texts->m_kTextBuffHarmful = ItemTemplate("Harmful");
        texts->m_kImageBuffIcon = ItemTemplate("Icon");
        texts->m_damageOffset = glm::vec3(0, 0.5f, 0);
        texts->SetPoolItemData();
        // The digits clone their glyphs from a template image of their own.
        for (auto* digits : engine::GameObject::FindObjectsOfType<qv::UIImageText>(true)) digits->CreateGlyphTemplate();
        target = engine::GameObject::Create("Target");
        target->transform()->SetPosition({1, 2, 3});
    }
    // VantaBattleEngine is driven through static calls, so what a test sets there, such as the
    // pause, is not tied to the fixture's objects. ResetEvents therefore runs before the base
    // teardown.
    void TearDown() override {
        qv::VantaBattleEngine::ResetEvents();
        EngineTest::TearDown();
    }
    // The active items spawned from the pool of that kind.
    std::vector<BattleTextPoolCtrl*> Shown(const std::string& templateName) {
        // The search without true passes over inactive objects, so items waiting in a pool are not
        // counted. Callers that compare positions sort them first.
        std::vector<BattleTextPoolCtrl*> out;
        for (auto* item : engine::GameObject::FindObjectsOfType<BattleTextPoolCtrl>()) {
            if (item->transform()->Find("Mark_" + templateName)) out.push_back(item);
        }
        return out;
    }
    // The active glyphs of the item's image digits.
    static size_t Glyphs(BattleTextPoolCtrl* item) {
        // The search passes true so that digits on an inactive child are found too. Null and
        // inactive entries are skipped, which leaves the number of digits on show: 125 gives 3.
        size_t n = 0;
        for (const auto& glyph : item->gameObject()->GetComponentInChildren<qv::UIImageText>(true)->glyphImages()) {
            if (glyph && glyph->gameObject()->activeSelf()) ++n;
        }
        return n;
    }
    static std::string Label(BattleTextPoolCtrl* item) {
        return item->gameObject()->GetComponentInChildren<engine::Text>(true)->text();
    }

    // The fixture deletes neither object; both belong to the engine. Once a test has destroyed the
    // owner, texts must not be used.
    TextHPValueCtrl* texts = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(BattleTextTest, DamageTextsOnOneTargetStepAwayUntilReset) {
    // The loop shows 10, 11 and 12 on one target without a reset, so each text stands one
    // m_damageOffset above the last: y = 2.0, 2.5, 3.0.
    for (int i = 0; i < 3; ++i) texts->DisplayTextDamage(10 + i, target);
    auto items = Shown("Damage");
    ASSERT_EQ(items.size(), 3u);
    std::vector<float> heights;
    for (auto* item : items) heights.push_back(item->transform()->position().y);
    std::sort(heights.begin(), heights.end());
    EXPECT_FLOAT_EQ(heights[0], 2.0f);
    EXPECT_FLOAT_EQ(heights[1], 2.5f);
    EXPECT_FLOAT_EQ(heights[2], 3.0f);
    EXPECT_EQ(texts->GetDamageCounts().at(target->GetInstanceID()), 3);
    for (auto* item : items) EXPECT_EQ(item->transform()->localScale(), glm::vec3(1.0f));

    // Another target starts at its own position.
    engine::GameObject* other = engine::GameObject::Create("Other");
    texts->DisplayTextDamage(1, other);
    // The reset makes the next text on the target start at offset 0 again; with three counted it
    // would stand 3 * 0.5 = 1.5 higher.
    texts->ResetDamageOffset();
    // Seventy frames at 60 a second are about 1.17 s, past the default delay of 1 s, so the four
    // earlier texts are gone and the next Shown holds just the new one.
    TickFrames(70);
    ASSERT_TRUE(Shown("Damage").empty());
    texts->DisplayTextDamage(7, target);
    items = Shown("Damage");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->transform()->position(), glm::vec3(1, 2, 3));
}

TEST_F(BattleTextTest, NumbersShowTheirMagnitudeAndEachKindItsTemplate) {
    texts->DisplayTextDamage(-125, target);
    auto damage = Shown("Damage");
    ASSERT_EQ(damage.size(), 1u);
    // Three digits and no minus sign.
    EXPECT_EQ(Glyphs(damage[0]), 3u);
    texts->DisplayTexCritical(40, target);
    texts->DisplayTextRecover(3, target);
    ASSERT_EQ(Shown("Critical").size(), 1u);
    EXPECT_EQ(Glyphs(Shown("Critical")[0]), 2u);
    EXPECT_EQ(Glyphs(Shown("Recover")[0]), 1u);

    texts->DisplayTexAbsorb("absorbed", target);
    ASSERT_EQ(Shown("Absorb").size(), 1u);
    EXPECT_EQ(Shown("Critical").size(), 1u);
    EXPECT_EQ(Label(Shown("Absorb")[0]), "absorbed");
    // The enumerator Absorb doubles as the index into PoolNames, so the enum and the name list
    // have to keep the same order.
    EXPECT_NE(qv::PoolModule::Get()->GetPool(TextHPValueCtrl::PoolNames()[TextHPValueCtrl::Absorb]), nullptr);

    texts->DisplayImgDefense(77, target);
    auto* icon = Shown("Defense").at(0)->gameObject()->GetComponentInChildren<qv::UIImageText>(true);
    ASSERT_TRUE(icon->RawImg);
    EXPECT_TRUE(icon->RawImg->gameObject()->activeInHierarchy());

    // The skill name follows the target; the others stay under the pools' root.
    texts->DisplayTexSkillDescribe("Fire", target);
    auto skill = Shown("Skill");
    ASSERT_EQ(skill.size(), 1u);
    EXPECT_EQ(skill[0]->transform()->parent(), target->transform());
    EXPECT_EQ(Label(skill[0]), "Fire");
    EXPECT_NE(Shown("Absorb")[0]->transform()->parent(), target->transform());
}

TEST_F(BattleTextTest, BuffTextsAreLocalisedSkillTexts) {
    // The stub holds two parallel arrays: position 0 pairs id 5 with Haste, position 1 pairs id 6
    // with Poison. Other paths yield nullopt, so the names can come from the skill strings alone.
    qv::LanguageService::links().loadStringFile = [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        if (path != "string/StringConfig_Skill") return std::nullopt;
        const std::string text = R"({"id": [5, 6], "string": ["Haste", "Poison"]})";
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    texts->DisplayTexBuffBenefit(5, target);
    texts->DisplayTexBuffHarmful(6, target);
    EXPECT_EQ(Label(Shown("Benefit")[0]), "Haste");
    EXPECT_EQ(Label(Shown("Harmful")[0]), "Poison");
}

TEST_F(BattleTextTest, ItemsGoBackAfterTheirDelayEvenWhileTheBattleIsPaused) {
    qv::VantaBattleEngine::Pause(true);
    texts->DisplayTexAbsorb("a", target);
    BattleTextPoolCtrl* item = Shown("Absorb").at(0);
    EXPECT_FALSE(item->PauseWithBattle());
    // 55 frames are about 0.92 s and ten more make 1.08 s, which brackets the 1 s delay from both
    // sides.
    TickFrames(55);
    EXPECT_EQ(Shown("Absorb").size(), 1u);
    TickFrames(10);
    EXPECT_TRUE(Shown("Absorb").empty());
    // The pointer stays usable because release deactivates the object instead of destroying it.
    // The position check shows it no longer stands at the target's (1, 2, 3).
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_EQ(item->transform()->position(), glm::vec3(0.0f));
    // The item comes back for the next display.
    texts->DisplayTexAbsorb("b", target);
    EXPECT_EQ(Shown("Absorb").at(0), item);
}

TEST_F(BattleTextTest, MissingTargetsAndTemplatesAreLogged) {
    texts->DisplayTextDamage(1, nullptr);
    EXPECT_TRUE(log.Contains("[TextHPValueCtrl]no target for Text_Damage"));
    EXPECT_TRUE(texts->GetDamageCounts().empty());
    // OnDestroy is called directly, so the pools go while the component itself still lives and can
    // take one more display call.
    texts->OnDestroy();
    EXPECT_EQ(qv::PoolModule::Get()->GetPool("Text_Damage"), nullptr);
    texts->DisplayTextRecover(1, target);
    EXPECT_TRUE(log.Contains("[TextHPValueCtrl]no pool Text_Recover"));
}

TEST_F(BattleTextTest, DestroyingTheOwnerClearsItsPools) {
    texts->DisplayTextDamage(1, target);
    // Here the pools go through the engine's own destruction, which gets a Tick before its effect
    // is checked. The streamed name tells which pool was left over.
    engine::Object::Destroy(texts->gameObject());
    Tick();
    for (const char* name : TextHPValueCtrl::PoolNames()) EXPECT_EQ(qv::PoolModule::Get()->GetPool(name), nullptr) << name;
}

TEST_F(BattleTextTest, ScriptsDisplayTextsAndCountDown) {
    BoundScripts scripts;
    scripts.Open();
    scripts.Push("texts", texts);
    scripts.Push("target", target);
    engine::GameObject* labelObject = engine::GameObject::Create("Count");
    labelObject->AddComponent<engine::Text>();
    scripts.Push("count", labelObject->AddComponent<qv::BattleCountDown>());
    // SetStartTime(5) stores 6, one above the start, with the elapsed time at 0; the countdown
    // test below sees the start value itself on the label after the first tick. The asserts run
    // inside the script, so Run's result carries their outcome.
    ASSERT_TRUE(scripts.Run(R"(
        texts:DisplayTextDamage(-9, target)
        texts:DisplayTextDamage(9, target)
        texts:ResetDamageOffset()
        texts:DisplayTexAbsorb("soak", target)
        assert(texts.m_kTextDamage ~= nil)
        count:SetStartTime(5)
        assert(count.m_countNumber == 6 and count.m_currentTime == 0)
    )"));
    EXPECT_EQ(Shown("Damage").size(), 2u);
    EXPECT_TRUE(texts->GetDamageCounts().empty());
    EXPECT_EQ(Label(Shown("Absorb").at(0)), "soak");
    scripts.Close();
}

class BattleCountDownTest : public EngineTest {};

TEST_F(BattleCountDownTest, CountsDownAtTheNextWholeSecondsOfTheFixedClockThenKeepsZero) {
    // The fixed clock has started: the first frame's rounding already gives second 1.
    TickFrames(6);
    // The clock must have left zero, since the count follows the clock's whole seconds and not the
    // time since SetStartTime.
    ASSERT_GT(engine::Time::fixedTime, 0.0f);
    engine::GameObject* object = engine::GameObject::Create("Count");
    auto* label = object->AddComponent<engine::Text>();
    auto* count = object->AddComponent<qv::BattleCountDown>();
    count->SetStartTime(3);
    Tick();
    EXPECT_EQ(label->text(), "3");
    std::vector<std::string> seen = {label->text()};
    std::vector<float> changedAt;
    for (int i = 0; i < 60 * 5; ++i) {
        Tick();
        // Changes alone are recorded, each with its clock time. The list starts with 3 in it, so
        // seen ends with four entries and changedAt with three.
        if (label->text() != seen.back()) {
            seen.push_back(label->text());
            changedAt.push_back(engine::Time::fixedTime);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "0"}));
    ASSERT_EQ(changedAt.size(), 3u);
    // Each change comes on the first fixed step past a whole second.
    for (size_t i = 0; i < changedAt.size(); ++i) {
        // For i = 0 the change must fall between 1 and 1.05 s. The count started about 0.1 s into
        // the clock, so timing it from SetStartTime would miss that window.
        EXPECT_GT(changedAt[i], static_cast<float>(i + 1));
        EXPECT_LT(changedAt[i], static_cast<float>(i + 1) + 0.05f);
    }
    // The count runs on below 0; the label keeps 0.
    EXPECT_LT(count->m_countNumber, 0);
    EXPECT_EQ(label->text(), "0");
}

}  // namespace
}  // namespace qvtest

// Character voices indexed by their clip names and played as Skill sounds; the click-sound
// components on buttons and toggles.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/AudioCtrl.h"
#include "diagnostics/PlaySoundID.h"
#include "engine/assets/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/diagnostics/AudioFixture.h"

namespace qvtest {
namespace {

using qv::AudioCtrl;
using qv::SoundType;
using qv::VoiceType;

// 800 samples at 8000 Hz on one channel make a clip of 0.1 s.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return std::make_shared<engine::AudioClip>(name, 8000, 1, std::vector<float>(800, 0.25f));
}

class AudioVoiceTest : public AudioFixture {
protected:
    AudioCtrl* Voices(const std::vector<std::string>& names) {
        engine::GameObject* model = engine::GameObject::Create("Model");
        auto* ctrl = model->AddComponent<AudioCtrl>();
        // An empty name stands for an unset slot and becomes a null clip. The list must be filled
        // before InitAudio, which builds the index from it.
        for (const std::string& n : names) ctrl->Clips.push_back(n.empty() ? nullptr : Clip(n));
        ctrl->InitAudio();
        return ctrl;
    }
};

TEST_F(AudioVoiceTest, ClipsAreIndexedByThePrefixOfTheFirstAndTheirSuffix) {
    // By row: vo_y_die lacks the prefix vo_x, so Die stays at clip 1. The doubled skill suffix
    // gives the prefix vo_x but is not indexed itself, as its remainder is not one plain suffix.
    // Case is ignored, and skill_10 is not taken for Skill1. A null clip is skipped, a_idle_02
    // lacks the prefix, and vo_a_die_x has text after its suffix. In the last row x_die neither
    // sets the prefix nor is indexed.
    struct Case {
        std::vector<std::string> clips;
        std::map<VoiceType, int> indexed;  // type -> clip index
    } cases[] = {
        {{"vo_x_idle_01", "vo_x_die", "vo_y_die"}, {{VoiceType::Idle1, 0}, {VoiceType::Die, 1}}},
        {{"vo_x_skill_01_skill_01", "vo_x_skill_01"}, {{VoiceType::Skill1, 1}}},
        {{"VO_Hero_Skill_02", "vo_hero_evo_after", "vo_hero_skill_10"},
         {{VoiceType::Skill2, 0}, {VoiceType::EvoAfter, 1}, {VoiceType::Skill10, 2}}},
        {{"", "vo_a_die", "a_idle_02", "vo_a_die_x"}, {{VoiceType::Die, 1}}},
        {{"x_die", "vo_x_die"}, {{VoiceType::Die, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips.front());
        AudioCtrl* ctrl = Voices(c.clips);
        // Types missing from the row's map are asked for as well and must give null, so a clip
        // indexed under a wrong type fails too.
        for (int k = 1; k < qv::kVoiceTypeCount; ++k) {
            const auto type = static_cast<VoiceType>(k);
            auto it = c.indexed.find(type);
            const auto expected = it == c.indexed.end() ? nullptr : ctrl->Clips[static_cast<size_t>(it->second)];
            EXPECT_EQ(ctrl->GetClip(type, true), expected) << k;
        }
    }
}

TEST_F(AudioVoiceTest, MissingVoicesWarnUnlessQuietAndNoneNeverDoes) {
    AudioCtrl* ctrl = Voices({"vo_x_die"});
    // None means that no voice is wanted, so it gives an empty handle without a warning.
    EXPECT_FALSE(ctrl->Play(VoiceType::None));
    EXPECT_TRUE(log.Lines(engine::LogType::Warning).empty());
    // The second argument asks for quiet: the clip is just as missing, but nothing is logged.
    EXPECT_EQ(ctrl->GetClip(VoiceType::Skill4, true), nullptr);
    EXPECT_TRUE(log.Lines(engine::LogType::Warning).empty());
    EXPECT_FALSE(ctrl->Play(VoiceType::Skill4));
    // Exactly one line, from the Play call; the quiet lookup above added none.
    EXPECT_EQ(log.Count("找不到声音内容：Skill4"), 1u);
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioVoiceTest, VoicesPlayAsSkillSoundsThroughTheManager) {
    audio->SetSEVolume(0.5f);
    audio->SkillVolume = 0.8f;
    AudioCtrl* ctrl = Voices({"vo_x_idle_01", "vo_x_die"});
    // The volume is the product of both settings, 0.8 × 0.5 = 0.4, as for other Skill clips.
    qv::AudioHandle h = ctrl->Play(VoiceType::Die, {1, 2, 3}, true, nullptr, false);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->clip, ctrl->Clips[1]);
    EXPECT_TRUE(h->loop);
    EXPECT_FLOAT_EQ(h->volume(), 0.4f);
    EXPECT_EQ(h->transform()->position(), glm::vec3(1, 2, 3));
    const qv::PlayingSound* record = audio->RecordOf(h.source());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Type, SoundType::Skill);

    // With the defaults a voice plays once, at the origin.
    qv::AudioHandle once = ctrl->Play(VoiceType::Idle1);
    ASSERT_TRUE(once);
    EXPECT_FALSE(once->loop);
    EXPECT_EQ(once->transform()->position(), glm::vec3(0));
    Run(0.5);  // 0.1 s, then the gap
    EXPECT_FALSE(once);
    // The looping voice outlasts the one that ended, so releasing a finished voice leaves the
    // other's record alone.
    EXPECT_TRUE(h);
}

TEST_F(AudioVoiceTest, PlaySoundIdPlaysOnEveryClickAndEveryToggleChange) {
    engine::GameObject* buttonObject = engine::GameObject::Create("Ok");
    auto* button = buttonObject->AddComponent<engine::Button>();
    buttonObject->AddComponent<qv::PlaySoundID>()->soundID = 204;
    engine::GameObject* toggleObject = engine::GameObject::Create("Music");
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    auto* toggleSound = toggleObject->AddComponent<qv::PlaySoundID>();
    EXPECT_EQ(toggleSound->soundID, 201);  // the default
    toggleSound->soundID = 204;
    // The components hook up to the button and the toggle only when they start, so a click before
    // this frame would play nothing.
    Tick();  // the components start

    // Counts the records in use with this id. Sound 204 loops until it is stopped, so earlier
    // plays stay in the count and each click or change adds exactly one.
    auto playsOf204 = [&] {
        size_t n = 0;
        for (engine::AudioSource* s : engine::AudioSource::all()) {
            const qv::PlayingSound* r = audio->RecordOf(s);
            if (r && r->Id == 204) ++n;
        }
        return n;
    };
    button->onClick.Invoke();
    EXPECT_EQ(playsOf204(), 1u);
    button->onClick.Invoke();
    EXPECT_EQ(playsOf204(), 2u);
    toggle->SetIsOn(true);
    EXPECT_EQ(playsOf204(), 3u);
    // Switching off is a change too and plays the sound just as switching on does.
    toggle->SetIsOn(false);
    EXPECT_EQ(playsOf204(), 4u);
}

}  // namespace
}  // namespace qvtest

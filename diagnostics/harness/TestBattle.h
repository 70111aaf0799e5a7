// TestBattle: the settings of a test battle (both sides' trainers, creatures and levels, skill
// switches, display switches) that the battle scripts read through the binding layer; it does
// nothing itself. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qv {

class HpBarFollow3DGameObject;

class TestBattle : public engine::Component {
public:
    std::string TypeName() const override { return "TestBattle"; }

    bool ShowGroup1 = false;
    bool ShowDeck1 = false;
    bool ShowGroup2 = false;
    bool ShowDeck2 = false;
    int SelfTamerID = 0;
    std::vector<int> SelfDeckList{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> SelfDeckLevelList{1, 1, 1, 1, 1, 1, 1, 1};
    int SelfQuorvelId1 = 101, SelfQuorvelId2 = 0, SelfQuorvelId3 = 0, SelfQuorvelId4 = 0;
    int SelfQuorvelLv1 = 1, SelfQuorvelLv2 = 1, SelfQuorvelLv3 = 1, SelfQuorvelLv4 = 1;
    int EnemyTamerID = 0;
    int EnemyQuorvelId1 = 101, EnemyQuorvelId2 = 0, EnemyQuorvelId3 = 0, EnemyQuorvelId4 = 0;
    int EnemyQuorvelLv1 = 1, EnemyQuorvelLv2 = 1, EnemyQuorvelLv3 = 1, EnemyQuorvelLv4 = 1;
    bool NormalSkill = true;
    bool SuperSkill = true;
    int MoreHP = 1;
    std::string Config_Type = "main";
    std::string language_Type = "cn";
    bool ShowUI = false;
    bool ShowHP = false;
    engine::Ref<engine::GameObject> Canvas;
    engine::Ref<engine::GameObject> HPPanel;
    std::vector<engine::Ref<HpBarFollow3DGameObject>> HPS;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

}  // namespace qv

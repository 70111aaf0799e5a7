// Floating battle texts. TextHPValueCtrl owns one pool per kind of text (damage, recovery and
// critical numbers, absorbed damage, the defence icon, skill names and buff texts) rooted at
// its own object and spawns items at a target; successive damage numbers on one target are
// shifted by m_damageOffset until ResetDamageOffset. BattleTextPoolCtrl is the pooled item: it
// shows a text, a number in image digits or a sprite and returns to its pool DelayReleaseTime
// seconds later, battle pause or not. Driven by the scripts. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "resources/PoolCtrl.h"

namespace engine {
class GameObject;
class Template;
class Text;
}  // namespace engine

namespace qv {

class GameObjectPool;
class UIImageText;

class BattleTextPoolCtrl : public PoolCtrl {
public:
    std::string TypeName() const override { return "BattleTextPoolCtrl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void SetValue(const std::string& text);
    // The magnitude of the number in image digits.
    void SetImageNum(int32_t number);
    void SetSprite(int32_t id);

    // Unset: the first of the kind on the item or below it.
    engine::Ref<engine::Text> textComponent;
    engine::Ref<UIImageText> ImgText;
    float DelayReleaseTime = 1.0f;

private:
    float ReleaseDelay() const;
    engine::Text* Label();
    UIImageText* Digits();
};

class TextHPValueCtrl : public engine::Component {
public:
    enum Kind { Damage, Recover, Critical, Absorb, Defense, SkillDescribe, BuffBenefit, BuffHarmful, BuffIcon, kKinds };
    // The pool names by kind; the absorb pool's name is its own.
    static const std::array<const char*, kKinds>& PoolNames();

    std::string TypeName() const override { return "TextHPValueCtrl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void SetPoolItemData();
    void ResetDamageOffset() { DamageCounts.clear(); }
    void DisplayTextDamage(int32_t damage, engine::GameObject* target);
    void DisplayTextRecover(int32_t value, engine::GameObject* target);
    void DisplayTexCritical(int32_t value, engine::GameObject* target);
    void DisplayTexAbsorb(const std::string& text, engine::GameObject* target);
    void DisplayImgDefense(int32_t spriteId, engine::GameObject* target);
    void DisplayTexSkillDescribe(const std::string& text, engine::GameObject* target);
    void DisplayTexBuffBenefit(int32_t textId, engine::GameObject* target);
    void DisplayTexBuffHarmful(int32_t textId, engine::GameObject* target);
    // Clears the nine pools (their objects go at the end of the frame).
    void OnDestroy() override;

    std::shared_ptr<engine::Template> m_kTextDamage;
    std::shared_ptr<engine::Template> m_kTextRecover;
    std::shared_ptr<engine::Template> m_kTextCritical;
    std::shared_ptr<engine::Template> m_kTextAbsorb;
    std::shared_ptr<engine::Template> m_kImgDefense;
    std::shared_ptr<engine::Template> m_kTextSkillDescribe;
    std::shared_ptr<engine::Template> m_kTextBuffBenefit;
    std::shared_ptr<engine::Template> m_kTextBuffHarmful;
    std::shared_ptr<engine::Template> m_kImageBuffIcon;
    glm::vec3 m_damageOffset{0.0f};

    const std::unordered_map<int32_t, int32_t>& GetDamageCounts() const { return DamageCounts; }

private:
    // Steps 1 to 3 of every display; null (logged) without a target, a pool or an item control.
    BattleTextPoolCtrl* Spawn(Kind kind, engine::GameObject* target, const glm::vec3& shift, bool follow);

    std::array<GameObjectPool*, kKinds> m_Pools{};
    std::unordered_map<int32_t, int32_t> DamageCounts;
};

}  // namespace qv

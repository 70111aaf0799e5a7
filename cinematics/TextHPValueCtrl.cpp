/*
 * Shows short-lived battle texts from named pools. SetPoolItemData creates the pools and has to
 * run before any display call; each display call then goes through Spawn, which places an item at
 * the target and wires its way back to the pool. Setting the value on that item is what starts its
 * release countdown, so a spawned item has to be given one. The order of Kind ties pool names and
 * templates together.
 */
#include "cinematics/TextHPValueCtrl.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "widgets/UIImageText.h"

namespace qv {

// ---- BattleTextPoolCtrl

void BattleTextPoolCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    PoolCtrl::Deserialize(in, reader);
    // A reference missing from the data leaves the field unset, and Label or Digits then searches
    // for it on first use.
    if (auto* text = reader.ReadRef<engine::Text>(in, "textComponent")) textComponent = text;
    if (auto* digits = reader.ReadRef<UIImageText>(in, "ImgText")) ImgText = digits;
    DelayReleaseTime = reader.Read(in, "DelayReleaseTime", DelayReleaseTime);
}

engine::Text* BattleTextPoolCtrl::Label() {
    // The result is kept, so a reused item does not search again; a lost component is looked up
    // anew.
    if (!textComponent) textComponent = gameObject()->GetComponentInChildren<engine::Text>(true);
    return textComponent.get();
}

UIImageText* BattleTextPoolCtrl::Digits() {
    if (!ImgText) ImgText = gameObject()->GetComponentInChildren<UIImageText>(true);
    return ImgText.get();
}

float BattleTextPoolCtrl::ReleaseDelay() const {
    // A negative delay never fires, which would keep the item out of its pool for good.
    return DelayReleaseTime > 0 ? DelayReleaseTime : 0.0f;
}

void BattleTextPoolCtrl::SetValue(const std::string& text) {
    if (engine::Text* label = Label()) label->SetText(text);
    // Scheduled even when there is no label, since otherwise an item without one would stay out of
    // its pool.
    Release(ReleaseDelay());
}

void BattleTextPoolCtrl::SetImageNum(int32_t number) {
    // Widened first: the magnitude of the smallest 32-bit value does not fit in 32 bits, so it
    // shows the largest one.
    const long long magnitude = std::llabs(static_cast<long long>(number));
    // -250 shows as 250; the sign is dropped, so the kind of text has to tell loss from gain.
    if (UIImageText* digits = Digits()) digits->SetValue(static_cast<int32_t>(std::min<long long>(magnitude, INT32_MAX)));
    Release(ReleaseDelay());
}

void BattleTextPoolCtrl::SetSprite(int32_t id) {
    if (UIImageText* digits = Digits()) digits->SetSprite(id);
    Release(ReleaseDelay());
}

// ---- TextHPValueCtrl

const std::array<const char*, TextHPValueCtrl::kKinds>& TextHPValueCtrl::PoolNames() {
    // Indexed by Kind, so the order must follow the enum; a swapped pair would show one kind with
    // another's template.
    static const std::array<const char*, kKinds> names = {
        "Text_Damage",        "Text_Recover",     "Text_Critical",    "Text_Absorb",   "Img_Defense",
        "Text_SkillDescribe", "Text_BuffBenefit", "Text_BuffHarmful", "Image_BuffIcon"};
    return names;
}

void TextHPValueCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    std::array<std::pair<const char*, std::shared_ptr<engine::Template>*>, kKinds> slots = {{
        {"m_kTextDamage", &m_kTextDamage},
        {"m_kTextRecover", &m_kTextRecover},
        {"m_kTextCritical", &m_kTextCritical},
        {"m_kTextAbsorb", &m_kTextAbsorb},
        {"m_kImgDefense", &m_kImgDefense},
        {"m_kTextSkillDescribe", &m_kTextSkillDescribe},
        {"m_kTextBuffBenefit", &m_kTextBuffBenefit},
        {"m_kTextBuffHarmful", &m_kTextBuffHarmful},
        {"m_kImageBuffIcon", &m_kImageBuffIcon},
    }};
    for (auto& [key, slot] : slots) {
        // A key without a template leaves the slot as it was.
        if (auto tmpl = reader.ReadAsset<engine::Template>(in, key)) *slot = std::move(tmpl);
    }
    m_damageOffset = reader.ReadVec3(in, "m_damageOffset", m_damageOffset);
}

void TextHPValueCtrl::SetPoolItemData() {
    // Same order as Kind and PoolNames, since one index picks both the name and the template
    // below.
    const std::array<std::shared_ptr<engine::Template>, kKinds> templates = {
        m_kTextDamage,        m_kTextRecover,     m_kTextCritical,    m_kTextAbsorb,   m_kImgDefense,
        m_kTextSkillDescribe, m_kTextBuffBenefit, m_kTextBuffHarmful, m_kImageBuffIcon};
    PoolModule* pools = PoolModule::Get();
    for (size_t i = 0; i < templates.size(); ++i) {
        m_Pools[i] = pools->CreatePool(PoolNames()[i], templates[i], 1, false, gameObject(), nullptr);
    }
}

BattleTextPoolCtrl* TextHPValueCtrl::Spawn(Kind kind, engine::GameObject* target, const glm::vec3& shift,
                                           bool follow) {
    // Checked before the pool so that the log names the kind whose caller had no target.
    if (!target) {
        engine::Debug::LogError(std::string("[TextHPValueCtrl]no target for ") + PoolNames()[kind]);
        return nullptr;
    }
    // Looked up by name on each spawn, so a display call made before SetPoolItemData ends in the
    // error below.
    GameObjectPool* pool = PoolModule::Get()->GetPool(PoolNames()[kind]);
    if (!pool) {
        engine::Debug::LogError(std::string("[TextHPValueCtrl]no pool ") + PoolNames()[kind]);
        return nullptr;
    }
    engine::Transform* at = target->transform();
    engine::GameObject* item = pool->Spawn(at->position() + shift, at->rotation());
    if (!item) return nullptr;
    // A following item becomes a child of the target and moves with it; the others stay where they
    // appeared.
    if (follow) item->transform()->SetParent(at, true);
    // Set after the parenting, which can alter the local scale, and it also undoes a scale left
    // from the item's last use.
    item->transform()->SetLocalScale(glm::vec3(1.0f));
    auto* ctrl = item->GetComponent<BattleTextPoolCtrl>();
    if (!ctrl) {
        engine::Debug::LogError(std::string("[TextHPValueCtrl]no BattleTextPoolCtrl on ") + item->name());
        // Handed back at once, because without the control nothing would release it later.
        pool->UnSpawn(item);
        return nullptr;
    }
    // Has to be in place before the caller sets a value, as that call already schedules the
    // release.
    ctrl->SetReleaseFunc([pool](engine::GameObject* o) { return pool->UnSpawn(o); });
    ctrl->Initialize(false);
    return ctrl;
}

void TextHPValueCtrl::DisplayTextDamage(int32_t damage, engine::GameObject* target) {
    if (!target) {
        // Called only for its error message; the instance id needed below cannot be read without a
        // target.
        Spawn(Damage, nullptr, {}, false);
        return;
    }
    int32_t& count = DamageCounts[target->GetInstanceID()];
    // The count before this hit is the number of shifts: with an offset of (0, 0.5, 0), three hits
    // on one target appear at 0, 0.5 and 1 above it. The count goes up even when the spawn fails.
    const int32_t n = count++;
    if (auto* item = Spawn(Damage, target, m_damageOffset * static_cast<float>(n), false)) item->SetImageNum(damage);
}

void TextHPValueCtrl::DisplayTextRecover(int32_t value, engine::GameObject* target) {
    if (auto* item = Spawn(Recover, target, {}, false)) item->SetImageNum(value);
}

void TextHPValueCtrl::DisplayTexCritical(int32_t value, engine::GameObject* target) {
    if (auto* item = Spawn(Critical, target, {}, false)) item->SetImageNum(value);
}

void TextHPValueCtrl::DisplayTexAbsorb(const std::string& text, engine::GameObject* target) {
    if (auto* item = Spawn(Absorb, target, {}, false)) item->SetValue(text);
}

void TextHPValueCtrl::DisplayImgDefense(int32_t spriteId, engine::GameObject* target) {
    if (auto* item = Spawn(Defense, target, {}, false)) item->SetSprite(spriteId);
}

void TextHPValueCtrl::DisplayTexSkillDescribe(const std::string& text, engine::GameObject* target) {
    // The one kind that follows its target.
    if (auto* item = Spawn(SkillDescribe, target, {}, true)) item->SetValue(text);
}

void TextHPValueCtrl::DisplayTexBuffBenefit(int32_t textId, engine::GameObject* target) {
    // The language text is looked up only once an item exists to show it.
    if (auto* item = Spawn(BuffBenefit, target, {}, false))
        item->SetValue(LanguageService::Instance().GetFromFile(TextType::SKILL, textId));
}

void TextHPValueCtrl::DisplayTexBuffHarmful(int32_t textId, engine::GameObject* target) {
    if (auto* item = Spawn(BuffHarmful, target, {}, false))
        item->SetValue(LanguageService::Instance().GetFromFile(TextType::SKILL, textId));
}

void TextHPValueCtrl::OnDestroy() {
    PoolModule* pools = PoolModule::Get();
    for (size_t i = 0; i < kKinds; ++i) {
        // Cleared by name, the same key SetPoolItemData created them under; the stored pointers
        // are dropped with them.
        pools->Clear(false, PoolNames()[i]);
        m_Pools[i] = nullptr;
    }
}

}  // namespace qv

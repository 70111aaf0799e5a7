// Floating battle texts for scripts: the text pools' owner (its templates, the pools, the
// displays), the pooled item and the countdown label.
#include <memory>

#include "bindings/Bindings.h"
#include "cinematics/BattleCountDown.h"
#include "cinematics/TextHPValueCtrl.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"

namespace qv {

// Binds three classes in one go, which is why RegisterBindings has a single BattleTexts entry for
// them. Tmpl is a shared_ptr: the template setters take it by value and assign it, so the
// controller holds its own share and a template stays alive while the controller still refers to
// it, even after the script has let go.
void BindBattleTexts(lua_State* L) {
    using T = TextHPValueCtrl;
    using Tmpl = std::shared_ptr<engine::Template>;
    // The displays take the content first and the target object last, but the content differs.
    // Damage, recover and critical take a number, absorb and skill description take ready text,
    // and defense and the two buff displays take an id. Passing the wrong kind of integer would
    // not be noticed here, since numbers and ids are both int32_t.
    engine::lua::Class<T>(L, "TextHPValueCtrl")
        .Base<engine::Component>()
        .Method("SetPoolItemData", [](T& c) { c.SetPoolItemData(); })
        .Method("ResetDamageOffset", [](T& c) { c.ResetDamageOffset(); })
        .Method("DisplayTextDamage", [](T& c, int32_t v, engine::GameObject* t) { c.DisplayTextDamage(v, t); })
        .Method("DisplayTextRecover", [](T& c, int32_t v, engine::GameObject* t) { c.DisplayTextRecover(v, t); })
        .Method("DisplayTexCritical", [](T& c, int32_t v, engine::GameObject* t) { c.DisplayTexCritical(v, t); })
        .Method("DisplayTexAbsorb", [](T& c, const std::string& s, engine::GameObject* t) { c.DisplayTexAbsorb(s, t); })
        .Method("DisplayImgDefense", [](T& c, int32_t id, engine::GameObject* t) { c.DisplayImgDefense(id, t); })
        .Method("DisplayTexSkillDescribe",
                [](T& c, const std::string& s, engine::GameObject* t) { c.DisplayTexSkillDescribe(s, t); })
        .Method("DisplayTexBuffBenefit", [](T& c, int32_t id, engine::GameObject* t) { c.DisplayTexBuffBenefit(id, t); })
        .Method("DisplayTexBuffHarmful", [](T& c, int32_t id, engine::GameObject* t) { c.DisplayTexBuffHarmful(id, t); })
        .Method("OnDestroy", [](T& c) { c.OnDestroy(); })
        .Property("m_kTextDamage", [](const T& c) { return c.m_kTextDamage; }, [](T& c, Tmpl v) { c.m_kTextDamage = v; })
        .Property("m_kTextRecover", [](const T& c) { return c.m_kTextRecover; },
                  [](T& c, Tmpl v) { c.m_kTextRecover = v; })
        .Property("m_kTextCritical", [](const T& c) { return c.m_kTextCritical; },
                  [](T& c, Tmpl v) { c.m_kTextCritical = v; })
        .Property("m_kTextAbsorb", [](const T& c) { return c.m_kTextAbsorb; }, [](T& c, Tmpl v) { c.m_kTextAbsorb = v; })
        .Property("m_kImgDefense", [](const T& c) { return c.m_kImgDefense; }, [](T& c, Tmpl v) { c.m_kImgDefense = v; })
        .Property("m_kTextSkillDescribe", [](const T& c) { return c.m_kTextSkillDescribe; },
                  [](T& c, Tmpl v) { c.m_kTextSkillDescribe = v; })
        .Property("m_kTextBuffBenefit", [](const T& c) { return c.m_kTextBuffBenefit; },
                  [](T& c, Tmpl v) { c.m_kTextBuffBenefit = v; })
        .Property("m_kTextBuffHarmful", [](const T& c) { return c.m_kTextBuffHarmful; },
                  [](T& c, Tmpl v) { c.m_kTextBuffHarmful = v; })
        .Property("m_kImageBuffIcon", [](const T& c) { return c.m_kImageBuffIcon; },
                  [](T& c, Tmpl v) { c.m_kImageBuffIcon = v; });

    // PoolCtrl is bound by its own entry, which RegisterBindings adds before BattleTexts; moving
    // this class ahead of it would leave the base unregistered. SetValue takes text, while
    // SetImageNum and SetSprite take integers. DelayReleaseTime is a plain field, so a script
    // write changes the number and runs no code of the item.
    engine::lua::Class<BattleTextPoolCtrl>(L, "BattleTextPoolCtrl")
        .Base<PoolCtrl>()
        .Method("SetValue", [](BattleTextPoolCtrl& c, const std::string& s) { c.SetValue(s); })
        .Method("SetImageNum", [](BattleTextPoolCtrl& c, int32_t v) { c.SetImageNum(v); })
        .Method("SetSprite", [](BattleTextPoolCtrl& c, int32_t id) { c.SetSprite(id); })
        .Field("DelayReleaseTime", &BattleTextPoolCtrl::DelayReleaseTime);

    // SetStartTime goes through the class, while the two fields are bound directly: writing one of
    // them changes that member alone and does not call SetStartTime.
    engine::lua::Class<BattleCountDown>(L, "BattleCountDown")
        .Base<engine::Component>()
        .Method("SetStartTime", [](BattleCountDown& c, int32_t s) { c.SetStartTime(s); })
        .Field("m_currentTime", &BattleCountDown::m_currentTime)
        .Field("m_countNumber", &BattleCountDown::m_countNumber);
}

}  // namespace qv

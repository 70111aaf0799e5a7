/*
 * Switches zone effects on and off through two boolean animator flags, and loads and saves the
 * list of configurations. StartEffect raises the start flag; StopEffect lowers it and raises the
 * stop flag. The component's Update then polls CheckStop, which lowers the stop flag again, so a
 * stop spans several frames and needs the component to keep updating.
 */
#include "render/AreaEffectConfig.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace qv {

void AreaEffectConfig::StartEffect() {
    engine::Animator* animator = m_EffectAnimator.get();
    if (!animator || m_StartParam.empty()) return;
    animator->SetBool(m_StartParam, true);
}

void AreaEffectConfig::StopEffect() {
    engine::Animator* animator = m_EffectAnimator.get();
    if (!animator) return;
    if (!m_StartParam.empty()) animator->SetBool(m_StartParam, false);
    if (!m_StopParam.empty()) animator->SetBool(m_StopParam, true);
}

// A stop flag left up would still be set at the next StartEffect, which raises only the start
// flag.
void AreaEffectConfig::CheckStop() {
    engine::Animator* animator = m_EffectAnimator.get();
    if (!animator || m_StopParam.empty() || !animator->GetBool(m_StopParam)) return;
    if (animator->GetCurrentAnimatorStateInfo(0).IsName(kRestState)) animator->SetBool(m_StopParam, false);
}

void AreaEffectConfigObj::Start() {
    for (size_t i = 0; i < m_Configs.size(); ++i) {
        // Unset slots still count: on an object "Lake" with slot 0 unset, slot 1 is named
        // "Lake_1".
        if (m_Configs[i]) m_Configs[i]->m_Name = gameObject()->name() + "_" + std::to_string(i);
    }
}

void AreaEffectConfigObj::Update() {
    for (auto& config : m_Configs) {
        if (config) config->CheckStop();
    }
}

void AreaEffectConfigObj::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    nlohmann::json configs = nlohmann::json::array();
    for (const auto& config : m_Configs) {
        if (!config) {
            // An unset slot is written as null so that later entries keep their index, from which
            // Start builds the names.
            configs.push_back(nullptr);
            continue;
        }
        nlohmann::json c;
        if (config->m_EffectAnimator) c["m_EffectAnimator"] = w.WriteRef(config->m_EffectAnimator.get());
        c["m_StartDelayTime"] = config->m_StartDelayTime;
        c["m_StartParam"] = config->m_StartParam;
        c["m_StopDelayTime"] = config->m_StopDelayTime;
        c["m_StopParam"] = config->m_StopParam;
        configs.push_back(std::move(c));
    }
    out["m_Configs"] = std::move(configs);
}

void AreaEffectConfigObj::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    auto it = in.find("m_Configs");
    // Without a list in the data the present one stays; it is emptied only once a replacement is
    // there.
    if (it == in.end() || !it->is_array()) return;
    m_Configs.clear();
    for (const auto& c : *it) {
        if (!c.is_object()) {
            m_Configs.push_back(nullptr);
            continue;
        }
        auto config = std::make_shared<AreaEffectConfig>();
        if (auto* animator = r.ReadRef<engine::Animator>(c, "m_EffectAnimator")) config->m_EffectAnimator = animator;
        config->m_StartDelayTime = r.Read(c, "m_StartDelayTime", config->m_StartDelayTime);
        config->m_StartParam = r.Read(c, "m_StartParam", config->m_StartParam);
        config->m_StopDelayTime = r.Read(c, "m_StopDelayTime", config->m_StopDelayTime);
        config->m_StopParam = r.Read(c, "m_StopParam", config->m_StopParam);
        m_Configs.push_back(std::move(config));
    }
}

}  // namespace qv

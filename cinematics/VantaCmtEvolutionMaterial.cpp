/*
 * Swaps the materials of a creature's renderers and drives one float on them over time. Init
 * collects the renderers with both of their materials and sets the clock to zero, so it has to
 * come before Play. Play puts the evolution materials on, Update feeds frame times to Step for the
 * ramp, and Stop writes the end value and puts the normal materials back.
 */
#include "cinematics/VantaCmtEvolutionMaterial.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

namespace qv {

void VantaCmtEvolutionMaterial::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    Start = reader.Read<float>(in, "Start", Start);
    End = reader.Read<float>(in, "End", End);
    m_eTarget = static_cast<CmtTarget>(reader.Read(in, "m_eTarget", static_cast<int>(m_eTarget)));
    ShaderProperty = reader.Read(in, "ShaderProperty", ShaderProperty);
    StartValue = reader.Read(in, "StartValue", StartValue);
    EndValue = reader.Read(in, "EndValue", EndValue);
    FirstTime = reader.Read(in, "FirstTime", FirstTime);
    ThirdTime = reader.Read(in, "ThirdTime", ThirdTime);
}

void VantaCmtEvolutionMaterial::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    // Cleared first so that a repeated Init does not list a renderer twice. Without a creature or
    // the evolutionMaterials link the list stays empty, and the other methods then have nothing to
    // change.
    m_Entries.clear();
    PoolCtrl* creature = m_eTarget == CmtTarget::TARGET ? TargetActorCtrl() : OwnerActorCtrl();
    const EffectLinks& links = EffectLinks::Get();
    if (!creature || !links.evolutionMaterials) return;
    for (EvolutionMaterialEntry& entry : links.evolutionMaterials(creature->gameObject())) {
        if (!entry.renderer) {
            engine::Debug::LogError("[VantaCmtEvolutionMaterial]an EvolutionMaterial without a SkinnedMeshRenderer on " +
                                    creature->gameObject()->name() + " is skipped");
            continue;
        }
        m_Entries.push_back(Held{engine::Ref<engine::SkinnedMeshRenderer>(entry.renderer), std::move(entry.Normal),
                                 std::move(entry.Evolution)});
    }
}

void VantaCmtEvolutionMaterial::Write(float value) {
    for (const Held& entry : m_Entries) {
        engine::SkinnedMeshRenderer* renderer = entry.renderer.get();
        if (!renderer) continue;
        if (auto material = renderer->sharedMaterial()) material->SetFloat(ShaderProperty, value);
    }
}

void VantaCmtEvolutionMaterial::Play() {
    VantaCmtBase::Play();
    for (const Held& entry : m_Entries) {
        engine::SkinnedMeshRenderer* renderer = entry.renderer.get();
        if (!renderer) continue;
        // The material goes on first, since sharedMaterial must return the evolution material for
        // StartValue to land on it.
        renderer->SetMaterial(entry.Evolution);
        if (auto material = renderer->sharedMaterial()) material->SetFloat(ShaderProperty, StartValue);
    }
}

void VantaCmtEvolutionMaterial::Step(float dt) {
    const float ramped = End - Start - ThirdTime;
    // With a command length of 5 and FirstTime and ThirdTime of 1, ramped is 4, and at 2.5 elapsed
    // f is 0.5, halfway between the values. The strict bounds also keep the divisor above zero: if
    // the two times leave no room, the branch never runs and the value jumps at Stop.
    if (FirstTime < m_Elapsed && m_Elapsed < ramped) {
        const float f = std::clamp((m_Elapsed - FirstTime) / (ramped - FirstTime), 0.0f, 1.0f);
        Write(StartValue + (EndValue - StartValue) * f);
    }
    m_Elapsed += dt;
}

void VantaCmtEvolutionMaterial::Update() {
    if (Playing && !Paused) Step(engine::Time::deltaTime);
}

void VantaCmtEvolutionMaterial::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    for (const Held& entry : m_Entries) {
        engine::SkinnedMeshRenderer* renderer = entry.renderer.get();
        if (!renderer) continue;
        // Written while the evolution material is still on; after the swap below, the value would
        // land on the normal material.
        if (auto material = renderer->sharedMaterial()) material->SetFloat(ShaderProperty, EndValue);
        renderer->SetMaterial(entry.Normal);
    }
}

}  // namespace qv

// The timeline commands that show a pooled effect: on a node of the performer or the target
// (VantaCmtEffectOnNode), at a battle formation position (VantaCmtEffectOnPos), or inside the
// battle effects panel of the interface (VantaCmtUIEffect). Each owns a pool of its Prefab,
// made at PreloadSync and cleared when the command goes; each Play takes one effect from it and
// Stop gives it back, at once for an immediate stop, else after DelayReleaseTime so the last
// particles fade. An effect that cannot be made is logged and the command stays idle.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "cinematics/VantaCmtBase.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace qv {

// What the three effect commands share: the pool and the current effect.
class VantaCmtEffectBase : public VantaCmtBase {
public:
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    void PreloadSync() override;
    std::optional<std::string> GetPrefabName() override;
    void OnPause(bool pause) override;

    std::shared_ptr<engine::Template> Prefab;

    PoolCtrl* Effect() const { return m_Effect.get(); }
    const std::string& PoolName() const { return m_PoolName; }

protected:
    void OnDestroy() override;
    // Stops every particle system under the effect (they stop emitting).
    static void StopParticles(engine::GameObject* object);

    std::string m_PoolName;
    engine::Ref<PoolCtrl> m_Effect;
};

class VantaCmtEffectOnNode : public VantaCmtEffectBase {
public:
    enum class eEffectTarget : int { SELF = 0, TARGET = 1 };

    std::string TypeName() const override { return "VantaCmtEffectOnNode"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    void Play() override;
    void Stop(bool immediate) override;
    void Show(bool visible) override;

    eEffectTarget EffectTarget = eEffectTarget::SELF;
    int EffectNode = 0;
    bool IsFollow = false;
    bool IsResetRot = false;
    float DelayReleaseTime = 0;
};

class VantaCmtEffectOnPos : public VantaCmtEffectBase {
public:
    enum class EffectPosType : int {
        SELF_COLUMN = 0,
        SELF_ROW_CENTER = 1,
        SELF_FORMATION_CENTER = 2,
        TARGET_COLUMN = 3,
        TARGET_ROW_CENTER = 4,
        TARGET_FORMATION_CENTER = 5,
        SCENE_CENTER = 6,
    };

    std::string TypeName() const override { return "VantaCmtEffectOnPos"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    void Play() override;
    void Stop(bool immediate) override;

    // The formation position of the kind for the owner's or the target's side and slot.
    glm::vec3 Position() const;

    EffectPosType PosType = EffectPosType::TARGET_FORMATION_CENTER;
    float DelayReleaseTime = 0;
    bool IsScale = true;
};

class VantaCmtUIEffect : public VantaCmtEffectBase {
public:
    static constexpr const char* kNodePath = "UICanvas/GUIRoot/UI_Battle_Effects_Panel/Node_EffectsParent";

    std::string TypeName() const override { return "VantaCmtUIEffect"; }
    void Play() override;
    void Stop(bool immediate) override;

private:
    engine::Ref<engine::Transform> m_OldParent;
};

}  // namespace qv

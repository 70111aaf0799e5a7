// The interface effect player: an element that holds in place with its icon and a hold effect,
// flies along a quadratic curve (sampled once into 20 points) to a target with a move effect,
// shows a highlight for a while, then hides and jumps back to its start, ready to play again.
// Disabling it mid-play interrupts the play. A new play cancels one still running. Main thread
// only.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace qv {

class EffectPlayer : public engine::Component {
public:
    std::string TypeName() const override { return "EffectPlayer"; }

    static constexpr int kPathPoints = 20;

    engine::Ref<engine::GameObject> holdEffect;
    engine::Ref<engine::GameObject> moveEffect;
    engine::Ref<engine::GameObject> highlightEffect;
    engine::Ref<engine::Transform> intervalTrans;
    engine::Ref<engine::Transform> toTrans;

    // The coordinates are not used; the flight takes playTime after a hold of delayTime, the
    // highlight stays fHighlightTime.
    void PlayEffect(float x, float y, float z, float playTime, float delayTime, float fHighlightTime);

    const std::vector<glm::vec3>& pathPoints() const { return m_PathPoints; }
    const glm::vec3& startPos() const { return m_StartPos; }
    bool finished() const { return m_bFinished; }
    bool stopped() const { return m_bStopped; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SamplePath();
    void ResetEffects();
    void HideHold();
    void FlyStep(size_t index, float stepTime, int generation);
    void Finish(int generation);
    engine::GameObject* Icon() const;

    glm::vec3 m_StartPos{0};
    std::vector<glm::vec3> m_PathPoints;
    float m_fHighlightTime = 0.5f;
    bool m_bFinished = false;
    bool m_bStopped = false;
    bool m_Started = false;
    // Each play has its own number: a wait or a tween step of an older play ends without effect.
    int m_Generation = 0;
};

}  // namespace qv

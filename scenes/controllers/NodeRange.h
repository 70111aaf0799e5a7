// Three small components of adventure and dungeon scenes. NodeRange gives its object a trigger
// volume, a sphere or a box sized by the scripts (sizes are world units: they are divided by
// the object's world x scale). BgTrigger makes an endless background of two tagged planes:
// when the player enters the trigger on one plane, the other plane is put 100 units further
// along z. DungeonMapPect carries the area aspect value the scripts read. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Color.h"
#include "engine/physics/TriggerContacts.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace qv {

enum class eNodeRangeType : int { Circle = 0, Box = 1 };

class NodeRange : public engine::Component {
public:
    std::string TypeName() const override { return "NodeRange"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float m_RangeLength = 10;
    float m_RangeLengthY = 10;
    float m_RangeLengthZ = 10;
    eNodeRangeType m_RangeType = eNodeRangeType::Circle;
    engine::Color m_Color{0, 1, 1, 1};
    float m_fForwardAngle = 0;

    void SetRangeType(eNodeRangeType type);
    void SetRangeLength(float length, float lengthY, float lengthZ);
    float GetRangeLength() const { return m_RangeLength; }
    void SetForwardAngle(float angle) { m_fForwardAngle = angle; }
    void RemoveCollider();
    void ReCreateCollider();
    engine::Collider* RangeVolume() const { return m_RangeVolume.get(); }

private:
    // A world x scale of 0 (or not finite) leaves the volume as it is (logged once).
    void BuildRangeVolume();

    engine::Ref<engine::Collider> m_RangeVolume;
    bool m_ZeroScaleLogged = false;
};

class BgTrigger : public engine::Component, public engine::ITriggerHandler {
public:
    std::string TypeName() const override { return "BgTrigger"; }

    static constexpr float kPlaneLength = 100;

    engine::Ref<engine::GameObject> m_OtherPlane;

    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool m_MissingLogged = false;
};

class DungeonMapPect : public engine::Component {
public:
    std::string TypeName() const override { return "DungeonMapPect"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float m_AreaPect = -1;
    float AreaPect() const { return m_AreaPect; }
};

}  // namespace qv

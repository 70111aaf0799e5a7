// ShadowProjector: the scene's projected-shadow source, here its caster bookkeeping: the scene
// object "ShadowProjector" carries it; AddShadowCasterList moves an object onto the caster
// layer, optionally hides its blob shadow (child "Shadow") and lists its renderers once each;
// RemoveAllShadowCasterList empties every projector's list and shows the hidden blob shadows
// again. The projection itself is drawn by the render effects. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

namespace qv {

class ShadowProjector : public engine::Component {
public:
    std::string TypeName() const override { return "ShadowProjector"; }

    // The layer casters are moved to ("ShadowCaster", or 11 when the name is unknown).
    int CasterLayer() const;

    // False without a projector in the loaded scenes or without an object.
    static bool AddShadowCasterList(engine::GameObject* object, bool hideBlobShadow, bool findProjectorAgain);
    static void RemoveAllShadowCasterList();

    const std::vector<engine::Ref<engine::Renderer>>& Casters() const { return m_Casters; }

private:
    std::vector<engine::Ref<engine::Renderer>> m_Casters;
};

}  // namespace qv

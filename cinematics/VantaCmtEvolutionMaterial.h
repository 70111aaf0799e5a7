// VantaCmtEvolutionMaterial: the timeline command that dresses a creature in its evolution
// materials from Play to Stop and ramps one shader value on them: StartValue until FirstTime,
// a linear ramp to EndValue that ends ThirdTime before the command's end, EndValue written
// exactly at Stop before the normal materials go back. The value is written on the renderers'
// shared material, so every creature wearing that material changes with it until Stop. An
// evolution component whose object has no skinned mesh renderer is skipped. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "cinematics/EffectLinks.h"
#include "cinematics/VantaCmtBase.h"
#include "engine/core/Ref.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

namespace qv {

class VantaCmtEvolutionMaterial : public VantaCmtBase {
public:
    enum class CmtTarget : int { SELF = 0, TARGET = 1 };

    std::string TypeName() const override { return "VantaCmtEvolutionMaterial"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Play() override;
    void Stop(bool immediate) override;
    // One frame of the ramp; called every frame while playing and not paused.
    void Step(float dt);

    CmtTarget m_eTarget = CmtTarget::SELF;
    std::string ShaderProperty;
    float StartValue = 0;
    float EndValue = 0;
    float FirstTime = 0;
    float ThirdTime = 0;

    size_t RendererCount() const { return m_Entries.size(); }

protected:
    void Update() override;

private:
    // Held weakly: a renderer destroyed during the command is left out.
    struct Held {
        engine::Ref<engine::SkinnedMeshRenderer> renderer;
        std::shared_ptr<engine::Material> Normal;
        std::shared_ptr<engine::Material> Evolution;
    };
    void Write(float value);

    std::vector<Held> m_Entries;
    float m_Elapsed = 0;
};

}  // namespace qv

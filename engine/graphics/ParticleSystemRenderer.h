// ParticleSystemRenderer: the renderer of a particle system on the same object. Main thread only.
#pragma once

#include "engine/graphics/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
public:
    std::string TypeName() const override { return "ParticleSystemRenderer"; }
};

}  // namespace engine

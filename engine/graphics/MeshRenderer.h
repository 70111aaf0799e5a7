// MeshRenderer: the renderer of a static mesh. Main thread only.
#pragma once

#include "engine/graphics/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::string TypeName() const override { return "MeshRenderer"; }
};

}  // namespace engine

// TrailRenderer: the renderer of a trail left behind a moving object; its points live `time`
// seconds. Clear drops them (counted, so callers that reset a pooled trail can be checked).
// Main thread only.
#pragma once

#include "engine/graphics/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    std::string TypeName() const override { return "TrailRenderer"; }
    float time = 5.0f;
    bool emitting = true;
    void Clear() { ++clearCount_; }
    int clearCount() const { return clearCount_; }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

private:
    int clearCount_ = 0;
};

}  // namespace engine

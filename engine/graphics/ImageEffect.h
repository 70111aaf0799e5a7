// ImageEffect: a component on a camera's object that post-processes what the camera rendered.
// Each enabled effect is called once per render of its camera, in component order, source
// being what the camera (or the previous effect) drew and destination the next stage: the
// camera's target texture after the last effect, null meaning the screen. Main thread only.
#pragma once

#include <memory>

namespace engine {

class RenderTexture;

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
};

}  // namespace engine

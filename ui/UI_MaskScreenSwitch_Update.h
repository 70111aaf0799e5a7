// The screen-switch mask: TryPlay hides the full-screen mask image for one frame, grabs that
// frame from the screen's frame buffer into a texture of the screen's size, puts it on the mask
// image's material as its main texture and shows the mask again, so the next screen can build
// behind a frozen picture. The material's shader blends the picture away by its float
// "_Progress", which the scripts drive through Step. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"

namespace qv {

class UI_MaskScreenSwitch_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_MaskScreenSwitch_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    engine::Ref<engine::Image> m_ImageMask;
    std::shared_ptr<engine::Material> m_Material;
    std::shared_ptr<engine::Texture2D> m_tex;

    // Starts the switch task; `completion` (may be empty) runs once the mask shows the picture.
    void TryPlay(std::function<void()> completion);
    // A 1x1 transparent black texture as the material's main texture, and Step back to 0.
    void MakeTextureTransparent();
    // The material's "_Progress"; 0 without a material.
    float Step() const;
    void SetStep(float value);

    // The screen's pixels as an applied RGB24 texture of the screen's size without mipmaps.
    static std::shared_ptr<engine::Texture2D> GrabScreen();

private:
    engine::Task SwitchTask(std::function<void()> completion);
};

}  // namespace qv

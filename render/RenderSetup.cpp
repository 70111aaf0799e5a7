#include "render/RenderSetup.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "render/CameraModule.h"
#include "render/GameTownShaderControl.h"
#include "render/UI_SwitchScreen_Update.h"

namespace qv {

void RegisterRenderWithFrame() {
    engine::ComponentRegistry::Register<GameTownShaderControl>("GameTownShaderControl");
    engine::ComponentRegistry::Register<UI_SwitchScreen_Update>("UI_SwitchScreen_Update");
    FrameRegistry::RegisterGameModule("CameraModule", [] { return std::make_shared<CameraModule>(); });

    FrameLinks& links = FrameLinks::Get();
    links.resetCameraModule = [](GameModule& module) {
        // Another subsystem may have put its own module under the name: only ours has the mask.
        if (auto* camera = dynamic_cast<CameraModule*>(&module)) camera->ResetModule();
    };
    links.releaseScreenSwitch = [] { UI_SwitchScreen_Update::ReleaseAll(); };
}

}  // namespace qv

/*
 * Makes the rendering classes known to the engine and the frame layer in a single call. Components
 * are registered under the names by which saved data refers to them, the camera module is
 * registered as a factory, and two frame slots are filled with callbacks so that the frame layer
 * can reach this code through FrameLinks.
 */
#include "render/RenderSetup.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "render/BattleCamera.h"
#include "render/BezierCurve.h"
#include "render/CameraComponents.h"
#include "render/CameraModule.h"
#include "render/GameTownShaderControl.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "render/LerpMoveCamera.h"
#include "render/SubCamera.h"
#include "render/UI_SwitchScreen_Update.h"
#include "render/ShadowProjector.h"
#include "render/AreaEffectConfig.h"
#include "render/DelayTimeRemove.h"
#include "render/DynamicResolution.h"
#include "render/MaterialTool.h"
#include "render/UnderWaterFog.h"
#include "render/EffectPlayer.h"
#include "render/EffectMask.h"
#include "render/SortingLayerController.h"
#include "render/ScreenSwitchBase.h"
#include "render/BlurShader.h"

namespace qv {

// Call this before loading any scene or template that names these components. MapCameraCtrl is not
// in the list because it is no component: its owner passes it its settings through ReadSettings.
void RegisterRenderWithFrame() {
    // The string is the lookup key and is independent of the C++ class name, so renaming a class
    // must leave the string alone or existing data would no longer match.
    engine::ComponentRegistry::Register<GameTownShaderControl>("GameTownShaderControl");
    engine::ComponentRegistry::Register<UI_SwitchScreen_Update>("UI_SwitchScreen_Update");
    // Camera components that scenes and templates name.
    engine::ComponentRegistry::Register<GravityCameraCfg>("GravityCameraCfg");
    engine::ComponentRegistry::Register<AdjustCamFovCfg>("AdjustCamFovCfg");
    engine::ComponentRegistry::Register<SubCamera>("SubCamera");
    engine::ComponentRegistry::Register<ResetCameraTransform>("ResetCameraTransform");
    engine::ComponentRegistry::Register<LerpMoveCamera>("LerpMoveCamera");
    engine::ComponentRegistry::Register<BattleCamera>("BattleCamera");
    engine::ComponentRegistry::Register<TouchCamera>("TouchCamera");
    engine::ComponentRegistry::Register<CamCfg>("CamCfg");
    engine::ComponentRegistry::Register<CameraDepthMode>("CameraDepthMode");
    engine::ComponentRegistry::Register<EnableDepthBuffer>("EnableDepthBuffer");
    engine::ComponentRegistry::Register<AdjustSplitCamera>("AdjustSplitCamera");
    engine::ComponentRegistry::Register<CameraRotate>("CameraRotate");
    engine::ComponentRegistry::Register<Rotate>("Rotate");
    engine::ComponentRegistry::Register<CameraPreview>("CameraPreview");
    engine::ComponentRegistry::Register<HeadLookCamera>("HeadLookCamera");
    engine::ComponentRegistry::Register<HeadLookCameraConfigObj>("HeadLookCameraConfigObj");
    engine::ComponentRegistry::Register<BezierCurve>("BezierCurve");
    engine::ComponentRegistry::Register<BezierPoint>("BezierPoint");
    engine::ComponentRegistry::Register<ShadowProjector>("ShadowProjector");
    engine::ComponentRegistry::Register<AreaEffectConfigObj>("AreaEffectConfigObj");
    engine::ComponentRegistry::Register<DelayTimeRemove>("DelayTimeRemove");
    engine::ComponentRegistry::Register<DynamicResolution>("DynamicResolution");
    // This class and the next two return the same strings from TypeName(), so a name changed here
    // has to be changed there too.
    engine::ComponentRegistry::Register<MaterialHolder>("MaterialHolder");
    engine::ComponentRegistry::Register<EvolutionMaterial>("EvolutionMaterial");
    engine::ComponentRegistry::Register<HighLightHelper>("HighLightHelper");
    engine::ComponentRegistry::Register<UnderWaterFog>("UnderWaterFog");
    engine::ComponentRegistry::Register<FogControl>("FogControl");
    engine::ComponentRegistry::Register<EnvLightingUpdater>("EnvLightingUpdater");
    engine::ComponentRegistry::Register<SerializedLightmapSetting>("SerializedLightmapSetting");
    engine::ComponentRegistry::Register<EffectPlayer>("EffectPlayer");
    engine::ComponentRegistry::Register<EffectMask>("EffectMask");
    engine::ComponentRegistry::Register<AddGUIOverlayShader>("AddGUIOverlayShader");
    engine::ComponentRegistry::Register<SortingLayerController>("SortingLayerController");
    engine::ComponentRegistry::Register<ScreenSwitchModule>("ScreenSwitchModule");
    // A factory is registered rather than an instance: no CameraModule exists until the lambda is
    // run, and each run makes a new one.
    FrameRegistry::RegisterGameModule("CameraModule", [] { return std::make_shared<CameraModule>(); });
    BlurShader::Install();

    // Both callbacks capture nothing, so they depend on no object's lifetime. Assigning them
    // replaces whatever the slots held before.
    FrameLinks& links = FrameLinks::Get();
    links.resetCameraModule = [](GameModule& module) {
        // Another subsystem may have put its own module under the name: only ours has the mask.
        if (auto* camera = dynamic_cast<CameraModule*>(&module)) camera->ResetModule();
    };
    // The release is a static call that covers all of the screen-switch components, so the frame
    // layer needs no instance to ask for it.
    links.releaseScreenSwitch = [] { UI_SwitchScreen_Update::ReleaseAll(); };
}

}  // namespace qv

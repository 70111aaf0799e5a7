// The display that covers a scene switch: the scene type makes an empty scene "Loading" active,
// closes the message box on screen and opens the one shared loading panel "UI_Loading_Panel";
// the fade type runs the fade service. One per switch; the panel outlives it and is shared by
// every display (LoadingPanel). Main thread only.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace qv {

enum class DisplayLoadingType { Scene = 0, Fade = 1 };

class LoadingManager {
public:
    DisplayLoadingType LoadingType = DisplayLoadingType::Scene;
    float FadeDuration = 0.5f;

    // Brings the display up; ends when it is up. A scene-type start reuses a "Loading" scene
    // that a cut-short start left (the engine refuses a second of that name).
    static engine::Task Start(std::shared_ptr<LoadingManager> self);
    // Takes the display down.
    static engine::Task Complete(std::shared_ptr<LoadingManager> self);
    // Closes the loading panel and unloads a "Loading" scene left by a start that was cut short.
    static void Abort();

    static engine::Ref<engine::GameObject> LoadingPanel;

    static constexpr const char* kLoadingScene = "Loading";
    static constexpr const char* kLoadingPanel = "UI_Loading_Panel";
};

}  // namespace qv

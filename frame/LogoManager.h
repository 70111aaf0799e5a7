// The component that starts the client in the launcher scene: it applies the graphic level and
// language stored in "GameSetting", shows the logo panel once per process and waits out the
// splash time, then activates the scene's resource-update object, whose update panel drives
// the launch chain. A logo panel that cannot be loaded is logged and skipped with its splash.
// Later starts in the same process activate the object at once. Destroying the component stops
// a pending splash wait. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace qv {

class LogoManager : public engine::Component {
public:
    // What the start needs of higher subsystems, filled at start-up; the runtime reset empties
    // them. An empty slot is skipped.
    struct Links {
        // UIManager.GetInst: the UI root exists afterwards.
        std::function<void()> ensureUIRoot;
        // PanelManager.CreatePanel(template, callback, local, failed); the callback gets the
        // panel, `failed` runs when the template cannot be loaded.
        std::function<void(const std::string&, std::function<void(engine::GameObject*)>, bool, std::function<void()>)>
            createPanel;
        // DeviceTool.ApplyGraphicLevel.
        std::function<void(int)> applyGraphicLevel;
    };
    static Links& links();

    static constexpr const char* LogoPanel = "UIPrefab/UI_Logo_Panel";
    static constexpr const char* GameSettingKey = "GameSetting";
    static constexpr int DefaultGraphicLevel = 2;

    std::string TypeName() const override { return "LogoManager"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // True until the first start of this process (runtime session) has run.
    static bool IsFirstStart();

    engine::Ref<engine::GameObject> m_ResourceUpdate;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyGameSetting();
    void ActivateResourceUpdate();
};

}  // namespace qv

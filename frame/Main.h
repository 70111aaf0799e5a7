// The boot components. Main sits on the engine object "GameManager" and starts the facade when
// it starts; LazyMain, placed in a scene, activates two objects two seconds of game time after
// its start. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace qv {

class Main : public engine::Component {
public:
    Main();
    std::string TypeName() const override { return "Main"; }

    // Called by the launcher when the update check is done: creates "GameManager" with a Main
    // (whose start starts the facade) when the object is missing, else starts the facade at once.
    static void CreateGameManagerObj();
    // Switches logging on without colour and the file logger to its device mode.
    static void InitLogging();
    // Registers the frame's components that scenes and templates name (Main, LazyMain,
    // AppView, LuaBehaviour, LogoManager, LanguageText, LanguageImage) with the engine's
    // component registry, and fills the foundation slots the frame serves.
    static void RegisterComponents();

protected:
    void Start() override;
};

class LazyMain : public engine::Component {
public:
    std::string TypeName() const override { return "LazyMain"; }

    engine::Ref<engine::GameObject> gameManager;
    engine::Ref<engine::GameObject> skillObj;

    // Scene data: {"gameManager": ref, "skillObj": ref}.
    void Serialize(nlohmann::json& out, engine::SerializeWriter& w) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& r) override;

protected:
    void Start() override;
};

}  // namespace qv

// The test scenes that skip the launcher and the login road: TestGame starts the game frame;
// DialogueSceneTest plays a dialogue stage with a character chosen from the unit or trainer
// table and steps through the rows with on-screen buttons; AdventureSceneTest enters an
// adventure area once and drives the adventure script from buttons and the numeric keypad.
// They reach the scripts by module and function name (Util.CallMethod); a missing script
// function is the script host's to report. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine::lua {
class LuaState;
}

namespace qv {

class ConfigTable;

// Starts the game frame when its object is created: the game manager registered under
// "GameManager" (the one already there, if any) and initialised. Without the launcher road the
// facade is not started yet: it is started once the resources are loaded, so that the script
// host is there for the game manager's script start.
class TestGame : public engine::Component {
public:
    std::string TypeName() const override { return "TestGame"; }

protected:
    void Awake() override;
};

// The sample count of the model's render texture.
enum class AntiAliasingEnum { None = 1, _2Samples = 2, _4Samples = 4, _8Samples = 8 };

// A configuration table ("normal/Unit", "normal/Tamer") read on first need, and the searches over
// its ids. Outside the table the id is 0.
class SceneTestTable {
public:
    // Where tables and the script state come from. Defaults: the resource manager's
    // multi-version configuration loader and the script host's state.
    struct Links {
        std::function<std::optional<std::vector<uint8_t>>(const std::string& name)> loadTable;
        std::function<engine::lua::LuaState*()> scriptState;
    };
    static Links& links();

    explicit SceneTestTable(std::string name) : name_(std::move(name)) {}
    int Count();
    int IdAt(int index);

    // From `index` (brought back to the last row when past it): forward while the id is below
    // `min` (stopping at the last row), then back
    // while it is `max` or more (stopping before the first row, where the id reads 0); the index
    // stays where it ended. The id at the final index.
    int UnitSearch(int& index, int min, int max);

private:
    ConfigTable* Table();

    std::string name_;
    std::shared_ptr<ConfigTable> table_;
    bool loaded_ = false;
};

class DialogueSceneTest : public engine::Component {
public:
    static constexpr const char* kReload = "Reload";
    static constexpr const char* kPre = "Pre";
    static constexpr const char* kNext = "Next";
    static inline const engine::Rect kReloadRect{100, 60, 200, 80};
    static inline const engine::Rect kPreRect{100, 160, 200, 80};
    static inline const engine::Rect kNextRect{300, 160, 200, 80};

    std::string TypeName() const override { return "DialogueSceneTest"; }

    int DialogueID = 0;
    bool TamerMode = false;
    int ActorID = 0;
    int TamerID = 0;
    glm::vec2 ActorPos{0.0f, 0.0f};
    int ActorScale = 100;
    int ActorIDMin = 101;
    int ActorIDMax = 10000;
    glm::vec2 RawImageSize{1200.0f, 1200.0f};
    glm::vec2 RawImageAnchoredPosition{0.0f, 200.0f};
    float RenderTextureSizeRatio = 1.0f;
    glm::vec3 ModelPosToCamera{0.0f, -0.86f, 2.65f};
    float ModelRotate = 160.0f;
    AntiAliasingEnum antiAliasing = AntiAliasingEnum::None;

    int unitIndex() const { return unitIndex_; }
    int tamerIndex() const { return tamerIndex_; }

    // Trainer row `index`: false with "LoadTamerCofig Error:_index {0} out of range({1})!" when
    // it is past the table; the id of the row (0 for a negative index) otherwise.
    bool LoadTamerCofig(int index, int& id);
    // From the trainer index: forward while the id is below ActorIDMin, back while it is
    // ActorIDMax or more, each stopping when a lookup fails (the index then stays on the last
    // row read). The last id read.
    int TamerSearch();
    // Searches and calls GL_DialogueCtrl.CustomPlayStage; nothing until the game manager is
    // initialised.
    void Play();
    void OnGUI();

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int unitIndex_ = 0;
    int tamerIndex_ = 0;
    // Each table keeps to its own rows, so switching TamerMode never reads one as the other.
    SceneTestTable units_{"normal/Unit"};
    SceneTestTable tamers_{"normal/Tamer"};
    bool started_ = false;
    int pass_ = 0;
};

class AdventureSceneTest : public engine::Component {
public:
    static constexpr const char* kShow = "PlayBossShow";
    static inline const engine::Rect kShowRect{100, 60, 200, 80};
    static inline const engine::Rect kPreRect{100, 160, 200, 80};
    static inline const engine::Rect kNextRect{300, 160, 200, 80};

    std::string TypeName() const override { return "AdventureSceneTest"; }

    int AreaID = 0;
    int CloneID = 111;
    int ActorID = 101;
    int ActorIDMin = 101;
    int ActorIDMax = 10000;
    int YOffset = 0;
    bool NeedMask = true;
    bool BossShow = false;
    bool ModelMove = true;

    int unitIndex() const { return unitIndex_; }
    bool entered() const { return entered_; }

    // The boss entrance (BossShow) or a node load of the searched unit.
    void Show();
    void OnGUI();

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int unitIndex_ = 0;
    SceneTestTable units_{"normal/Unit"};
    bool entered_ = false;
    int pass_ = 0;
};

}  // namespace qv

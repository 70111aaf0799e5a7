/*
 * Runs the game frame and its scripts without the launcher. TestGame brings up the managers; the
 * two scene components wait for GameManager::initialize, then make their first script call, and
 * afterwards react to on-screen buttons or keys. Both pick a character by moving a row index
 * through a lazily read table until the id falls in the wanted range, then pass that id with the
 * inspector values to a script function by name. The index is kept between calls, so each button
 * press continues from the row where the last search ended.
 */
#include "diagnostics/harness/SceneTests.h"

#include <array>

#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/GUI.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "foundation/StringFormat.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "resources/ResourceManager.h"

namespace qv {
namespace {

using engine::lua::LuaValue;

// A vector argument as the script's value type, made in the script host's state; nil when there
// is no state to make it in (then there is nobody to call either).
template <class V>
LuaValue ScriptVector(const V& v) {
    // The pushed vector is still on the Lua stack after the reference is taken from the top, so it
    // is popped; without that, each call would leave one more value there.
    auto& make = SceneTestTable::links().scriptState;
    engine::lua::LuaState* state = make ? make() : nullptr;
    if (!state || !state->IsOpen()) return LuaValue();
    lua_State* L = state->L();
    engine::lua::Stack<V>::Push(L, v);
    engine::lua::LuaRef ref = engine::lua::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return LuaValue(std::move(ref));
}

void Call(const char* module, const char* function, std::span<const LuaValue> args = {}) {
    Util::CallMethod(module, function, args);
}

}  // namespace

// ---- TestGame

void TestGame::Awake() {
    auto* manager = AppFacade::Instance().AddManager<GameManager>(ManagerName::Game);
    if (!manager) return;
    manager->Init();
    // No launcher road starts the facade in a test scene. Its managers (the script host among
    // them) are started once the resources are loaded, as the launcher would: this request
    // queues behind the game manager's own, whose script start follows in the next frame.
    if (const auto& load = FrameLinks::Get().loadResources) {
        load([] {
            AppFacade& facade = AppFacade::Instance();
            // The check is made when the callback runs, not when it is queued: if the script host
            // has been registered in the meantime, the facade is not started a second time.
            if (!facade.GetManager<engine::Object>(ManagerName::Lua)) facade.StartUp();
        });
    }
}

// ---- SceneTestTable

SceneTestTable::Links& SceneTestTable::links() {
    // Built on first use and never deleted, so the returned reference stays valid until the
    // process ends. It is mutable, so a caller can put its own functions in place of the defaults;
    // a table already read is not affected.
    static Links* links = [] {
        auto* l = new Links();
        l->loadTable = [](const std::string& name) { return ResourceManager::LoadMultiVersionConfigBytes(name); };
        l->scriptState = []() -> engine::lua::LuaState* {
            auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
            return host ? host->LuaVM() : nullptr;
        };
        return l;
    }();
    return *links;
}

ConfigTable* SceneTestTable::Table() {
    if (!loaded_) {
        // Set before the load, so a table that is missing, empty or unparsable is tried once and
        // then counts as having 0 rows, instead of being loaded again at every lookup.
        loaded_ = true;
        auto bytes = links().loadTable ? links().loadTable(name_) : std::nullopt;
        if (bytes && !bytes->empty()) table_ = JsonManager::Parse2Table(std::span<const uint8_t>(*bytes));
    }
    return table_.get();
}

int SceneTestTable::Count() {
    ConfigTable* table = Table();
    return table ? table->Count() : 0;
}

int SceneTestTable::IdAt(int index) {
    ConfigTable* table = Table();
    return table ? table->GetId(index) : 0;
}

// With ids 50, 101, 205 and the range 101 to 200, index 0 moves forward to 1 and gives 101, and
// index 2 moves back to 1 with the same result. `min` is not checked again on the way back: with
// ids 50 and 300 the search goes to 300, returns to row 0 and gives 50. When every row is `max` or
// more, the index ends at -1 with id 0.
int SceneTestTable::UnitSearch(int& index, int min, int max) {
    const int last = Count() - 1;
    if (last >= 0 && index > last) index = last;
    int id = IdAt(index);
    // Past the last row every id reads 0 and would never reach `min`.
    while (id < min && index < last) id = IdAt(++index);
    while (id >= max && index >= 0) id = IdAt(--index);
    return id;
}

// ---- DialogueSceneTest

void DialogueSceneTest::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["DialogueID"] = DialogueID;
    out["TamerMode"] = TamerMode;
    out["ActorPos"] = w.Vec(ActorPos);
    out["ActorScale"] = ActorScale;
    out["ActorIDMin"] = ActorIDMin;
    out["ActorIDMax"] = ActorIDMax;
    out["RawImageSize"] = w.Vec(RawImageSize);
    out["RawImageAnchoredPosition"] = w.Vec(RawImageAnchoredPosition);
    out["RenderTextureSizeRatio"] = RenderTextureSizeRatio;
    out["ModelPosToCamera"] = w.Vec(ModelPosToCamera);
    out["ModelRotate"] = ModelRotate;
    out["antiAliasing"] = static_cast<int>(antiAliasing);
}

void DialogueSceneTest::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    DialogueID = r.Read(in, "DialogueID", DialogueID);
    TamerMode = r.Read(in, "TamerMode", TamerMode);
    ActorPos = r.ReadVec2(in, "ActorPos", ActorPos);
    ActorScale = r.Read(in, "ActorScale", ActorScale);
    ActorIDMin = r.Read(in, "ActorIDMin", ActorIDMin);
    ActorIDMax = r.Read(in, "ActorIDMax", ActorIDMax);
    RawImageSize = r.ReadVec2(in, "RawImageSize", RawImageSize);
    RawImageAnchoredPosition = r.ReadVec2(in, "RawImageAnchoredPosition", RawImageAnchoredPosition);
    RenderTextureSizeRatio = r.Read(in, "RenderTextureSizeRatio", RenderTextureSizeRatio);
    ModelPosToCamera = r.ReadVec3(in, "ModelPosToCamera", ModelPosToCamera);
    ModelRotate = r.Read(in, "ModelRotate", ModelRotate);
    // The enum is stored as its sample count. Only the four values it defines are accepted; a
    // stored 3, for example, leaves the current setting in place.
    int samples = r.Read(in, "antiAliasing", static_cast<int>(antiAliasing));
    if (samples == 1 || samples == 2 || samples == 4 || samples == 8)
        antiAliasing = static_cast<AntiAliasingEnum>(samples);
}

void DialogueSceneTest::OnEnable() {
    // The pass captures `this`, so OnDisable has to remove it by the kept id before the component
    // goes away.
    pass_ = engine::GUI::AddPass([this] { OnGUI(); });
}

void DialogueSceneTest::OnDisable() {
    engine::GUI::RemovePass(pass_);
    pass_ = 0;
}

void DialogueSceneTest::Update() {
    // Initialisation finishes in some later frame, so it is polled here. `started_` limits this to
    // one automatic play; later ones come from the buttons.
    if (GameManager::initialize && !started_) {
        started_ = true;
        Play();
    }
}

bool DialogueSceneTest::LoadTamerCofig(int index, int& id) {
    const int count = tamers_.Count();
    // On failure `id` is left untouched, which lets TamerSearch still return the last id it read.
    if (index >= count) {
        engine::Debug::LogError(
            StringFormat::Format("LoadTamerCofig Error:_index {0} out of range({1})!", {index, count}));
        return false;
    }
    id = tamers_.IdAt(index);
    return true;
}

int DialogueSceneTest::TamerSearch() {
    int id = 0;
    LoadTamerCofig(tamerIndex_, id);
    while (id < ActorIDMin) {
        // Looks one row ahead and moves the index only if that row exists. With ids 10, 20, 30 and
        // ActorIDMin 101 the index stops at 2, the lookup of row 3 logs the error, and 30 is
        // returned.
        if (!LoadTamerCofig(tamerIndex_ + 1, id)) break;
        ++tamerIndex_;
    }
    while (id >= ActorIDMax && tamerIndex_ >= 0) {
        if (!LoadTamerCofig(tamerIndex_ - 1, id)) break;
        --tamerIndex_;
    }
    return id;
}

void DialogueSceneTest::Play() {
    if (!GameManager::initialize) return;
    // The id of the mode not in use is reset to 0, so the script never receives one left over from
    // an earlier play.
    if (TamerMode) {
        TamerID = TamerSearch();
        ActorID = 0;
    } else {
        ActorID = units_.UnitSearch(unitIndex_, ActorIDMin, ActorIDMax);
        TamerID = 0;
    }
    // The script receives these by position, so the order is part of the contract with
    // CustomPlayStage. The vectors become nil when there is no open script state.
    std::array<LuaValue, 12> args{LuaValue(DialogueID),
                                  LuaValue(ActorID),
                                  LuaValue(ActorPos.x),
                                  LuaValue(ActorPos.y),
                                  LuaValue(ActorScale),
                                  LuaValue(TamerID),
                                  ScriptVector(RawImageSize),
                                  ScriptVector(RawImageAnchoredPosition),
                                  LuaValue(RenderTextureSizeRatio),
                                  ScriptVector(ModelPosToCamera),
                                  LuaValue(ModelRotate),
                                  LuaValue(static_cast<int>(antiAliasing))};
    Call("GL_DialogueCtrl", "CustomPlayStage", args);
}

void DialogueSceneTest::OnGUI() {
    // A reference to the current mode's own index, so the buttons below step the table that Play
    // will search.
    int& index = TamerMode ? tamerIndex_ : unitIndex_;
    if (engine::GUI::Button(kReloadRect, kReload)) Play();
    if (engine::GUI::Button(kPreRect, kPre)) {
        // The search may have left the index at -1; the clamp brings it to row 0 instead of
        // further down.
        index = std::max(0, index - 1);
        Play();
    }
    if (engine::GUI::Button(kNextRect, kNext)) {
        ++index;
        Play();
    }
}

// ---- AdventureSceneTest

void AdventureSceneTest::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["AreaID"] = AreaID;
    out["CloneID"] = CloneID;
    out["ActorIDMin"] = ActorIDMin;
    out["ActorIDMax"] = ActorIDMax;
    out["YOffset"] = YOffset;
    out["NeedMask"] = NeedMask;
    out["BossShow"] = BossShow;
    out["ModelMove"] = ModelMove;
}

void AdventureSceneTest::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    AreaID = r.Read(in, "AreaID", AreaID);
    CloneID = r.Read(in, "CloneID", CloneID);
    ActorIDMin = r.Read(in, "ActorIDMin", ActorIDMin);
    ActorIDMax = r.Read(in, "ActorIDMax", ActorIDMax);
    YOffset = r.Read(in, "YOffset", YOffset);
    NeedMask = r.Read(in, "NeedMask", NeedMask);
    BossShow = r.Read(in, "BossShow", BossShow);
    ModelMove = r.Read(in, "ModelMove", ModelMove);
}

void AdventureSceneTest::OnEnable() {
    pass_ = engine::GUI::AddPass([this] { OnGUI(); });
}

void AdventureSceneTest::OnDisable() {
    engine::GUI::RemovePass(pass_);
    pass_ = 0;
}

void AdventureSceneTest::Update() {
    if (GameManager::initialize && !entered_) {
        entered_ = true;
        // The first argument is nil, so the area and clone ids arrive as the second and third
        // parameters; ChangeScene below is called in the same way.
        std::array<LuaValue, 3> args{LuaValue(), LuaValue(AreaID), LuaValue(CloneID)};
        Call("GL_AdventureLevelCtrl", "AdventureEnter", args);
    }
    using engine::KeyCode;
    const KeyCode scenes[] = {KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3};
    for (int i = 0; i < 3; ++i) {
        if (!engine::Input::GetKeyDown(scenes[i])) continue;
        // Scene numbers start at 1: Keypad1 (i = 0) sends 1 and Keypad3 sends 3.
        std::array<LuaValue, 2> args{LuaValue(), LuaValue(i + 1)};
        Call("GL_AdventureLevelCtrl", "ChangeScene", args);
    }
    if (engine::Input::GetKeyDown(KeyCode::Keypad4)) Call("GL_AdventureLevelCtrl", "Test");
    if (engine::Input::GetKeyDown(KeyCode::Keypad5)) Call("GL_AdventureLevelCtrl", "Test2");
}

void AdventureSceneTest::Show() {
    // Both branches search the same unit table with the same index, so toggling BossShow keeps the
    // place in the rows; just the script function and its extra arguments differ.
    if (BossShow) {
        if (!GameManager::initialize) return;
        ActorID = units_.UnitSearch(unitIndex_, ActorIDMin, ActorIDMax);
        std::array<LuaValue, 3> args{LuaValue(ActorID), LuaValue(YOffset), LuaValue(NeedMask)};
        Call("GL_AdventureLevelCtrl", "DebugShowBossShow", args);
        return;
    }
    ActorID = units_.UnitSearch(unitIndex_, ActorIDMin, ActorIDMax);
    std::array<LuaValue, 2> args{LuaValue(ActorID), LuaValue(ModelMove)};
    Call("GL_AdventureLevelCtrl", "DebugLoadNode", args);
}

void AdventureSceneTest::OnGUI() {
    if (engine::GUI::Button(kShowRect, kShow)) Show();
    if (engine::GUI::Button(kPreRect, DialogueSceneTest::kPre)) {
        unitIndex_ = std::max(0, unitIndex_ - 1);
        Show();
    }
    if (engine::GUI::Button(kNextRect, DialogueSceneTest::kNext)) {
        // May step past the last row; UnitSearch, called through Show, brings the index back to
        // it.
        ++unitIndex_;
        Show();
    }
}

}  // namespace qv

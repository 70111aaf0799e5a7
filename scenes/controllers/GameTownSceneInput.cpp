// The town's touch input: the tap, pan and touch-pad recognisers, the classification of tapped
// objects and the delayed actions of function points.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "actors/DollControl.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Collider.h"
#include "frame/DelayLuaFun.h"
#include "render/HeadLookCameraConfig.h"
#include "scenes/controllers/GameTownSceneControl.h"

namespace qv {

namespace {

// Ids in names are at most 11 characters ("-2147483648").
constexpr size_t kMaxIdText = 11;

// Keeps empty parts and always returns at least one: "Pet_1001_x" gives three parts, "a__b" gives
// "a", "" and "b", and an empty name gives one empty part. ClassifyHit relies on the exact count.
std::vector<std::string> SplitUnderscore(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = name.find('_', start);
        parts.push_back(name.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// Matches "block" anywhere in the tag and in any case, so "RoadBlock" counts too. The tag is
// copied first, leaving the object's own tag unchanged, and the unsigned char parameter matters
// because tolower is undefined for negative char values.
bool HasBlockTag(const engine::GameObject* obj) {
    std::string tag = obj->tag();
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    return tag.find("block") != std::string::npos;
}

}  // namespace

// Writes id only on success, so a caller's value survives a failed parse. "1001" gives 1001; "12a"
// fails because parsing stops before the end, and "2147483648" fails because it does not fit in 32
// bits.
bool GameTownSceneControl::ParseId(const std::string& text, int32_t& id) {
    if (text.empty() || text.size() > kMaxIdText) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over here. A
    // lone "+" then leaves an empty range, which is rejected below.
    if (*first == '+') ++first;  // a sign in front, as a decimal parse takes it
    int32_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || end != last || first == last) return false;
    id = value;
    return true;
}

// Each recogniser is created only when its handle is empty, so a repeated call adds no duplicates.
// The handlers capture this without owning it, so RemoveTouchRecognizers has to run before the
// controller is destroyed.
void GameTownSceneControl::AddTouchRecognizers() {
    if (!m_TapRecognizer) {
        m_TapRecognizer = std::make_shared<engine::TapRecognizer>(m_TapMaxDuration, m_TapMaxMoveCm);
        m_TapRecognizer->onRecognized += [this](engine::TapRecognizer& tap) { OnTap(tap); };
        engine::GestureKit::AddRecognizer(m_TapRecognizer);
    }
    if (!m_PanRecognizer) {
        m_PanRecognizer = std::make_shared<engine::PanRecognizer>(0.5f);
        m_PanRecognizer->onRecognized += [this](engine::PanRecognizer& pan) { OnPan(pan); };
        m_PanRecognizer->onComplete += [this](engine::PanRecognizer&) { OnPanComplete(); };
        engine::GestureKit::AddRecognizer(m_PanRecognizer);
    }
    if (!m_TouchPadRecognizer) {
        // The rectangle is built from the screen size at this moment; a later change of size is
        // not picked up until the recogniser is created again.
        m_TouchPadRecognizer = std::make_shared<engine::TouchPadRecognizer>(
            engine::Rect(0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)));
        m_TouchPadRecognizer->onRecognized += [this](engine::TouchPadRecognizer& pad) { OnTouchPad(pad); };
        m_TouchPadRecognizer->onComplete += [this](engine::TouchPadRecognizer&) { OnTouchPadComplete(); };
        engine::GestureKit::AddRecognizer(m_TouchPadRecognizer);
    }
}

// Unregisters before resetting, since the handle is needed to name the recogniser to the kit. The
// reset lets AddTouchRecognizers create new ones, and null handles make a second call do nothing.
void GameTownSceneControl::RemoveTouchRecognizers() {
    if (m_TapRecognizer) engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    if (m_PanRecognizer) engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
    if (m_TouchPadRecognizer) engine::GestureKit::RemoveRecognizer(m_TouchPadRecognizer);
    m_TapRecognizer.reset();
    m_PanRecognizer.reset();
    m_TouchPadRecognizer.reset();
}

// The drag threshold is always stored, but the pan distance goes only to an existing recogniser.
// Call this after AddTouchRecognizers, and again whenever the recognisers have been re-created.
void GameTownSceneControl::SetPanCheckMoveValue(float dragThreshold, float panMinCm) {
    m_DragThreshold = dragThreshold;
    if (m_PanRecognizer) m_PanRecognizer->minDistanceCm = panMinCm;
}

void GameTownSceneControl::SetJoyStickUIPenetrateArea(float widthFrac, float heightFrac) {
    m_Tap.penetrateWidthFrac = widthFrac;
    m_Tap.penetrateHeightFrac = heightFrac;
}

void GameTownSceneControl::AddExcludeOnUGUIModuleList(const std::string& name) {
    // The name is ignored while no tap recogniser exists, so call this after AddTouchRecognizers.
    if (m_TapRecognizer) engine::GestureKit::AddExcludedUIModule(name);
}

void GameTownSceneControl::OnTap(engine::TapRecognizer& tap) {
    // The condition is passed as a callable, so it reads CanClick and the drag state when it is
    // evaluated, not when the lambda is made.
    std::vector<SceneTapHelper::Hit> hits = m_Tap.Tap(tap, [this] { return CanClick && !m_Drag.dragging(); });
    if (!hits.empty()) HandleTapHits(hits);
}

// The order of tests decides: a camera configuration holder wins over a doll, and whatever is
// neither is ground to walk on. Negative ids are markers: -1 no id found, -2 own player, -3 walk.
void GameTownSceneControl::ClassifyHit(engine::GameObject* obj, SceneClickObjTypeEnum& type, int32_t& id) const {
    id = -1;
    type = SceneClickObjTypeEnum::None;
    if (auto* holder = obj->GetComponent<HeadLookCameraConfigObj>()) {
        const HeadLookCameraType kind =
            holder->m_Config ? holder->m_Config->m_HeadLookCameraType : HeadLookCameraType::None;
        if (kind == HeadLookCameraType::Point) type = SceneClickObjTypeEnum::PointFunc;
        if (kind == HeadLookCameraType::Area) type = SceneClickObjTypeEnum::AreaFunc;
        SceneObjEnum v;
        // The id is the enum's number, so an object that maps to PF_Arena is reported as 4. Type
        // and id are set independently: a holder without a configuration keeps type None but can
        // still get an id.
        if (ChangeGameObjectNameToSceneObjEnum(obj->name(), v)) id = static_cast<int32_t>(v);
        return;
    }
    if (obj->GetComponent<DollControl>()) {
        const std::vector<std::string> parts = SplitUnderscore(obj->name());
        int32_t n = 0;
        // Expects kind, id and a third part. "OtherPlayer_1001_x" gives OtherPlayer with id 1001;
        // an unknown kind with a valid id keeps type None.
        if (parts.size() == 3 && ParseId(parts[1], n)) {
            id = n;
            if (parts[0] == "OtherPlayer") type = SceneClickObjTypeEnum::OtherPlayer;
            if (parts[0] == "Pet")
                type = n == m_OwnPlayerId ? SceneClickObjTypeEnum::OwnPet : SceneClickObjTypeEnum::OtherPet;
        } else {
            id = -2;
            type = SceneClickObjTypeEnum::OwnPlayer;
        }
        return;
    }
    id = -3;
    type = SceneClickObjTypeEnum::Walk;
}

void GameTownSceneControl::HandleTapHits(const std::vector<SceneTapHelper::Hit>& hits) {
    // Tested before the ground effect is deleted, so a tap during the camera lock leaves the scene
    // as it was.
    if (m_CameraAnimLock || hits.empty()) return;
    DeleteGroundEffect();
    const int characterLayer = engine::LayerMask::NameToLayer("Character");
    // A Ref to the controller itself turns empty when the controller is destroyed, which makes the
    // checks in and after the loop possible.
    engine::Ref<GameTownSceneControl> self(this);
    for (const SceneTapHelper::Hit& hit : hits) {
        // A click function may have destroyed a later hit's object, or this controller.
        if (!self) return;
        engine::GameObject* obj = hit.Object();
        if (!obj || HasBlockTag(obj)) continue;
        SceneClickObjTypeEnum type;
        int32_t id;
        ClassifyHit(obj, type, id);
        if (auto* holder = obj->GetComponent<HeadLookCameraConfigObj>()) {
            // A missing configuration yields -1, meaning no delayed action. Zero does mean an
            // action: it is raised to 0.001 so that it still goes through a timer with a positive
            // delay.
            float delay = holder->m_Config ? holder->m_Config->m_ActionTimeDelay : -1.0f;
            if (delay >= 0) {
                if (delay == 0) delay = 0.001f;
                // Held as a Ref because the object may be destroyed before the timer fires; the
                // script then gets null as the object, with the type and id recorded at the tap.
                engine::Ref<engine::GameObject> target(obj);
                SetDelayTimeCallback(delay, [this, type, target, id] {
                    if (m_DelayedActionFunc)
                        m_DelayedActionFunc(m_ScriptSelf, static_cast<int32_t>(type), target.get(), id);
                });
            }
        }
        // Something on the character layer that is neither holder nor doll would otherwise be
        // reported as ground and its hit point as a place to walk to.
        if (obj->layer() == characterLayer && type == SceneClickObjTypeEnum::Walk) continue;
        if (m_ClickFunc) m_ClickFunc(m_ScriptSelf, static_cast<int32_t>(type), hit.raw.point, obj, id);
    }
    // Checked again because the last click function may have destroyed the controller. The done
    // function runs even when every hit was skipped.
    if (self && m_ClickDoneFunc) m_ClickDoneFunc(m_ScriptSelf);
}

void GameTownSceneControl::OnTouchPad(engine::TouchPadRecognizer& pad) {
    if (DelayLuaFun::IsInCountDown() || !CanClick) return;
    // Move must stay first in the condition: it advances the drag state that taps and pans depend
    // on, even when no callback is set.
    if (m_Drag.Move(pad.touchLocation(), m_DragThreshold) && m_DragCallback) m_DragCallback(m_Drag.start());
}

// Runs without testing CanClick or the countdown, so a touch that ends while input is blocked
// still closes its drag.
void GameTownSceneControl::OnTouchPadComplete() { m_Drag.Complete(); }

void GameTownSceneControl::OnPan(engine::PanRecognizer& pan) {
    if (DelayLuaFun::IsInCountDown() || !CanClick || pan.IsOverUI() || !m_Drag.dragging()) return;
    // Only pans that began right of 40% of the screen width zoom: at a width of 1000, a start at
    // 400 does not count and 401 does. Using the start point keeps a pan zooming if the finger
    // later crosses to the left.
    if (pan.startLocation().x > 0.4f * static_cast<float>(engine::Screen::width))
        ChangeCameraDistanceByOffset(-pan.delta.y);
}

void GameTownSceneControl::OnPanComplete() { m_Drag.EndDrag(); }

}  // namespace qv

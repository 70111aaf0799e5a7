/*
 * Plays one named sample tour on top of the running client, one step per frame, and ends the
 * process with exit code 0 or 1. Update waits for the launch to settle, has the scripts start the
 * tour through Tours.Start, then calls that tour's method each frame. The tour methods keep their
 * place in step_ and look their objects up afresh in each call. A step either finds what it needs
 * and calls NextStep or Finish, or counts the frame in WaitedTooLong, whose reason becomes the
 * error when patience runs out.
 */
#include "app/DemoTours.h"

#include <algorithm>
#include <cstdio>

#include "actors/DollControl.h"
#include "app/HeadlessTaps.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/RawImage.h"
#include "foundation/Util.h"
#include "frame/GameManager.h"
#include "login/LoginManager.h"
#include "scenes/controllers/AdventureLevelCtrl.h"
#include "scenes/controllers/IsleOfConquestSceneControl.h"
#include "ui/PanelManager.h"

namespace qvdemo {
namespace {

// DemoDriver taps with finger 0, so the two can have a touch down in the same frame without ending
// each other's.
constexpr int kFinger = 1;
// How long a step may wait for what it looks for, in frames (a slow machine runs the headless
// client at about 40 frames a second).
constexpr int kPatience = 1200;
// The level's player is let go once past the range (x 8 to 12) and the first plane's trigger.
constexpr float kLetGoX = 16.0f;

// A number with `decimals` places.
std::string Number(double v, int decimals = 1) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// A point on the ground, as (x, z).
std::string Ground(glm::vec3 p) { return "(" + Number(p.x) + ", " + Number(p.z) + ")"; }

bool Visible(engine::GameObject* go) { return go && go->activeInHierarchy(); }

// Takes a null parent, so a panel lookup that found nothing can be passed straight in.
engine::GameObject* Child(engine::GameObject* parent, const std::string& path) {
    engine::Transform* t = parent ? parent->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

// Each name needs its branch in Update. A name listed here alone would be started by the scripts
// and then neither step nor time out.
const std::vector<std::string>& DemoTours::Names() {
    static const std::vector<std::string> names = {"panels", "level", "island"};
    return names;
}

bool DemoTours::Known(const std::string& name) {
    return std::find(Names().begin(), Names().end(), name) != Names().end();
}

void DemoTours::Update() {
    if (tour.empty() || done_) return;
    // A press from the last frame is released first and the tour skips this frame, so the next
    // step sees the client after a complete tap.
    if (touchDown_) {
        engine::Input::EndTouch(kFinger, *touchDown_);
        touchDown_.reset();
        return;
    }
    if (!started_) {
        if (!qv::GameManager::initialize) return;
        // The launch has settled once the login road has put up its screen, which the tour
        // then takes over (or, without one, a while after the script game started).
        qv::LoginManager* login = qv::LoginManager::Instance();
        if (!(login && login->isLoginPanelShown()) &&
            !WaitedTooLong(kPatience / 2, "the launch had not settled (no login screen yet)"))
            return;
        // Set before the call, so the scripts are asked to start the tour once, whatever they
        // answer. The frame count is cleared so that the wait for the launch does not shorten the
        // first step's patience.
        started_ = true;
        stepFrames_ = 0;
        const engine::lua::LuaValue args[] = {engine::lua::LuaValue(tour)};
        std::optional<engine::lua::LuaValues> result = qv::Util::CallMethod("Tours", "Start", args);
        // No result, an empty result and a false first value all count as a refusal.
        if (!result || result->empty() || !(*result)[0].AsBool()) {
            Finish("the scripts did not start the tour");
            return;
        }
        engine::Debug::Log("[demo] tour " + tour + " started by the scripts");
        return;
    }
    if (tour == "panels") Panels();
    if (tour == "level") Level();
    if (tour == "island") Island();
}

void DemoTours::NextStep() {
    ++step_;
    stepFrames_ = 0;
}

// Counts a frame on each call, so a step may call it once per frame at most. With a limit of 1200
// it turns true on the 1201st call. The reason is stored even while waiting, for Unfinished to
// report.
bool DemoTours::WaitedTooLong(int frames, std::string what) {
    waiting_ = std::move(what);
    return ++stepFrames_ > frames;
}

// An empty answer means there is no tour or it has finished; otherwise the text says what the tour
// was last waiting for.
std::string DemoTours::Unfinished() const {
    if (tour.empty() || done_) return "";
    if (!started_ && !qv::GameManager::initialize) return "the script game had not started";
    return waiting_.empty() ? "the tour had not begun" : waiting_;
}

// An empty failure means success. This does not release joystick axes, so Level clears them itself
// before it calls this.
void DemoTours::Finish(const std::string& failure) {
    done_ = true;
    if (!failure.empty()) {
        engine::Debug::LogError("[demo] tour " + tour + " stopped: " + failure);
        engine::Application::Quit(1);
        return;
    }
    engine::Debug::Log("[demo] tour " + tour + " done");
    engine::Application::Quit(0);
}

bool DemoTours::TapOnce(engine::GameObject* target, const std::string& what) {
    const std::optional<glm::vec2> point = TapPoint(target);
    // Nothing has been pressed or logged at this point, so the caller can try again next frame.
    if (!point) return false;
    engine::Debug::Log("[demo] taps " + what);
    engine::Input::BeginTouch(kFinger, *point);
    touchDown_ = point;
    return true;
}

// ---- panels

void DemoTours::Panels() {
    if (step_ == 0) {
        engine::GameObject* button = Child(qv::PanelManager::OpenPanel("UI_ScriptDemo_Panel"), "Button_Hello");
        if (TapOnce(button, "the script panel's button"))
            NextStep();
        else if (WaitedTooLong(kPatience, "no script panel with a button to tap"))
            Finish(waiting_);
        return;
    }
    engine::GameObject* panel = qv::PanelManager::OpenPanel("UI_PreviewDemo_Panel");
    engine::GameObject* holder = Child(panel, "CanvasModel");
    engine::GameObject* image = Child(panel, "Image_RT");
    qv::DollControl* canvasDoll = nullptr;
    // The doll is expected on the holder's first child.
    if (holder && holder->transform()->childCount() > 0)
        canvasDoll = holder->transform()->GetChild(0)->gameObject()->GetComponent<qv::DollControl>();
    auto* raw = image ? image->GetComponent<engine::RawImage>() : nullptr;
    auto texture = raw ? std::dynamic_pointer_cast<engine::RenderTexture>(raw->texture()) : nullptr;
    // Both previews must be there in the same frame: a doll with its model on the canvas, and a
    // visible image whose texture is a render texture. Another kind of texture fails the cast and
    // keeps the step waiting.
    if (!canvasDoll || !canvasDoll->ModelObj() || !texture || !Visible(image)) {
        if (WaitedTooLong(kPatience, "the preview panel did not show both previews")) Finish(waiting_);
        return;
    }
    engine::Debug::Log("[demo] the preview panel shows " + canvasDoll->ModelObj()->name() + " on the canvas (scale " +
                       Number(canvasDoll->transform()->localScale().x, 2) + ") and in a " +
                       std::to_string(texture->width) + "x" + std::to_string(texture->height) + " render texture");
    Finish();
}

// ---- level

void DemoTours::Level() {
    auto* level = engine::GameObject::FindObjectOfType<qv::AdventureLevelCtrl>();
    qv::PlayerMoveController* own = level ? level->OwnMover() : nullptr;
    if (step_ == 0) {
        // A missing level gives a null own, so testing own first protects the uses of level after
        // it.
        if (!own || !level->PlayerModelObj.get() || !level->GetNodeModelObj(1)) {
            if (WaitedTooLong(kPatience, "the level's own player and node did not appear")) Finish(waiting_);
            return;
        }
        // Notes where each plane starts, as the base for spotting leaps. A tag that is not found
        // is not followed.
        for (const char* tag : {"Plane_1", "Plane_2"})
            if (engine::GameObject* plane = engine::GameObject::FindWithTag(tag))
                planeZ_[tag] = plane->transform()->localPosition().z;
        engine::Debug::Log("[demo] the level's own player stands at x " + Number(own->transform()->position().x) +
                           "; pushes the joystick right");
        // The source answers on every read, which holds the stick to the right until ClearAxis.
        engine::Input::SetAxisSource("Horizontal", [] { return 1.0f; });
        engine::Input::SetAxisSource("Vertical", [] { return 0.0f; });
        NextStep();
        return;
    }
    if (!own) {
        // Every way out while the stick may be held has to let it go, or the input would stay on.
        engine::Input::ClearAxis("Horizontal");
        engine::Input::ClearAxis("Vertical");
        Finish("the level's own player went away");
        return;
    }
    for (auto& [tag, z] : planeZ_) {
        engine::GameObject* plane = engine::GameObject::FindWithTag(tag);
        // A plane that is gone keeps its old value and so does not count as a leap. A move from 0
        // to 40 counts once, as 40 is then the new base.
        const float now = plane ? plane->transform()->localPosition().z : z;
        if (now == z) continue;
        engine::Debug::Log("[demo] " + tag + " leaps along the stage from " + Number(z, 0) + " to " + Number(now, 0));
        z = now;
        ++planeLeaps_;
    }
    const float x = own->transform()->position().x;
    if (step_ == 1) {
        // Both are needed: at x 17 without a leap the player keeps walking.
        if (x >= kLetGoX && planeLeaps_ > 0) {
            engine::Input::ClearAxis("Horizontal");
            engine::Input::ClearAxis("Vertical");
            engine::Debug::Log("[demo] lets go of the joystick at x " + Number(x));
            NextStep();
        } else if (WaitedTooLong(kPatience,
                                 "the own player did not walk past the range and a plane (x " + Number(x) + ")")) {
            engine::Input::ClearAxis("Horizontal");
            engine::Input::ClearAxis("Vertical");
            Finish(waiting_);
        }
        return;
    }
    // The scripts answer the range: node 1's monster comes, its event starts and the node goes.
    if (level->NodeCount() == 0) {
        // Step 0 saw node 1's model, so a count of zero here means that the nodes have gone, not
        // that they have yet to load.
        engine::Debug::Log("[demo] node 1's event ran; the node is gone, the player at x " + Number(x));
        Finish();
    } else if (WaitedTooLong(kPatience, "node 1's event did not run")) {
        Finish(waiting_);
    }
}

// ---- island

void DemoTours::Island() {
    qv::IsleOfConquestSceneControl* isle = qv::IsleOfConquestSceneControl::Instance();
    qv::DollControl* doll = isle ? isle->FindDoll("1") : nullptr;
    if (step_ == 0) {
        // Waits for the walk itself, so that the end of walking further down cannot be mistaken
        // for a walk that has not begun.
        if (!doll || !isle->IsWalking("1")) {
            if (WaitedTooLong(kPatience, "no island doll started walking")) Finish(waiting_);
            return;
        }
        const glm::vec3 p = doll->transform()->position();
        engine::Debug::Log("[demo] the island doll is walking, at " + Ground(p));
        last_ = p;
        NextStep();
        return;
    }
    if (!doll) {
        Finish("the island doll went away");
        return;
    }
    const glm::vec3 p = doll->transform()->position();
    // A turn is where the heading changes; the doll turns in place at each point it reached.
    if (glm::length(p - last_) > 1e-4f) {
        // The length test above keeps a zero vector out of normalize. As last_ moves on only here,
        // very small movements add up until they pass it.
        const glm::vec3 heading = glm::normalize(p - last_);
        // A dot product below 0.99 is a change of more than about 8 degrees. From (1, 0, 0) to (0,
        // 0, 1) it is 0, a turn, reported at last_, the point where the old heading ended.
        if (heading_ && glm::dot(heading, *heading_) < 0.99f) {
            engine::Debug::Log("[demo] the island doll turns at " + Ground(last_));
            ++turns_;
        }
        heading_ = heading;
        last_ = p;
    }
    if (isle->IsWalking("1")) {
        // The count runs from the start of the walk, so the patience covers the whole walk and not
        // each stretch.
        if (WaitedTooLong(kPatience, "the island doll's walk did not end")) Finish(waiting_);
        return;
    }
    // The model walked with the doll, so it stands where the doll ended.
    engine::GameObject* model = doll->ModelObj();
    engine::Debug::Log("[demo] the island doll's walk ended at " + Ground(p) + " after " + std::to_string(turns_) +
                       " turns, its model at " + (model ? Ground(model->transform()->position()) : "nowhere"));
    Finish();
}

}  // namespace qvdemo

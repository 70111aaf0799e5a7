/*
 * Drives the client from a per-frame Update, working as a small state machine over the stages.
 * Each frame first gathers evidence into members (screen states, download totals, queue numbers,
 * the logo), then tests the current stage against it and moves on as far as it can. Some evidence
 * comes from callbacks instead: a log handler marks the role's entry and two LoginManager handlers
 * store the verified server addresses. Input comes last, with touchDown_ shared by button and town
 * taps so that one touch is open at a time. StartOver clears the evidence when the update screen
 * comes back after a finished road.
 */
#include "app/DemoDriver.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "foundation/Client.h"
#include "frame/GameManager.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "login/LoginManager.h"
#include "login/ProcessGameEnter.h"
#include "login/RoleController.h"
#include "login/ServerListConfig.h"
#include "login/UI_Login_Panel_Update.h"
#include "net/Net.h"
#include "net/Player.h"
#include "net/TcpClient.h"
#include "platform/PrivacyResMgr.h"
#include "platform/SDKManager.h"
#include "platform/UI_PrivacyRes_Panel_Update.h"
#include "resources/BundleLoadManager.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "ui/PanelManager.h"
#include "ui/UI_Logo_Panel.h"
#include "ui/UI_MessageBox_Update.h"

namespace qvdemo {
namespace {

// Indexed by the numeric value of the update screen's state, so the names must stay in that order.
// A value outside 0 to 9 gives "?".
const char* StateName(int state) {
    static const char* names[] = {"None",        "ConnectServer", "FirstRunUnzip", "VerifyFiles",  "ResTryUpdate",
                                  "ResUpdating", "ForceUpdate",   "CloseServer",   "LoadResource", "ReviewMode"};
    return state >= 0 && state < 10 ? names[state] : "?";
}

// Null counts as hidden, so callers can pass references that are not set.
bool Visible(engine::GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace

const char* DemoDriver::StageName(Stage stage) {
    switch (stage) {
        case Stage::Logo:
            return "logo and update screen";
        case Stage::Launch:
            return "launch group";
        case Stage::Patch:
            return "patch and bundle start-up";
        case Stage::Scripts:
            return "script start";
        case Stage::LoginPanel:
            return "login panel";
        case Stage::Verified:
            return "login and game server verification";
        case Stage::Queue:
            return "queue and game ready";
        case Stage::Role:
            return "role entry";
        case Stage::Done:
            return "done";
    }
    return "?";
}

// Counts of frames, not seconds: 600 is ten seconds at 60 frames a second. CheckFrameLimit returns
// before it would compare the 0 of Done.
int DemoDriver::FrameLimit(Stage stage) {
    switch (stage) {
        case Stage::Logo:
            return 600;
        case Stage::Launch:
            return 1200;
        case Stage::Patch:
            return 3600;
        case Stage::Scripts:
            return 1200;
        case Stage::LoginPanel:
            return 1200;
        case Stage::Verified:
            return 1200;
        // Two queue answers two seconds apart, then the ready notice.
        case Stage::Queue:
            return 1800;
        case Stage::Role:
            return 1200;
        case Stage::Done:
            return 0;
    }
    return 0;
}

void DemoDriver::Awake() {
    // The script's own line is the sign that the role's entry reached the scripts.
    std::weak_ptr<Seen> seen = seen_;
    // The handler holds a weak pointer to the flag and not the driver, so a line logged from
    // another thread while the driver goes away finds either a live flag or nothing. The match
    // includes "[script] ", which keeps the driver's own line about EnterGame.Enter(true) from
    // setting it.
    logWatch_ = engine::Debug::AddHandler([seen](engine::LogType, const std::string& line) {
        if (line.find("[script] EnterGame.Enter(true)") == std::string::npos) return;
        if (auto s = seen.lock()) s->enteredWithRole = true;
    });
}

void DemoDriver::OnDestroy() {
    if (logWatch_ >= 0) engine::Debug::RemoveHandler(logWatch_);
    logWatch_ = -1;
}

void DemoDriver::Update() {
    if (overdue_) return;
    // Must come before the stages are tested: it stores the patch totals that the Patch stage
    // prints.
    LogScreenStates();
    tours.Update();
    // Remembered because the logo may already be gone when the Logo stage arrives, which waits for
    // the update screen.
    if (qv::UI_Logo_Panel::GetInst()) logoSeen_ = true;
    // Runs from the press of enter on, not just in the Queue stage, so numbers shown while the
    // driver still waits for Verified are kept.
    if (enterPressed_) WatchQueue();
    // With the road done, a live update panel means the client has gone back to its start.
    if (RoadDone() && login) {
        qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
        if (module && module->updatePanel()) StartOver();
    }
    WatchPictures();
    // Several stages can arrive in one frame, for instance when the driver finds the client
    // already further on. Each gets its line and a fresh frame count.
    while (stage_ != Stage::Done && StageArrived()) {
        stageFrames_ = 0;
        // The screen as the stage found it (the last frame drawn).
        if (stage_ == Stage::Patch) Picture("update", "update screen");
        if (stage_ == Stage::LoginPanel) Picture("login", "login panel");
        stage_ = static_cast<Stage>(static_cast<int>(stage_) + 1);
        // Without login the road ends after Scripts: the step to LoginPanel is turned into Done at
        // once, so the panel is not looked for and enter is not pressed.
        if (stage_ == Stage::LoginPanel && !login) stage_ = Stage::Done;
        if (stage_ == Stage::Done) ++roadsDone_;
    }
    // Comes after the loop, so a stage that arrives on its last frame is not called overdue.
    CheckFrameLimit();
    if (overdue_) return;
    // The counter moves only while the road is done, and the equality test lets this run once per
    // road. With 300, the picture and the quit come on the 300th such frame. The exit code set so
    // far is passed on, so an earlier failure is not hidden.
    if (login && RoadDone() && framesAfterRoad >= 0 && ++doneFrames_ == framesAfterRoad) {
        Picture("entered", "game after the entry");
        engine::Debug::Log("[demo] the road is done");
        engine::Application::Quit(engine::Application::exitCode());
    }
    // A tap is a touch down on one frame and up on the next; then a pause, so an answer can
    // take effect before the next one is looked for.
    if (touchDown_) {
        // The release uses the point of the press, so the pair reads as a tap and not as a drag.
        engine::Input::EndTouch(0, *touchDown_);
        touchDown_.reset();
        framesSinceTap_ = 0;
        return;
    }
    // Released on frame 100, the driver looks again on frame 110. After that the counter keeps
    // growing, so every frame looks until the next tap.
    if (++framesSinceTap_ < 10) return;
    AnswerWhatAsks();
    // A window or box goes first; the town is tapped only if no button was pressed in this frame,
    // as both use finger 0.
    if (!touchDown_) TapTheTown();
}

void DemoDriver::Picture(const char* name, const char* what) {
    if (picturePath.empty() || std::find(pictures_.begin(), pictures_.end(), name) != pictures_.end()) return;
    // Noted before the capture, so a failed picture is logged once and not tried again on this
    // road.
    pictures_.push_back(name);
    const std::string path = picturePath + "-" + name + ".png";
    if (engine::ScreenCapture::CaptureScreenshot(path))
        engine::Debug::Log(std::string("[demo] picture of the ") + what + ": " + path);
    else
        engine::Debug::LogError("[demo] no picture of the " + std::string(what) + " written to " + path);
}

// The update screen half a second into the download, its texts and bar moving.
void DemoDriver::WatchPictures() {
    if (stage_ != Stage::Patch) return;
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
    qv::UI_ResUpdate_Panel_Update* screen = module ? module->updatePanel() : nullptr;
    // The count moves only in frames that show the download, so a download shorter than 30 frames
    // leaves the picture to the end of the Patch stage.
    if (screen && screen->CurState() == qv::UIResUpdateStateEnum::ResUpdating && ++updatingFrames_ == 30)
        Picture("update", "update screen");
}

// Clears what the stages are judged by; anything left from the last road would let a stage arrive
// at once. A new member that serves as evidence for a stage belongs here too. verifyWatched_
// stays, so the same login manager does not get its handlers twice, and so does townTaps_, which
// makes the two town taps count for the driver's life and not per road.
void DemoDriver::StartOver() {
    engine::Debug::Log("[demo] back at the update screen: the road again");
    stage_ = Stage::Logo;
    stageFrames_ = 0;
    doneFrames_ = 0;
    logoSeen_ = false;
    enterPressed_ = false;
    // The flag is reset in place because the log handler points to this very object; a new Seen
    // would leave the handler without its target.
    seen_->enteredWithRole = false;
    loginVerified_.reset();
    gameVerified_.reset();
    queue_.clear();
    ready_ = false;
    lastState_ = -1;
    patchBundles_ = 0;
    patchBytes_ = 0;
    updatingFrames_ = 0;
    pictures_.clear();
}

void DemoDriver::CheckFrameLimit() {
    if (!login || stage_ == Stage::Done) return;
    // Frames of no length (a caller waiting on a transfer) do not count against a stage.
    if (engine::Time::unscaledDeltaTime > 0) ++stageFrames_;
    // The count may reach the limit; the frame after it fails. For Logo that is count 601.
    if (stageFrames_ <= FrameLimit(stage_)) return;
    engine::Debug::LogError(std::string("[demo] the stage \"") + StageName(stage_) + "\" did not arrive within " +
                            std::to_string(FrameLimit(stage_)) + " frames");
    overdue_ = true;
    engine::Application::Quit(1);
}

bool DemoDriver::StageArrived() {
    switch (stage_) {
        case Stage::Logo: {
            qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
            qv::UI_ResUpdate_Panel_Update* screen = module ? module->updatePanel() : nullptr;
            // No module, no panel and a panel still in state 0 all read as not there yet.
            const int state = screen ? static_cast<int>(screen->CurState()) : 0;
            if (state == 0) return false;
            engine::Debug::Log(std::string(logoSeen_ ? "[demo] logo shown" : "[demo] no logo seen") +
                               "; update screen: " + StateName(state));
            return true;
        }
        case Stage::Launch: {
            qv::LaunchManager& launch = qv::LaunchManager::Instance();
            if (!launch.IsGetGroupOk || !launch.currentGroup) return false;
            std::vector<std::string> bases =
                launch.downloader ? launch.downloader->baseUrls() : std::vector<std::string>{};
            const size_t servers = qv::ServerListConfig::Instance().GetServerList().size();
            engine::Debug::Log("[demo] launch: group \"" + launch.currentGroup->name + "\" from " +
                               (bases.empty() ? std::string("?") : bases.front()) + " (folder " +
                               launch.currentGroup->group + ", " + std::to_string(servers) +
                               (servers == 1 ? " server" : " servers") + " listed)");
            return true;
        }
        case Stage::Patch: {
            if (!qv::BundleLoadManager::IsBundleInitOk()) return false;
            char mib[32];
            // Bytes to MiB: 5767168 bytes print as 5.50.
            std::snprintf(mib, sizeof mib, "%.2f", static_cast<double>(patchBytes_) / 1048576.0);
            engine::Debug::Log(patchBundles_ > 0
                                   ? "[demo] patch: " + std::to_string(patchBundles_) + " bundles, " + mib +
                                         " MiB, verified and committed; client " + qv::Client::Version()
                                   : "[demo] patch: nothing to download; client " + qv::Client::Version());
            return true;
        }
        case Stage::Scripts:
            if (!qv::GameManager::initialize) return false;
            engine::Debug::Log("[demo] scripts started (Game.OnInitOK)");
            return true;
        case Stage::LoginPanel:
            return LoginPanelReady();
        case Stage::Verified:
            // Both reports are required, and they arrive through the handlers that
            // WatchVerification added.
            if (!loginVerified_ || !gameVerified_) return false;
            engine::Debug::Log("[demo] login server " + *loginVerified_ + " verified; game server " + *gameVerified_ +
                               " verified");
            return true;
        case Stage::Queue: {
            if (!ready_) return false;
            std::string line = "[demo] queue: ";
            // With wait numbers 2 and 1 the line ends in "2, 1, ready"; without a wait it ends in
            // "none, ready".
            for (int32_t n : queue_) line += std::to_string(n) + ", ";
            engine::Debug::Log(line + (queue_.empty() ? "none, ready" : "ready"));
            return true;
        }
        case Stage::Role: {
            if (!seen_->enteredWithRole) return false;
            const qv::Player& self = qv::Player::Self();
            // The nickname in the role list replaces this one when the list holds the player's id.
            std::string name = self.NickName();
            for (const auto& role : qv::RoleController::Instance()->roleList()) {
                if (role.id() == self.Id()) name = role.nickname();
            }
            engine::Debug::Log("[demo] role " + std::to_string(self.Id()) + " \"" + name +
                               "\" entered; EnterGame.Enter(true)");
            return true;
        }
        case Stage::Done:
            return false;
    }
    return false;
}

// The panel is ready once the SDK login has answered and a server is chosen; then enter is
// pressed, as a player would.
bool DemoDriver::LoginPanelReady() {
    auto panels = engine::GameObject::FindObjectsOfType<qv::UI_Login_Panel_Update>();
    qv::UI_Login_Panel_Update* panel = panels.empty() ? nullptr : panels.front();
    // Each condition is something enter needs: a live panel, the SDK's answer, a chosen server (id
    // 0 means none) and a panel that is past its SDK login state. Until all hold, the stage is
    // tried again next frame.
    if (!panel || !panel->isActiveAndEnabled() || !qv::SDKManager::loginSDKCBInfo || panel->selectServerId() == 0 ||
        panel->loginState() == qv::UI_Login_Panel_Update::LoginState::SDKLOGIN) {
        return false;
    }
    const qv::UI_Login_Panel_Update::Server* chosen = panel->FindServer(panel->selectServerId());
    // An id without an entry in the panel's list also waits.
    if (!chosen) return false;
    // Only the user id of the SDK's answer is shown; its session stays out of the log.
    const auto answer = nlohmann::json::parse(*qv::SDKManager::loginSDKCBInfo, nullptr, false);
    // The parse is told not to throw, so text that is not JSON gives a value that is no object,
    // and the user stays "?".
    std::string user = "?";
    if (answer.is_object() && answer.contains("id") && answer["id"].is_string()) user = answer["id"].get<std::string>();
    std::string line = "[demo] login panel: server " + std::to_string(chosen->id) + " \"" + chosen->name + "\"";
    line += chosen->id == panel->recommendServerId()
                ? " recommended"
                : " (recommended " + std::to_string(panel->recommendServerId()) + ")";
    engine::Debug::Log(line + "; SDK login " + user);
    // The handlers have to be in place before the button is pressed, or a quick answer could be
    // missed.
    WatchVerification();
    engine::Debug::Log("[demo] presses enter on the login panel");
    enterPressed_ = true;
    panel->OnServerLoginButtonClick();
    return true;
}

void DemoDriver::WatchVerification() {
    qv::LoginManager* manager = qv::LoginManager::Instance();
    // Adds handlers once per manager. A different manager object gets its own.
    if (!manager || verifyWatched_.get() == manager) return;
    verifyWatched_ = manager;
    // The handlers are not removed when the driver is destroyed, so they hold a Ref and test it on
    // every call instead of using this.
    engine::Ref<DemoDriver> self(this);
    // Both servers are read from the same client link, so the address has to be taken at the
    // moment of each report; later the link may point to the other server.
    auto linkAddress = [] {
        qv::TcpClient* client = qv::Net::Instance().client();
        return client ? client->host() + ":" + std::to_string(client->port()) : std::string("?");
    };
    manager->LoginVerifiedHandler.Add([self, linkAddress](bool ok) {
        if (!self) return;
        // The first success is kept, so a later login on the same road does not change the
        // address.
        if (ok && !self->loginVerified_) self->loginVerified_ = linkAddress();
        if (!ok) engine::Debug::LogWarning("[demo] the login server refused the login");
    });
    manager->GameVerifiedHandler.Add([self, linkAddress](bool ok) {
        if (!self) return;
        if (ok && !self->gameVerified_) self->gameVerified_ = linkAddress();
        if (!ok) engine::Debug::LogWarning("[demo] the game server refused the token");
    });
}

void DemoDriver::WatchQueue() {
    qv::LoginManager* manager = qv::LoginManager::Instance();
    qv::ProcessGameEnter* enter = manager ? manager->gameEnter() : nullptr;
    if (!enter) return;
    using State = qv::ProcessGameEnter::EnterState;
    // Drops repeats in a row only: 2, 2, 1 is stored as 2, 1.
    if (enter->state() == State::QUEUE && (queue_.empty() || queue_.back() != enter->waitNum()))
        queue_.push_back(enter->waitNum());
    if (enter->state() == State::READY) ready_ = true;
}

void DemoDriver::TapTheTown() {
    qv::GameTownSceneControl* town = qv::GameTownSceneControl::GetInst();
    if (!town || townTaps_ >= 2 || !town->isActiveAndEnabled()) return;
    const bool ready = town->OwnMover() && town->CanClick && !town->WatchingCameraAnim() && !town->CameraAnimLock();
    // Thirty ready calls in a row are needed; one that is not ready, such as during a camera
    // animation, starts the count again. Each tap resets it too.
    townReadyFrames_ = ready ? townReadyFrames_ + 1 : 0;
    if (townReadyFrames_ < 30) return;
    engine::Camera* camera = town->TapHelper().TapCamera();
    if (!camera) {
        engine::Debug::LogWarning("[demo] the town has no camera to tap through");
        // Uses up both taps, so the warning is not repeated every frame.
        townTaps_ = 2;
        return;
    }
    glm::vec3 target(3, 0, 8);  // open ground
    std::string what = "the town's ground";
    if (townTaps_ == 0) {
        town->GetSceneObjPos(qv::SceneObjEnum::PF_Arena, target);
        // Aims 1.5 units above the arena's position.
        target.y += 1.5f;
        what = "the town's arena";
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(target);
    // Counted before the depth test, so a target behind the camera loses its turn and the next one
    // is tried.
    ++townTaps_;
    townReadyFrames_ = 0;
    if (screen.z <= 0) {
        engine::Debug::LogWarning("[demo] " + what + " is behind the town camera");
        return;
    }
    engine::Debug::Log("[demo] taps " + what);
    touchDown_ = glm::vec2(screen.x, screen.y);
    engine::Input::BeginTouch(0, *touchDown_);
}

void DemoDriver::LogScreenStates() {
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
    qv::UI_ResUpdate_Panel_Update* screen = module ? module->updatePanel() : nullptr;
    if (!screen) return;
    const int state = static_cast<int>(screen->CurState());
    // lastState_ starts at -1, which no state has, so the first state seen is logged as well.
    if (state != lastState_) {
        std::string text;
        if (screen->Text_LoadingDescribe) text = screen->Text_LoadingDescribe->text();
        engine::Debug::Log(std::string("[demo] update screen: ") + StateName(state) + " \"" + text + "\"");
        lastState_ = state;
    }
    if (screen->CurState() == qv::UIResUpdateStateEnum::ResUpdating) {
        // The download's size and speed texts, as the screen shows them (once a second).
        if (module->lastUIText != lastDownloadText_) {
            lastDownloadText_ = module->lastUIText;
            engine::Debug::Log("[demo] download: " + lastDownloadText_);
        }
        // An empty list does not overwrite the totals, so the last ones seen during the download
        // remain for the Patch line.
        if (!module->NeedUpdateABFileList().empty()) {
            patchBundles_ = module->NeedUpdateABFileList().size();
            patchBytes_ = module->NeedDownLoadAllSize();
        }
    }
}

void DemoDriver::AnswerWhatAsks() {
    if (auto* window = qv::PrivacyResMgr::m_UI_Panel_Ctrl().get()) {
        // The dialog lies over the privacy text, so its button is chosen while the dialog node is
        // visible.
        engine::GameObject* accept =
            Visible(window->m_Node_Dialog.get()) ? window->m_Dialog_Btn_2.get() : window->m_Privacy_Btn_1.get();
        if (Visible(accept)) {
            Tap(accept, "the privacy window's accept button");
            return;
        }
    }
    // One box is answered per call; others wait for the next round after the pause.
    for (auto* box : engine::GameObject::FindObjectsOfType<qv::UI_MessageBox_Update>()) {
        engine::GameObject* ok = box->btn_ok.get();
        if (!Visible(ok)) continue;
        std::string content = box->text_content ? box->text_content->text() : "";
        Tap(ok, "OK of the box \"" + content + "\"");
        return;
    }
}

void DemoDriver::Tap(engine::GameObject* button, const std::string& what) {
    auto* rect = dynamic_cast<engine::RectTransform*>(button->transform());
    if (!rect) return;
    auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are opposite, so their mean is the middle of the button whatever its pivot:
    // (100, 40) and (300, 100) give (200, 70).
    glm::vec3 mid = (corners[0] + corners[2]) * 0.5f;
    glm::vec2 point = engine::RectTransformUtility::WorldToScreenPoint(qv::PanelManager::UICamera(), mid);
    engine::Debug::Log("[demo] taps " + what);
    engine::Input::BeginTouch(0, point);
    touchDown_ = point;
}

}  // namespace qvdemo

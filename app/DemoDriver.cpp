#include "app/DemoDriver.h"

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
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
#include "platform/PrivacyResMgr.h"
#include "platform/SDKManager.h"
#include "platform/UI_PrivacyRes_Panel_Update.h"
#include "resources/BundleLoadManager.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "ui/PanelManager.h"
#include "ui/UI_MessageBox_Update.h"

namespace qvdemo {
namespace {

const char* StateName(int state) {
    static const char* names[] = {"None",        "ConnectServer", "FirstRunUnzip", "VerifyFiles",  "ResTryUpdate",
                                  "ResUpdating", "ForceUpdate",   "CloseServer",   "LoadResource", "ReviewMode"};
    return state >= 0 && state < 10 ? names[state] : "?";
}

bool Visible(engine::GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace

void DemoDriver::Update() {
    LogStages();
    tours.Update();
    if (!loginStarted_ && !loginServer.empty() && qv::GameManager::initialize) StartLogin();
    // A tap is a touch down on one frame and up on the next; then a pause, so an answer can
    // take effect before the next one is looked for.
    if (touchDown_) {
        engine::Input::EndTouch(0, *touchDown_);
        touchDown_.reset();
        framesSinceTap_ = 0;
        return;
    }
    if (++framesSinceTap_ < 10) return;
    AnswerWhatAsks();
    if (!touchDown_) TapTheTown();
}

void DemoDriver::TapTheTown() {
    qv::GameTownSceneControl* town = qv::GameTownSceneControl::GetInst();
    if (!town || townTaps_ >= 2 || !town->isActiveAndEnabled()) return;
    const bool ready = town->OwnMover() && town->CanClick && !town->WatchingCameraAnim() && !town->CameraAnimLock();
    townReadyFrames_ = ready ? townReadyFrames_ + 1 : 0;
    if (townReadyFrames_ < 30) return;
    engine::Camera* camera = town->TapHelper().TapCamera();
    if (!camera) {
        engine::Debug::LogWarning("[demo] the town has no camera to tap through");
        townTaps_ = 2;
        return;
    }
    glm::vec3 target(3, 0, 8);  // open ground
    std::string what = "the town's ground";
    if (townTaps_ == 0) {
        town->GetSceneObjPos(qv::SceneObjEnum::PF_Arena, target);
        target.y += 1.5f;
        what = "the town's arena";
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(target);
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

void DemoDriver::StartLogin() {
    qv::LoginManager* login = qv::LoginManager::Instance();
    if (!login) return;
    loginStarted_ = true;
    qv::Client::Zone = 1;
    qv::Client::ZoneName = "Demo";
    qv::Client::LoginUrls = {loginServer};
    qv::Client::GameUrls = {gameServer};
    qv::SDKManager::loginSDKCBInfo = R"({"id":"demo-user","token":"demo-session","data":0,"version":"1"})";
    login->Account = "undefined";
    login->Password = *qv::SDKManager::loginSDKCBInfo;
    engine::Debug::Log("[qvclient] logging in through " + loginServer + " and " + gameServer);
    login->Login();
}

void DemoDriver::LogStages() {
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
    if (qv::UI_ResUpdate_Panel_Update* screen = module ? module->updatePanel() : nullptr) {
        const int state = static_cast<int>(screen->CurState());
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
            if (!module->NeedUpdateABFileList().empty()) {
                patchBundles_ = module->NeedUpdateABFileList().size();
                patchBytes_ = module->NeedDownLoadAllSize();
            }
        }
    }
    qv::LaunchManager& launch = qv::LaunchManager::Instance();
    if (!groupLogged_ && launch.IsGetGroupOk && launch.currentGroup) {
        engine::Debug::Log("[demo] launch group chosen: " + launch.currentGroup->name + " (folder " +
                           launch.currentGroup->group + ")");
        groupLogged_ = true;
    }
    if (!bundlesLogged_ && qv::BundleLoadManager::IsBundleInitOk()) {
        engine::Debug::Log("[demo] bundle start-up finished");
        char mib[32];
        std::snprintf(mib, sizeof mib, "%.2f", static_cast<double>(patchBytes_) / 1048576.0);
        engine::Debug::Log(patchBundles_ > 0 ? "[demo] patch: " + std::to_string(patchBundles_) + " bundles, " + mib +
                                                   " MiB, verified and committed; client " + qv::Client::Version()
                                             : "[demo] patch: nothing to download; client " + qv::Client::Version());
        bundlesLogged_ = true;
    }
}

void DemoDriver::AnswerWhatAsks() {
    if (auto* window = qv::PrivacyResMgr::m_UI_Panel_Ctrl().get()) {
        engine::GameObject* accept =
            Visible(window->m_Node_Dialog.get()) ? window->m_Dialog_Btn_2.get() : window->m_Privacy_Btn_1.get();
        if (Visible(accept)) {
            Tap(accept, "the privacy window's accept button");
            return;
        }
    }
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
    glm::vec3 mid = (corners[0] + corners[2]) * 0.5f;
    glm::vec2 point = engine::RectTransformUtility::WorldToScreenPoint(qv::PanelManager::UICamera(), mid);
    engine::Debug::Log("[demo] taps " + what);
    engine::Input::BeginTouch(0, point);
    touchDown_ = point;
}

}  // namespace qvdemo

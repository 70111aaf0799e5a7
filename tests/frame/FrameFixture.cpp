/*
 * Gives the frame tests one process-wide journal and puts recorders in place of the higher
 * subsystems. SetUp empties the journal, RegisterNeighbours fills the registry of managers and
 * modules and wires the frame links, and StartFrame then creates the object and runs the start-up,
 * so it has to come last. Links that answer a question capture the fixture and read its flags when
 * they are called, so a test can change an answer between two frames.
 */
#include "tests/frame/FrameFixture.h"

#include <memory>

#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameRegistry.h"

namespace qvtest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Note(const std::string& entry) { Journal().push_back(entry); }

std::vector<std::string> JournalWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : Journal()) {
        // Searching backwards from position 0 can match only at the start of the entry. The prefix
        // has no end mark: "PoolModule:U1" also finds "PoolModule:U12".
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

void FrameTest::SetUp() {
    EngineTest::SetUp();
    // The journal and the failing file are static and outlive a test, so entries left by the
    // previous one are dropped here.
    Journal().clear();
    FakeScriptHost::FailingFile().clear();
}

namespace {

template <int N>
void RegisterStandIn(const char* name) {
    // The name is stored per N, not per object, so two registrations sharing an N would both carry
    // the later name.
    StandInManager<N>::Name() = name;
    qv::FrameRegistry::RegisterManager<StandInManager<N>>(name);
}

}  // namespace

void FrameTest::RegisterNeighbours() {
    using qv::ManagerName;
    RegisterStandIn<1>(ManagerName::LoginManager);
    RegisterStandIn<2>(ManagerName::SceneScheduler);
    RegisterStandIn<3>(ManagerName::BundleManager);
    RegisterStandIn<4>(ManagerName::Panel);
    RegisterStandIn<5>(ManagerName::Resource);
    RegisterStandIn<6>(ManagerName::UserInput);
    RegisterStandIn<7>(ManagerName::AudioMgr);
    RegisterStandIn<8>(ManagerName::PushMgr);
    RegisterStandIn<9>(ManagerName::DownloadManager);
    qv::FrameRegistry::RegisterManager<FakeScriptHost>(ManagerName::Lua);
    for (const char* module : {"PoolModule", "MessageManager", "RoleController", "CameraModule", "TimelineModule"}) {
        std::string name = module;
        qv::FrameRegistry::RegisterGameModule(name, [name] { return std::make_shared<RecordingModule>(name); });
    }

    qv::FrameLinks& links = qv::FrameLinks::Get();
    links.loadResources = [this](std::function<void()> done) {
        Note("res:LoadResource");
        // With the resources loaded, the callback runs inside the call; otherwise it is kept for
        // the test to run by hand, and a newer request replaces it.
        if (resourcesLoaded)
            done();
        else
            pendingResourceCallback = std::move(done);
    };
    links.resourcesLoaded = [this] { return resourcesLoaded; };
    links.isLoadingBundle = [this] { return bundleLoading; };
    links.resetBundles = [] { Note("res:AssetBundleModuleReset"); };
    links.resetResourceRequests = [] { Note("res:Reset"); };
    links.ensureWaitingPanel = [] { Note("ui:WaitingPanel"); };
    links.setWaitingPanelForceSilent = [](bool on) { Note(std::string("ui:ForceSilent ") + (on ? "on" : "off")); };
    links.closeFadePanel = [] { Note("ui:CloseFade"); };
    links.clearPanels = [] { Note("ui:ClearPanels"); };
    links.clearMessageBoxes = [] { Note("ui:ClearMessageBoxes"); };
    links.isReviewMode = [this] { return reviewMode; };
    links.isInGame = [this] { return inGame; };
    links.logout = [] { Note("login:Logout"); };
    links.jumpToCheckUpdate = [] { Note("login:JumpToCheckUpdate"); };
    links.sdkLogoutSucceeded = [this] { return sdkLogout; };
    // Clearing both flags makes a request count once; left set, it would be answered again in the
    // next frame.
    links.sdkInitialize = [this] {
        Note("sdk:Initialize");
        sdkLogout = false;
        sdkSwitch = false;
    };
    links.sdkSwitchedAccount = [this] { return sdkSwitch; };
    links.clearSdkSwitchedAccount = [this] {
        Note("sdk:ClearSwitch");
        sdkSwitch = false;
    };
    links.keepResolution = [] { Note("device:KeepResolution"); };
    links.resetCameraModule = [](qv::GameModule&) { Note("camera:ResetModule"); };
    links.releaseScreenSwitch = [] { Note("camera:ReleaseAll"); };
    links.markFirstEnterHome = [] { Note("scenes:isFirstEnterHome"); };
    links.clearLocalisedTexts = [] { Note("lang:Clear"); };
    links.initBadWordFilter = [] { Note("words:Initialize"); };
}

qv::GameManager* FrameTest::StartFrame() {
    // The object comes first because managers are attached to it as components.
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    return qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
}

}  // namespace qvtest

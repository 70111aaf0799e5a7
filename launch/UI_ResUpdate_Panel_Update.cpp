/*
 * Runs the launch screen: it connects to the server, starts the download and opens the login, with
 * texts, a progress bar and a slide show meanwhile. StartConnectServer runs the chain from the
 * connection through consent and permissions to download and login; StartReDownload enters it at
 * the download. m_CurState ties the parts together: SetText picks its fields by it, and LateUpdate
 * lets the bundle loader drive the bar while it is ResUpdating, so a state is set before its
 * texts. The slide show works with positions in m_LoadingSprites, so that list and
 * m_LoadingImgOrder must change together.
 */
#include "launch/UI_ResUpdate_Panel_Update.h"

#include <charconv>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DebugConfig.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/StringFormat.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/LuaBehaviour.h"
#include "frame/Main.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/ResourcesLinks.h"
#include "ui/PanelManager.h"
#include "ui/UI_Logo_Panel.h"

namespace qv {
namespace {

// A reference that is unset or whose object is gone is skipped, so a layout may leave out parts of
// the screen.
void SetObjectActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.get()) go->SetActive(active);
}
// Switches the whole object that carries the component, along with its children, not the component
// alone.
template <class T>
void SetOwnerActive(const engine::Ref<T>& component, bool active) {
    if (T* c = component.get()) c->gameObject()->SetActive(active);
}
template <class T>
void WriteText(const engine::Ref<T>& text, const std::string& value) {
    if (T* t = text.get()) t->SetText(value);
}

// Links the screen opens go to a browser; anything but a web address stays closed.
bool IsWebLink(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A missing key or a value that is no array gives an empty list. Each entry keeps its slot, since
// the jump buttons, their texts and their links are matched by index.
template <class T>
std::vector<engine::Ref<T>> ReadRefs(const nlohmann::json& in, const char* key, engine::SerializeReader& reader) {
    std::vector<engine::Ref<T>> refs;
    auto it = in.find(key);
    if (it == in.end() || !it->is_array()) return refs;
    for (const auto& value : *it) refs.emplace_back(reader.ReadRef<T>(value));
    return refs;
}
template <class T>
nlohmann::json WriteRefs(const std::vector<engine::Ref<T>>& refs, engine::SerializeWriter& writer) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& ref : refs) out.push_back(writer.WriteRef(ref.get()));
    return out;
}

}  // namespace

// The keys must stay equal to those Deserialize looks up; a key renamed on one side alone loses
// the stored value.
void UI_ResUpdate_Panel_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_RootObjs"] = WriteRefs(m_RootObjs, w);
    out["m_BlackBG"] = w.WriteRef(m_BlackBG.get());
    out["Text_LoadingDescribe"] = w.WriteRef(Text_LoadingDescribe.get());
    out["Text_LoadingSpeed"] = w.WriteRef(Text_LoadingSpeed.get());
    out["Slider_ProcessBar"] = w.WriteRef(Slider_ProcessBar.get());
    out["m_ObjProcessBar"] = w.WriteRef(m_ObjProcessBar.get());
    out["m_ObjProcessBarBase"] = w.WriteRef(m_ObjProcessBarBase.get());
    out["m_ObjResetCache"] = w.WriteRef(m_ObjResetCache.get());
    out["m_ObjNodeLoadingRoot"] = w.WriteRef(m_ObjNodeLoadingRoot.get());
    out["Text_LoadingFileName"] = w.WriteRef(Text_LoadingFileName.get());
    out["Button_ResetCache"] = w.WriteRef(Button_ResetCache.get());
    out["Text_ResetCache"] = w.WriteRef(Text_ResetCache.get());
    out["Node_LoadingImg"] = w.WriteRef(Node_LoadingImg.get());
    out["Image_Loading"] = w.WriteRef(Image_Loading.get());
    out["Button_LoadingImg"] = w.WriteRef(Button_LoadingImg.get());
    out["Button_Jump"] = WriteRefs(Button_Jump, w);
    out["Text_Jump"] = WriteRefs(Text_Jump, w);
    out["m_JumpUrls"] = m_JumpUrls;
    out["m_ShowNextLoadingImgTime"] = m_ShowNextLoadingImgTime;
    out["m_IsShowReviewMode"] = m_IsShowReviewMode;
}

void UI_ResUpdate_Panel_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_RootObjs = ReadRefs<engine::GameObject>(in, "m_RootObjs", r);
    m_BlackBG = r.ReadRef<engine::GameObject>(in, "m_BlackBG");
    Text_LoadingDescribe = r.ReadRef<engine::Text>(in, "Text_LoadingDescribe");
    Text_LoadingSpeed = r.ReadRef<engine::Text>(in, "Text_LoadingSpeed");
    Slider_ProcessBar = r.ReadRef<engine::Slider>(in, "Slider_ProcessBar");
    m_ObjProcessBar = r.ReadRef<engine::GameObject>(in, "m_ObjProcessBar");
    m_ObjProcessBarBase = r.ReadRef<engine::GameObject>(in, "m_ObjProcessBarBase");
    m_ObjResetCache = r.ReadRef<engine::GameObject>(in, "m_ObjResetCache");
    m_ObjNodeLoadingRoot = r.ReadRef<engine::GameObject>(in, "m_ObjNodeLoadingRoot");
    Text_LoadingFileName = r.ReadRef<engine::Text>(in, "Text_LoadingFileName");
    Button_ResetCache = r.ReadRef<engine::Button>(in, "Button_ResetCache");
    Text_ResetCache = r.ReadRef<engine::Text>(in, "Text_ResetCache");
    Node_LoadingImg = r.ReadRef<engine::GameObject>(in, "Node_LoadingImg");
    Image_Loading = r.ReadRef<engine::Image>(in, "Image_Loading");
    Button_LoadingImg = r.ReadRef<engine::Button>(in, "Button_LoadingImg");
    Button_Jump = ReadRefs<engine::Button>(in, "Button_Jump", r);
    Text_Jump = ReadRefs<engine::Text>(in, "Text_Jump", r);
    // Emptied first, so a second read does not append to the first. Entries that are no strings
    // are left out, and the links are used only when exactly two remain.
    m_JumpUrls.clear();
    if (auto it = in.find("m_JumpUrls"); it != in.end() && it->is_array()) {
        for (const auto& url : *it)
            if (url.is_string()) m_JumpUrls.push_back(url.get<std::string>());
    }
    // A missing value or one of another type leaves the field as it was; the same holds for the
    // flag below.
    if (auto it = in.find("m_ShowNextLoadingImgTime"); it != in.end() && it->is_number())
        m_ShowNextLoadingImgTime = it->get<float>();
    if (auto it = in.find("m_IsShowReviewMode"); it != in.end() && it->is_boolean())
        m_IsShowReviewMode = it->get<bool>();
}

// Sorts the pictures by the number in their names and returns positions, not names. For "load_3",
// "load_0", "load_1", "load_2" the first picture is 1 and the order is 2, 0, 3: number 1 is put in
// front, and higher numbers keep the order in which they were given.
UI_ResUpdate_Panel_Update::LoadingImageOrder UI_ResUpdate_Panel_Update::OrderLoadingImages(
    const std::vector<std::string>& names) {
    LoadingImageOrder result;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const size_t underscore = name.find('_');
        // The text after the first underscore counts, or the whole name if there is none: "load_2"
        // gives "2", while "a_b_2" gives "b_2" and is left out.
        const std::string digits = underscore == std::string::npos ? name : name.substr(underscore + 1);
        int number = 0;
        const char* begin = digits.data();
        const char* end = begin + digits.size();
        // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over and
        // "+2" reads as 2.
        if (!digits.empty() && *begin == '+') ++begin;
        auto [ptr, ec] = std::from_chars(begin, end, number);
        // The whole text must be a number that fits an int: "2b", an empty text and an overflowing
        // number all drop the picture from the show.
        if (digits.empty() || ec != std::errc() || ptr != end) continue;
        const int index = static_cast<int>(i);
        // Zero and negative numbers mark the opening picture, which stays out of the rotation;
        // with several of them the last one counts.
        if (number < 1)
            result.first = index;
        else if (number == 1)
            result.order.insert(result.order.begin(), index);
        else
            result.order.push_back(index);
    }
    return result;
}

// Hides the roots and the slide show until ConnectServerRoutine has the connection and shows what
// the variant needs. Review mode is the exception: its layout is up from the start, provided the
// black background is used.
void UI_ResUpdate_Panel_Update::Awake() {
    WriteText(Text_ResetCache, ResourcesLinks::GetText(TextClearCache));
    SetObjectActive(Node_LoadingImg, false);
    SetRootObjsActive(false);
    if (ResourceUpdateModule::GetIOSSPMode()) UseBlackBG = true;
    if (UseBlackBG) {
        SetObjectActive(m_BlackBG, true);
        if (m_IsShowReviewMode) {
            HideLoadingTexts();
            ShowReviewModeLayout();
            m_CurState = UIResUpdateStateEnum::ReviewMode;
        }
    }
}

// All buttons share one click handler, which tells them apart by their object. The jump buttons
// start hidden and wait for SetShowJumpButton.
void UI_ResUpdate_Panel_Update::Start() {
    auto* behaviour = gameObject()->GetComponent<LuaBehaviour>();
    if (!behaviour) behaviour = gameObject()->AddComponent<LuaBehaviour>();
    auto click = [this](engine::GameObject* go) { OnButtonClick(go); };
    if (auto* b = Button_LoadingImg.get()) behaviour->AddClick(b->gameObject(), click);
    if (auto* b = Button_ResetCache.get()) behaviour->AddClick(b->gameObject(), click);
    for (const auto& jump : Button_Jump) {
        if (auto* b = jump.get()) {
            behaviour->AddClick(b->gameObject(), click);
            b->gameObject()->SetActive(false);
        }
    }
    LoadLoadingImages();
}

// Turns the slides by time and feeds the bar during the download.
void UI_ResUpdate_Panel_Update::LateUpdate() {
    const float now = engine::Time::realtimeSinceStartup();
    // An interval of 0 or less turns the timer off. With 5 seconds and a picture shown at 12.0,
    // the next one comes in the first frame after 17.0.
    if (m_IsPlayLoadingImg && m_ShowNextLoadingImgTime > 0 && now - m_LastShowImgTime > m_ShowNextLoadingImgTime)
        ShowNextLoadingImage();
    // Limited to this state so that the loader's progress does not overwrite the value the
    // connection's tween gives the bar.
    if (m_CurState == UIResUpdateStateEnum::ResUpdating) SetProcessBar(BundleLoadManager::LoadedProcess());
}

// Gives the sprites back and ends the animations.
void UI_ResUpdate_Panel_Update::OnDestroy() {
    m_FirstLoadingImgIndex = -1;
    if (!m_LoadingSprites.empty()) {
        // The order goes before the sprites because it holds positions in their list and would
        // point at nothing afterwards.
        m_LoadingImgOrder.clear();
        for (const auto& sprite : m_LoadingSprites) engine::Resources::UnloadAsset(sprite);
        m_LoadingSprites.clear();
        m_LoadingImgCursor = 0;
    }
    // Ends the bar animations of ConnectStepRoutine, which were given this screen as their target.
    engine::Tweens::Kill(this);
}

// One name is collected for each sprite in the same sequence, so the positions OrderLoadingImages
// returns fit m_LoadingSprites directly.
void UI_ResUpdate_Panel_Update::LoadLoadingImages() {
    m_LoadingSprites = engine::Resources::LoadAll<engine::Sprite>(LoadingImgFolder);
    std::vector<std::string> names;
    for (const auto& sprite : m_LoadingSprites) names.push_back(sprite->name());
    LoadingImageOrder order = OrderLoadingImages(names);
    m_FirstLoadingImgIndex = order.first;
    m_LoadingImgOrder = std::move(order.order);
}

// Shows the picture under the cursor and then moves the cursor on: the order 2, 0, 3 plays 2, 0, 3
// and starts again at 2. Called by the timer and by a tap; both are ignored while the show is
// paused.
void UI_ResUpdate_Panel_Update::ShowNextLoadingImage() {
    if (m_LoadingImgOrder.empty() || !m_IsPlayLoadingImg) return;
    if (engine::Image* image = Image_Loading.get()) {
        image->SetColor(engine::Color(1, 1, 1, 1));
        image->SetSprite(m_LoadingSprites[m_LoadingImgOrder[m_LoadingImgCursor]]);
    }
    if (++m_LoadingImgCursor >= static_cast<int>(m_LoadingImgOrder.size())) m_LoadingImgCursor = 0;
    // Restarting the interval gives a picture brought up by a tap its full time too.
    m_LastShowImgTime = engine::Time::realtimeSinceStartup();
}

// Leaves the cursor and the timer alone, so the rotation later goes on where it was.
void UI_ResUpdate_Panel_Update::ShowFirstLoadingImage() {
    // Without an image numbered below 1 the image keeps what it shows.
    if (m_FirstLoadingImgIndex < 0 || m_FirstLoadingImgIndex >= static_cast<int>(m_LoadingSprites.size())) return;
    if (engine::Image* image = Image_Loading.get()) {
        image->SetColor(engine::Color(1, 1, 1, 1));
        image->SetSprite(m_LoadingSprites[m_FirstLoadingImgIndex]);
    }
}

// With keepTimer the time spent in a pause counts: after 10 seconds of pause and an interval of 5,
// the picture changes at the next LateUpdate. Without it the full interval starts anew.
void UI_ResUpdate_Panel_Update::StartPlayLoadingImage(bool keepTimer) {
    m_IsPlayLoadingImg = true;
    if (!keepTimer) m_LastShowImgTime = engine::Time::realtimeSinceStartup();
}

// An empty link keeps the one already held, and links are replaced only when there are exactly two
// slots. A jump type of 0 makes SetShowJumpButton do nothing, so this has to run before it to have
// an effect there.
void UI_ResUpdate_Panel_Update::SetLoadingImageState(int jumpType, const std::string& url1, const std::string& url2,
                                                     int seconds) {
    m_JumpButtonType = jumpType;
    m_ShowNextLoadingImgTime = static_cast<float>(seconds);
    if (m_JumpUrls.size() == 2) {
        if (!url1.empty()) m_JumpUrls[0] = url1;
        if (!url2.empty()) m_JumpUrls[1] = url2;
    }
}

// Type 0 ignores a request to hide as well as one to show; the buttons then stay as Start left
// them, hidden.
void UI_ResUpdate_Panel_Update::SetShowJumpButton(bool show) {
    if (m_JumpButtonType == 0) return;
    for (const auto& jump : Button_Jump) SetOwnerActive(jump, show);
}

// Stops at the shortest of the three lists, so a missing text or id leaves the remaining buttons
// without a new label instead of reading past an end.
void UI_ResUpdate_Panel_Update::SetJumpTexts() {
    for (size_t i = 0; i < Button_Jump.size() && i < Text_Jump.size() && i < m_JumpTextIds.size(); ++i)
        WriteText(Text_Jump[i], ResourcesLinks::GetText(m_JumpTextIds[i]));
}

// Finds the button by comparing objects: cache reset first, then the picture, then the two jump
// buttons.
void UI_ResUpdate_Panel_Update::OnButtonClick(engine::GameObject* object) {
    if (!object) return;
    if (Button_ResetCache && object == Button_ResetCache->gameObject()) {
        if (ResourceUpdateModule* module = ResourceUpdateModule::GetInst()) module->DeleteLocalCacheDialog(false);
        return;
    }
    if (Button_LoadingImg && object == Button_LoadingImg->gameObject()) {
        ShowNextLoadingImage();
        return;
    }
    // Button and link belong together by index, so unless both lists have exactly two entries no
    // jump is made.
    if (Button_Jump.size() != 2 || m_JumpUrls.size() != 2) return;
    for (size_t i = 0; i < 2; ++i) {
        if (!Button_Jump[i] || object != Button_Jump[i]->gameObject()) continue;
        const std::string& url = m_JumpUrls[i];
        if (url.empty()) return;
        if (!IsWebLink(url)) {
            engine::Debug::LogWarning("[UI_ResUpdate_Panel_Update]link is not a web address, not opened: " + url);
            return;
        }
        engine::Application::OpenURL(url);
        return;
    }
}

// The common starting point of the states: callers hide everything here and then switch on what
// they need, so nothing of the previous state stays visible.
void UI_ResUpdate_Panel_Update::HideLoadingTexts() {
    SetOwnerActive(Text_LoadingDescribe, false);
    SetOwnerActive(Text_LoadingSpeed, false);
    SetOwnerActive(Text_LoadingFileName, false);
    SetObjectActive(m_ObjProcessBar, false);
}

void UI_ResUpdate_Panel_Update::SetRootObjsActive(bool active) {
    for (const auto& root : m_RootObjs) SetObjectActive(root, active);
}

// Shows the connecting text without the bar's base or the cache reset button. Callers run
// HideLoadingTexts before it and set m_CurState after it, so the text is still written by the
// rules of the state being left.
void UI_ResUpdate_Panel_Update::ShowReviewModeLayout() {
    SetRootObjsActive(true);
    SetText(ResourcesLinks::GetText(TextConnecting), "", "");
    SetOwnerActive(Text_LoadingDescribe, true);
    SetObjectActive(m_ObjResetCache, false);
    SetObjectActive(m_ObjProcessBarBase, false);
}

// Decides which fields a state shows. VerifyFiles, for instance, gets the description, the file
// name and the bar; ResUpdating gets the speed instead of the file name; ForceUpdate gets none of
// them.
void UI_ResUpdate_Panel_Update::ChangeState(UIResUpdateStateEnum state) {
    HideLoadingTexts();
    using S = UIResUpdateStateEnum;
    const bool describe = state != S::None && state != S::ForceUpdate && state != S::CloseServer;
    const bool detail = state == S::FirstRunUnzip || state == S::VerifyFiles;
    const bool bar = state == S::ConnectServer || state == S::FirstRunUnzip || state == S::VerifyFiles ||
                     state == S::ResTryUpdate || state == S::ResUpdating;
    if (state == S::ReviewMode) {
        ShowReviewModeLayout();
    } else {
        SetOwnerActive(Text_LoadingDescribe, describe);
        SetOwnerActive(Text_LoadingFileName, detail);
        SetObjectActive(m_ObjProcessBar, bar);
        SetOwnerActive(Text_LoadingSpeed, state == S::ResUpdating);
    }
    m_CurState = state;
}

// Sends the detail to the field the state shows: the speed while ResUpdating, the file name in the
// default case, nowhere while connecting. ForceUpdate drops the texts altogether.
void UI_ResUpdate_Panel_Update::SetText(const std::string& describe, const std::string& detail, const std::string&) {
    switch (m_CurState) {
        case UIResUpdateStateEnum::ForceUpdate:
            return;
        case UIResUpdateStateEnum::ConnectServer:
            WriteText(Text_LoadingDescribe, describe);
            return;
        case UIResUpdateStateEnum::ResUpdating:
            WriteText(Text_LoadingDescribe, describe);
            WriteText(Text_LoadingSpeed, detail);
            return;
        default:
            WriteText(Text_LoadingDescribe, describe);
            WriteText(Text_LoadingFileName, detail);
            return;
    }
}

void UI_ResUpdate_Panel_Update::SetProcessBarShow(bool show, bool) { SetObjectActive(m_ObjProcessBar, show); }

void UI_ResUpdate_Panel_Update::SetProcessBar(float value) {
    if (engine::Slider* slider = Slider_ProcessBar.get()) slider->SetValue(value);
}

void UI_ResUpdate_Panel_Update::CloseUI() { PanelManager::ClosePanelUI(gameObject(), true); }

// A retry may come while an earlier chain still runs. The tweens are ended separately because they
// are not coroutines, and an old one would go on moving the bar.
void UI_ResUpdate_Panel_Update::StartConnectServer() {
    StopAllCoroutines();
    engine::Tweens::Kill(this);
    StartCoroutine(ConnectServerRoutine());
}

// Repeats only the download and the login; the connection, consent and permission steps are not
// run again.
void UI_ResUpdate_Panel_Update::StartReDownload() {
    StopAllCoroutines();
    StartCoroutine(DownloadAndLoginRoutine());
}

// Connects while the bar fills, and ends only when both the connection and the first animation are
// done, so the step lasts about a second even on a fast answer.
engine::Task UI_ResUpdate_Panel_Update::ConnectStepRoutine() {
    HideLoadingTexts();
    SetOwnerActive(Text_LoadingDescribe, true);
    SetObjectActive(m_ObjProcessBar, true);
    // Set before SetText, which would otherwise choose the field by the previous state.
    m_CurState = UIResUpdateStateEnum::ConnectServer;
    SetText(ResourcesLinks::GetText(TextConnecting), "", "");
    SetProcessBar(0);
    // Cleared before the animation starts: a true left by an earlier run would end the wait below
    // at once.
    isProcessDown_ = false;
    // The animation's callbacks hold this reference and check it at each call, as the screen may
    // be closed before they run.
    engine::Ref<UI_ResUpdate_Panel_Update> self(this);
    auto bar = [self](float v) {
        if (UI_ResUpdate_Panel_Update* panel = self.get()) panel->SetProcessBar(v);
    };
    // Fills the bar to 0.9 in one second; if the connection takes longer, the bar rests there
    // until the answer comes.
    engine::Tweens::Value(0.0f, 0.9f, 1.0f, bar)->SetEase(engine::Ease::Linear).SetTarget(this).OnComplete([self] {
        if (UI_ResUpdate_Panel_Update* panel = self.get()) panel->isProcessDown_ = true;
    });
    engine::Task connect = LaunchManager::Instance().Connect();
    co_await connect;
    engine::WaitUntil stepDone([this] { return isProcessDown_; });
    co_await stepDone;
    // The last tenth is not waited for; the next steps start while it still runs.
    engine::Tweens::Value(0.9f, 1.0f, 0.1f, bar)->SetTarget(this);
}

// The screen for a variant whose name contains "ios_sp": the package's own picture fills the
// screen if there is one, otherwise the picture nodes are hidden.
void UI_ResUpdate_Panel_Update::ApplyReviewVariant() {
    engine::Debug::Log(StringFormat::FormatArgs("IsIOSSPMode:{0},UseBlackBG:{1},m_IsShowReviewMode:{2}",
                                                ResourceUpdateModule::GetIOSSPMode() ? "True" : "False",
                                                UseBlackBG ? "True" : "False", m_IsShowReviewMode ? "True" : "False"));
    ResourceUpdateModule::SetIOSSPMode(true);
    engine::Image* image = Image_Loading.get();
    if (image && PackageCustomSystem::PackageCustomCfgMgr::GetInst().SetReviewSetupLoadingImage(image)) {
        image->preserveAspect = false;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(image->transform())) {
            // Zero inset and size from two edges, then anchors from corner to corner, stretch the
            // picture over its parent. The anchors come last because placing by an edge sets
            // anchors of its own.
            rect->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, 0, 0);
            rect->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Top, 0, 0);
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
        }
        SetObjectActive(m_ObjNodeLoadingRoot, true);
        SetObjectActive(Node_LoadingImg, true);
        // Closed only once the picture is in place to take over from the logo.
        if (UI_Logo_Panel* logo = UI_Logo_Panel::GetInst()) logo->CloseUI();
    } else {
        engine::Debug::Log("未设置过审loading图,ChannelConfigInfo == null");
        SetObjectActive(m_ObjNodeLoadingRoot, false);
        SetObjectActive(Node_LoadingImg, false);
    }
    if (UseBlackBG) SetObjectActive(m_BlackBG, true);
    if (m_IsShowReviewMode) {
        if (UI_Logo_Panel* logo = UI_Logo_Panel::GetInst()) logo->ShowBlackBG();
        HideLoadingTexts();
        ShowReviewModeLayout();
        m_CurState = UIResUpdateStateEnum::ReviewMode;
    }
}

// The order matters: the consent and the permissions are settled before the first download starts.
// When the server group was not obtained the chain ends here, and it takes a new
// StartConnectServer to go on.
engine::Task UI_ResUpdate_Panel_Update::ConnectServerRoutine() {
    engine::Task step = ConnectStepRoutine();
    co_await step;
    if (!LaunchManager::Instance().IsGetGroupOk) co_return;

    // Without a configured type the text is empty, which takes the normal path.
    const std::string variant = DebugConfig::Instance().GetConfigType().value_or("");
    engine::Debug::LogWarning("variantStr:" + variant);
    if (variant.find("ios_sp") != std::string::npos) {
        ApplyReviewVariant();
    } else {
        if (UI_Logo_Panel* logo = UI_Logo_Panel::GetInst()) logo->CloseUI();
        SetRootObjsActive(true);
        if (UseBlackBG) SetObjectActive(m_BlackBG, false);
    }

    FrameLinks& links = FrameLinks::Get();
    // The links are optional: with no check for the consent panel nothing is waited for, and a
    // missing link for the answer counts as answered.
    if (links.checkShowPrivacy && links.checkShowPrivacy()) {
        engine::WaitUntil consent([] {
            auto& has = FrameLinks::Get().hasShowPrivacy;
            return !has || has();
        });
        co_await consent;
    }
    if (links.requestPermissions) {
        engine::Task permissions = links.requestPermissions();
        co_await permissions;
    }

    SetJumpTexts();
    if (ResourceUpdateModule* module = ResourceUpdateModule::GetInst()) {
        // The jump buttons are offered to the mini client alone, and even there they stay hidden
        // while the jump type is 0.
        if (module->IsMiniClient()) SetShowJumpButton(true);
        if (module->ClientVersionType() == ClientVersionNewType::DPathNew) module->LoadDPathABManifestFile();
        module->ReadFileListJsonVerify();
    }

    engine::Task rest = DownloadAndLoginRoutine();
    co_await rest;
}

// Shared by the first start and by StartReDownload. A notice that the server is closed ends the
// chain before the login.
engine::Task UI_ResUpdate_Panel_Update::DownloadAndLoginRoutine() {
    engine::Task download = DownloadRoutine();
    co_await download;
    if (LaunchManager::Instance().IsShowCloseServerNotice) co_return;

    engine::WaitUntil privacyOk([] { return GameManager::IsPrivacyOk; });
    co_await privacyOk;
    engine::Task login = ShowLoginRoutine();
    co_await login;
}

// Sets up the same fields ChangeState shows for ResTryUpdate. The loader's progress does not reach
// the bar until the state becomes ResUpdating.
engine::Task UI_ResUpdate_Panel_Update::DownloadRoutine() {
    HideLoadingTexts();
    SetOwnerActive(Text_LoadingDescribe, true);
    SetObjectActive(m_ObjProcessBar, true);
    m_CurState = UIResUpdateStateEnum::ResTryUpdate;
    engine::Task download = LaunchManager::Instance().Download();
    co_await download;
    // Runs once the download step has ended, also when a closed server then keeps the login from
    // opening.
    Main::CreateGameManagerObj();
}

// Asks for the link anew at each poll, so a login manager registered later is still noticed. There
// is no time limit: without one the screen keeps waiting.
engine::Task UI_ResUpdate_Panel_Update::ShowLoginRoutine() {
    engine::WaitUntil login([] {
        auto& exists = FrameLinks::Get().loginManagerExists;
        return exists && exists();
    });
    co_await login;
    if (auto& show = FrameLinks::Get().showLoginPanel) show();
    SetText(ResourcesLinks::GetText(TextLoading), "", "");
}

}  // namespace qv

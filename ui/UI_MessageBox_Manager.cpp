/*
 * Keeps one message box on screen and a stack of requests that it covered. The ShowMessageBox
 * calls fill a record and pass it to Show, which closes the box on screen, stacks its record if
 * asked to, and creates a panel that is filled from current_. CloseUI brings back the record
 * stacked last, or drops the instance when none waits. UID_List holds the texts of unique requests
 * so that a repeat can be refused.
 */
#include "ui/UI_MessageBox_Manager.h"

#include <algorithm>
#include <memory>

#include "engine/core/SessionSlot.h"
#include "foundation/StringConst.h"
#include "ui/PanelManager.h"

namespace qv {
namespace {

// The stack and the handle counter live beside the instance, not in it. Numbering therefore goes
// on when the manager is dropped and made again in the same session, and an old handle does not
// match a newer box.
struct BoxState {
    std::unique_ptr<UI_MessageBox_Manager> instance;
    std::vector<UI_MessageBox_Info> stack;
    uint64_t lastHandle = 0;
    void reset() { *this = BoxState(); }
};

BoxState& S() { return engine::SessionSlot<BoxState>(); }

// The record never holds the caller's action itself, only a forwarder that tolerates none.
UI_MessageBox_Info::Action Forward(UI_MessageBox_Info::Action action) {
    // A box shown again is wrapped once more, which changes nothing, as each layer only calls the
    // one inside it.
    return [action = std::move(action)] {
        if (action) action();
    };
}

}  // namespace

UI_MessageBox_Manager& UI_MessageBox_Manager::GetInst(engine::GameObject* /*host*/) {
    if (!S().instance) S().instance = std::make_unique<UI_MessageBox_Manager>();
    return *S().instance;
}

bool UI_MessageBox_Manager::IsExist() { return S().instance != nullptr; }

size_t UI_MessageBox_Manager::WaitingCount() { return S().stack.size(); }

// Returns the handle that CloseBox takes, or 0 when the request was refused as a repeat. Real
// handles start at 1.
uint64_t UI_MessageBox_Manager::ShowMessageBox_OKCancel(const std::string& _kTitleText,
                                                        const std::string& _kContentText, Action _kOkFunc,
                                                        Action _kCancelFunc, Action _kCloseFunc, Action _kBGFunc,
                                                        bool _kCancelBtnShow, const std::string& _kOkBtnText,
                                                        const std::string& _kCancelBtnText, bool _kIsShowOkBtnIcon,
                                                        bool _kNeedUnique, bool _kKeepPrevious) {
    UI_MessageBox_Info info;
    info.TitleText = _kTitleText;
    info.ContentText = _kContentText;
    info.OkFunc = std::move(_kOkFunc);
    info.CancelFunc = std::move(_kCancelFunc);
    info.CloseFunc = std::move(_kCloseFunc);
    info.BGFunc = std::move(_kBGFunc);
    info.CancelBtnShow = _kCancelBtnShow;
    info.OkBtnText = _kOkBtnText;
    info.CancelBtnText = _kCancelBtnText;
    info.IsShowOkBtnIcon = _kIsShowOkBtnIcon;
    info.NeedUnique = _kNeedUnique;
    return Show(std::move(info), _kKeepPrevious);
}

void UI_MessageBox_Manager::ShowMessageBox_OK(const std::string& _kTitleText, const std::string& _kContentText,
                                              Action _kOkFunc, const std::string& _kOkBtnText,
                                              const std::string& _kCancelBtnText, bool _kIsShowOkBtnIcon,
                                              bool _kNeedUnique, bool _kKeepPrevious) {
    ShowMessageBox_OKCancel(_kTitleText, _kContentText, std::move(_kOkFunc), nullptr, nullptr, nullptr, false,
                            _kOkBtnText, _kCancelBtnText, _kIsShowOkBtnIcon, _kNeedUnique, _kKeepPrevious);
}

void UI_MessageBox_Manager::ShowMessageBox_Tips(const std::string& _kContentText, Action _kBGFunc) {
    UI_MessageBox_Info info;
    info.ContentText = _kContentText;
    info.BGFunc = std::move(_kBGFunc);
    // Together with keepPrevious below, this makes a tip with the same text appear once for as
    // long as the first is on screen or waiting.
    info.NeedUnique = true;
    info.IsTips = true;
    Show(std::move(info), true);
}

uint64_t UI_MessageBox_Manager::Show(UI_MessageBox_Info info, bool keepPrevious) {
    info.OkFunc = Forward(std::move(info.OkFunc));
    info.CancelFunc = Forward(std::move(info.CancelFunc));
    info.CloseFunc = Forward(std::move(info.CloseFunc));
    info.BGFunc = Forward(std::move(info.BGFunc));
    // Has to come before the repeat test: the text of a box destroyed from outside would still be
    // listed, and the same message would be refused.
    DropDestroyedBox();
    // A box coming back from the stack arrives with keepPrevious false and skips this test. Its
    // text is still listed from the first time, so the test would refuse it.
    if (info.NeedUnique && keepPrevious) {
        if (std::find(UID_List.begin(), UID_List.end(), info.ContentText) != UID_List.end()) return 0;
        UID_List.push_back(info.ContentText);
    }
    // A waiting box shown again keeps the handle it was given.
    if (info.Handle == 0) info.Handle = ++S().lastHandle;
    // Read before the record is moved into current_.
    const uint64_t handle = info.Handle;
    if (view_) {
        if (keepPrevious) {
            // The whole record is kept, handle and callbacks included. Example: box 1 is on screen
            // and box 2 is shown with keepPrevious; closing box 2 shows box 1 again, and its
            // caller can still close it by handle 1.
            S().stack.push_back(current_);
        } else if (current_.NeedUnique) {
            // The replaced request is gone for good: its content may show again.
            Unlist(current_.ContentText);
        }
        view_->CloseUI();
        view_ = nullptr;
        shown_ = false;
    }
    // Must be set before the panel is requested, because OnBoxPanelCreated fills the view from
    // current_.
    current_ = std::move(info);
    PanelManager::CreatePanel(
        kTemplate, [this](engine::GameObject* panel) { OnBoxPanelCreated(panel); }, true);
    return handle;
}

void UI_MessageBox_Manager::OnBoxPanelCreated(engine::GameObject* panel) {
    view_ = panel->GetComponent<UI_MessageBox_Update>();
    UI_MessageBox_Update* view = view_.get();
    if (!view) return;
    // Notes that a box really reached the screen. If view_ is empty later while this is still
    // true, the box was destroyed from outside, which is what DropDestroyedBox looks for.
    shown_ = true;
    view->SetTitleText(current_.TitleText);
    view->SetContentText(current_.ContentText);
    view->SetButtonOkFunc(current_.OkFunc);
    view->SetButtonCancelFunc(current_.CancelFunc);
    view->SetButtonCloseFunc(current_.CloseFunc);
    view->SetButtonBGFunc(current_.BGFunc);
    view->SetBtnShowState(true, current_.CancelBtnShow, false);
    // An empty caption falls back to a configured text, and to an empty label if that text is
    // missing too.
    view->SetOkButtonText(!current_.OkBtnText.empty() ? current_.OkBtnText : StringConst::GetText(106).value_or(""));
    view->SetCancelButtonText(!current_.CancelBtnText.empty() ? current_.CancelBtnText
                                                              : StringConst::GetText(107).value_or(""));
    view->SetOkBtnIconShowState(current_.IsShowOkBtnIcon);
    // Replaces the button states set above, so for a tip it has to come after them.
    if (current_.IsTips) view->SetBtnShowState(false, false, true);
}

// Removes one entry. A text that is not listed is no error: a unique request made without
// keepPrevious is not added.
void UI_MessageBox_Manager::Unlist(const std::string& content) {
    auto it = std::find(UID_List.begin(), UID_List.end(), content);
    if (it != UID_List.end()) UID_List.erase(it);
}

void UI_MessageBox_Manager::DropDestroyedBox() {
    // A box destroyed from outside (a panel clear) is gone for good: its text may show again.
    if (!shown_ || view_) return;
    // Cleared so that a second call does not take the text off the list again.
    shown_ = false;
    if (current_.NeedUnique) Unlist(current_.ContentText);
}

void UI_MessageBox_Manager::CloseCurrentBox() {
    DropDestroyedBox();
    if (!view_) return;
    view_->CloseUI();
    view_ = nullptr;
    // Tells a regular close from a destruction from outside; left true, the next DropDestroyedBox
    // would unlist the text a second time.
    shown_ = false;
    if (current_.NeedUnique) Unlist(current_.ContentText);
}

void UI_MessageBox_Manager::CloseUI() {
    const size_t waiting = S().stack.size();
    CloseCurrentBox();
    if (waiting >= 1) {
        // The latest record returns first: with A and then B waiting, B is shown and A stays on
        // the stack.
        UI_MessageBox_Info next = std::move(S().stack.back());
        S().stack.pop_back();
        Show(std::move(next), false);
        return;
    }
    S().instance.reset();  // `this` is gone from here on
}

bool UI_MessageBox_Manager::CloseBox(uint64_t handle) {
    // Zero is what a refused request returns, and also the handle of a record that has not been
    // shown, so it must not match current_.
    if (handle == 0) return false;
    if (current_.Handle == handle) {
        CloseUI();  // `this` may be gone from here on
        return true;
    }
    auto& stack = S().stack;
    auto it =
        std::find_if(stack.begin(), stack.end(), [&](const UI_MessageBox_Info& info) { return info.Handle == handle; });
    if (it == stack.end()) return false;
    // A waiting box is not on screen, so it just leaves the stack without its callbacks being run.
    // Its text is taken off the list so the message can be shown again.
    if (it->NeedUnique) Unlist(it->ContentText);
    stack.erase(it);
    return true;
}

void UI_MessageBox_Manager::ClearAll() {
    CloseCurrentBox();
    // The stack outlives the instance, so it has to be emptied here, or the next manager would
    // bring the old boxes back. The waiting records are dropped without calling anyone.
    S().stack.clear();
    S().instance.reset();
}

}  // namespace qv

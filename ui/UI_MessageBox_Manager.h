// The shared modal message box. One box is on screen; a newer request replaces it at once and
// the replaced request waits on a last-in-first-out stack until the newer box closes. A request
// marked unique (and keeping the previous box) whose content text is already shown or waiting
// is dropped. A box closes only through CloseUI, as a rule from one of its button actions; one
// destroyed from outside is unlisted when the next box asks. The
// box is a package panel, so boxes work before any bundle exists. Native code only. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/UI_MessageBox_Update.h"

namespace qv {

struct UI_MessageBox_Info {
    using Action = std::function<void()>;

    std::string TitleText;
    std::string ContentText;
    Action OkFunc;
    Action CancelFunc;
    Action CloseFunc;
    Action BGFunc;
    bool CancelBtnShow = true;
    std::string OkBtnText;
    std::string CancelBtnText;
    bool IsShowOkBtnIcon = true;
    bool NeedUnique = false;
    // The tips layout (only the background button); kept so a restored tips box can still be
    // closed by the player.
    bool IsTips = false;
    // Given by the manager when the request is accepted; names this box to CloseBox.
    uint64_t Handle = 0;
};

class UI_MessageBox_Manager {
public:
    using Action = UI_MessageBox_Info::Action;

    static constexpr const char* kTemplate = "UIPrefab/UI_MessageBox_Local";

    static UI_MessageBox_Manager& GetInst(engine::GameObject* host = nullptr);
    // Whether an instance exists (GetInst would not create one).
    static bool IsExist();

    // Answers the request's handle, or 0 when it was dropped as a duplicate.
    uint64_t ShowMessageBox_OKCancel(const std::string& _kTitleText, const std::string& _kContentText, Action _kOkFunc,
                                     Action _kCancelFunc, Action _kCloseFunc, Action _kBGFunc, bool _kCancelBtnShow,
                                     const std::string& _kOkBtnText, const std::string& _kCancelBtnText,
                                     bool _kIsShowOkBtnIcon, bool _kNeedUnique, bool _kKeepPrevious);
    void ShowMessageBox_OK(const std::string& _kTitleText, const std::string& _kContentText, Action _kOkFunc,
                           const std::string& _kOkBtnText, const std::string& _kCancelBtnText, bool _kIsShowOkBtnIcon,
                           bool _kNeedUnique, bool _kKeepPrevious);
    void ShowMessageBox_Tips(const std::string& _kContentText, Action _kBGFunc);
    // Closes the box on screen and shows the newest waiting one; with none waiting the
    // instance is dropped.
    void CloseUI();
    // Closes the box on screen and forgets every waiting request and the instance.
    void ClearAll();
    // Withdraws the one box of the handle, whether on screen (closed as CloseUI closes it) or
    // waiting (taken off the stack), without running any of its actions; another box is never
    // touched. False when no box has the handle any more.
    bool CloseBox(uint64_t handle);

    UI_MessageBox_Update* View() const { return view_.get(); }
    const UI_MessageBox_Info& Current() const { return current_; }
    static size_t WaitingCount();
    const std::vector<std::string>& UniqueList() const { return UID_List; }

private:
    // Returns the request's handle, or 0 when it was dropped.
    uint64_t Show(UI_MessageBox_Info info, bool keepPrevious);
    void OnBoxPanelCreated(engine::GameObject* panel);
    void CloseCurrentBox();
    void DropDestroyedBox();
    void Unlist(const std::string& content);

    engine::Ref<UI_MessageBox_Update> view_;
    // The content texts of the listed requests (shown or waiting); keyed by the text itself so
    // different messages never collide.
    std::vector<std::string> UID_List;
    UI_MessageBox_Info current_;
    bool shown_ = false;  // current_ got a view (which may since have been destroyed)
};

}  // namespace qv

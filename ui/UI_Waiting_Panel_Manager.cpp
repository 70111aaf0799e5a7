/*
 * Counts waiting requests of two kinds and drives one overlay panel from those counts. GetInstance
 * creates the instance and requests the panel; until OnPanelLoaded runs, ShowUI only counts, and
 * the load then replays the result. Afterwards ShowUI and HideUI must be paired per kind, with
 * connecting taking precedence over normal waiting. The silent flags hold back the delayed image
 * but leave the counts running.
 */
#include "ui/UI_Waiting_Panel_Manager.h"

#include <memory>

#include "engine/core/SessionSlot.h"
#include "ui/FloatDelayCtrl.h"
#include "ui/PanelManager.h"

namespace qv {
namespace {

std::unique_ptr<UI_Waiting_Panel_Manager>& Slot() {
    return engine::SessionSlot<std::unique_ptr<UI_Waiting_Panel_Manager>>();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

UI_Waiting_Panel_Manager& UI_Waiting_Panel_Manager::GetInstance() {
    if (!Slot()) {
        // The slot is filled before LoadPanel, because the load callback looks the instance up
        // there and ignores the panel when the slot is empty.
        Slot() = std::make_unique<UI_Waiting_Panel_Manager>();
        Slot()->LoadPanel();
    }
    return *Slot();
}

bool UI_Waiting_Panel_Manager::IsExist() { return Slot() != nullptr; }

void UI_Waiting_Panel_Manager::LoadPanel() {
    ready_ = false;
    loading_ = true;
    PanelManager::CreatePanel(
        kTemplate,
        [](engine::GameObject* panel) {
            // The instance may have been closed while the template loaded.
            if (Slot()) Slot()->OnPanelLoaded(panel);
        },
        false);
}

void UI_Waiting_Panel_Manager::OnPanelLoaded(engine::GameObject* panel) {
    loading_ = false;
    panel_ = panel;
    engine::Transform* image = panel->transform()->Find("Image_BG");
    engine::Transform* recover = panel->transform()->Find("Button_Recover");
    image_ = image ? image->gameObject() : nullptr;
    recover_ = recover ? recover->gameObject() : nullptr;
    SetActive(panel_, false);
    SetActive(image_, false);
    SetActive(recover_, false);
    // Must precede the replay below, since ShowImageBG refuses while ready_ is false.
    ready_ = true;
    // Requests counted while the panel was on its way.
    const bool quiet = silent_ || forceSilent_;
    // One kind wins. After a normal request with delay 0.2 and then a connecting one with 1.0,
    // earlyDelay_ is 1.0 and only the connecting countdown starts.
    if (connectingCount_ >= 1) {
        ShowImageBG();
        if (!quiet) StartDelayedShow(earlyDelay_, FloatType::NETCONNECTING);
    } else if (waitingCount_ >= 1) {
        ShowImageBG();
        if (!quiet) StartDelayedShow(earlyDelay_, FloatType::NORMALWAITTING);
    }
}

void UI_Waiting_Panel_Manager::EnsurePanel() {
    // Reloads only a panel that had arrived and then vanished. LoadPanel clears ready_, so the
    // request that noticed the loss is counted and replayed on arrival, and loading_ prevents a
    // second load.
    if (ready_ && !panel_ && !loading_) LoadPanel();
}

void UI_Waiting_Panel_Manager::ShowUI(FloatType type) { ShowUI(type, delay_); }

void UI_Waiting_Panel_Manager::ShowUI(FloatType type, float delay) {
    EnsurePanel();
    if (!ready_) {
        if (type == FloatType::NETCONNECTING) ++connectingCount_;
        if (type == FloatType::NORMALWAITTING) ++waitingCount_;
        earlyDelay_ = delay;
        return;
    }
    if (!ShowImageBG()) return;
    const bool quiet = silent_ || forceSilent_;
    if (type == FloatType::NETCONNECTING) {
        ++connectingCount_;
        if (connectingCount_ >= 1 && !quiet) StartDelayedShow(delay, FloatType::NETCONNECTING);
    } else if (type == FloatType::NORMALWAITTING) {
        ++waitingCount_;
        // While a connection request is outstanding, a normal one is only counted, so it does not
        // restart the countdown or change the overlay's kind.
        if (waitingCount_ >= 1 && !quiet && connectingCount_ <= 0) StartDelayedShow(delay, FloatType::NORMALWAITTING);
    }
}

void UI_Waiting_Panel_Manager::HideUI(FloatType type) {
    if (type == FloatType::NORMALWAITTING) {
        --waitingCount_;
        if (waitingCount_ <= 0 && connectingCount_ <= 0) {
            HideOverlay();
            // Extra hides do not build up a debt: a hide at 0 gives -1, which is set back to 0, so
            // the next ShowUI counts 1 again.
            waitingCount_ = 0;
        }
    } else if (type == FloatType::NETCONNECTING) {
        --connectingCount_;
        if (connectingCount_ <= 0) {
            if (waitingCount_ < 1) {
                HideOverlay();
            } else {
                // Hands the overlay over to the remaining kind. With counts of 1 connecting and 2
                // waiting, ending the connection leaves 0 and 2 and starts a new countdown with
                // the default delay.
                StartDelayedShow(delay_, FloatType::NORMALWAITTING);
            }
            connectingCount_ = 0;
        }
    }
}

void UI_Waiting_Panel_Manager::CheckAndHideFloatUI() {
    if (connectingCount_ > 0 || waitingCount_ >= 1) {
        // Drops every outstanding request at once, whatever its count. Late HideUI calls for them
        // are absorbed by the reset to 0 in HideUI.
        HideOverlay();
        connectingCount_ = 0;
        waitingCount_ = 0;
    }
}

void UI_Waiting_Panel_Manager::ClosedUI() {
    _netConnectingState = NetConnectingState::HIDE;
    // The panel has to be closed first, because its reference is lost with the instance.
    if (panel_) PanelManager::ClosePanelUI(panel_.get());
    Slot().reset();  // `this` is gone from here on
}

void UI_Waiting_Panel_Manager::SetSilentMode(bool on) {
    if (on == silent_) return;
    silent_ = on;
    // Without a connecting request only the flag changes. Otherwise the overlay is hidden or its
    // countdown restarted, while the counts stay as they are.
    if (connectingCount_ < 1) return;
    if (on) {
        HideOverlay();
    } else {
        StartDelayedShow(delay_, FloatType::NETCONNECTING);
    }
}

void UI_Waiting_Panel_Manager::SetForceSilentMode(bool on) {
    if (on == forceSilent_) return;
    forceSilent_ = on;
    if (on) {
        HideOverlay();
    } else {
        StartDelayedShow(delay_, FloatType::NETCONNECTING);
    }
}

// Despite its name this leaves image_ alone: it activates the panel and the recover object. False
// means there is no usable panel, and callers then start no countdown.
bool UI_Waiting_Panel_Manager::ShowImageBG() {
    if (!ready_ || !panel_ || !recover_) return false;
    panel_->SetActive(true);
    recover_->SetActive(true);
    return true;
}

void UI_Waiting_Panel_Manager::StartDelayedShow(float delay, FloatType type) {
    if (!ShowImageBG()) return;
    if (auto* ctrl = panel_->GetComponent<FloatDelayCtrl>()) {
        ctrl->StartTimeCounter(delay, type == FloatType::NORMALWAITTING);
    }
    // SHOW is set when the countdown starts, not when the image becomes visible.
    _netConnectingState = NetConnectingState::SHOW;
}

void UI_Waiting_Panel_Manager::HideOverlay() {
    // With any of the three objects missing nothing happens, so neither the event is raised nor
    // the state changed.
    if (!panel_ || !recover_ || !image_) return;
    FloatDelayCtrl::RaiseVisibleEvent(false);
    _netConnectingState = NetConnectingState::HIDE;
    panel_->SetActive(false);
    recover_->SetActive(false);
    image_->SetActive(false);
}

}  // namespace qv

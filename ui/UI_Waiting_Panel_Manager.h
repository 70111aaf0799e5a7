// The waiting and connecting overlay laid over the whole interface while the client waits for
// a server (NETCONNECTING, with its text) or for anything else (NORMALWAITTING, text hidden).
// Requests nest per kind; the overlay goes when nothing is outstanding. An accepted request
// shows the panel and its recover button at once and the image only after a delay (0.5 s by
// default), so short waits do not flash. Silent modes suppress the delayed image. A request
// made before the panel has arrived is counted and shown when it arrives; a panel destroyed by
// other means is loaded again. One instance per runtime session. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qv {

class UI_Waiting_Panel_Manager {
public:
    enum class FloatType { NETCONNECTING = 0, NORMALWAITTING = 1 };
    enum class NetConnectingState { NONE = 0, SHOW = 1, HIDE = 2, CLOSED = 3 };

    static constexpr const char* kTemplate = "UI_NetConnecting_Panel";
    static constexpr float kDefaultDelay = 0.5f;

    // Created (and its panel requested) on first use.
    static UI_Waiting_Panel_Manager& GetInstance();
    static bool IsExist();

    NetConnectingState _netConnectingState = NetConnectingState::NONE;

    void ShowUI(FloatType type);
    void ShowUI(FloatType type, float delay);
    void HideUI(FloatType type);
    void CheckAndHideFloatUI();
    // Hides and closes the panel (template released) and drops the instance.
    void ClosedUI();
    void SetSilentMode(bool on);
    void SetForceSilentMode(bool on);
    bool ShowImageBG();

    bool IsSilentMode() const { return silent_; }
    bool IsForceSilentMode() const { return forceSilent_; }
    bool IsReady() const { return ready_; }
    int32_t WaitingCount() const { return waitingCount_; }
    int32_t ConnectingCount() const { return connectingCount_; }
    engine::GameObject* Panel() const { return panel_.get(); }

private:
    void LoadPanel();
    void OnPanelLoaded(engine::GameObject* panel);
    void StartDelayedShow(float delay, FloatType type);
    void HideOverlay();
    // A panel that was ready but got destroyed is requested again.
    void EnsurePanel();

    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::GameObject> image_;
    engine::Ref<engine::GameObject> recover_;
    int32_t waitingCount_ = 0;
    int32_t connectingCount_ = 0;
    bool ready_ = false;
    bool loading_ = false;
    bool silent_ = false;
    bool forceSilent_ = false;
    float delay_ = kDefaultDelay;
    // The delay of the newest request counted before the panel arrived.
    float earlyDelay_ = kDefaultDelay;
};

}  // namespace qv

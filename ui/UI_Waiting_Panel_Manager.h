// The waiting and connecting overlay with nested show counts and its silent modes. The
// overlay panel itself is not built yet; the service keeps its counts and modes.
// Main thread only.
#pragma once

namespace qv {

class UI_Waiting_Panel_Manager {
public:
    // Created on first use; dropped by the runtime reset.
    static UI_Waiting_Panel_Manager& GetInstance();

    static constexpr float kShowDelay = 0.5f;

    // Nothing when unchanged.
    void SetForceSilentMode(bool on);
    void SetSilentMode(bool on);
    bool IsForceSilentMode() const { return forceSilent_; }
    bool IsSilentMode() const { return silent_; }

    void Show() { ++showCount_; }
    void Hide() {
        if (showCount_ > 0) --showCount_;
    }
    int ShowCount() const { return showCount_; }

private:
    bool forceSilent_ = false;
    bool silent_ = false;
    int showCount_ = 0;
};

}  // namespace qv

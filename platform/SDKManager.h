// The channel-SDK manager. There is no channel SDK on this platform yet: the manager keeps the
// login state flags that the SDK's answers set and that the game manager polls. Its single
// instance is created under a lock. The flags are main-thread only.
#pragma once

namespace qv {

class SDKManager {
public:
    static SDKManager& Instance();

    // Set when the channel SDK reports a completed logout / an account switch.
    static bool isLogoutSucc;
    static bool isSwitchAcc;

    // The channel id reported by the SDK; 0 while none is known.
    static int ChannelId();
    static void SetChannelId(int id);
    int GetGroupChannel() const { return ChannelId() + 50000; }

    // Clears the login state and marks initialisation as called.
    void Initialize();
    bool initializeCalled() const { return initializeCalled_; }

private:
    bool initializeCalled_ = false;
    bool hasCalledLogin_ = false;
    bool needNoReply_ = false;
};

}  // namespace qv

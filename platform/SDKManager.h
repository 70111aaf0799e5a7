// The channel-SDK manager. There is no channel SDK on this platform yet: the manager keeps the
// login state flags that the SDK's answers set and that the game manager polls. Its single
// instance is created under a lock. The flags are main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/lua/LuaFunction.h"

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

    // A synced player value changed by `diff`: a level (key 5) or VIP level (key 17) going up
    // is a role event for the channel SDK. `source` is not used.
    void OnValueChanged(uint32_t key, int64_t diff, int32_t source);
    // The player's current synced values, installed by the start-up (0 without a source).
    static void SetPlayerValueSource(std::function<int64_t(uint32_t)> source);
    // The role events reported so far ("RoleLevelUp", "RoleVipLevelUp"), oldest first.
    const std::vector<std::string>& reportedRoleEvents() const { return roleEvents_; }

    // Clears the login state and marks initialisation as called.
    void Initialize();
    bool initializeCalled() const { return initializeCalled_; }

    // Without a channel SDK these are logged only; the payment callback is never called.
    void Pay(const std::string& productId, const engine::lua::LuaFunction& callback);
    void OnPlayerNameChange(const std::string& name);
    void OnTutorialComplete();
    void OnChangeLanguage(const std::string& /*language*/) {}
    static bool SupportThirdPay() { return false; }
    static bool SupportWebActivity() { return false; }

private:
    bool initializeCalled_ = false;
    bool hasCalledLogin_ = false;
    bool needNoReply_ = false;
    std::vector<std::string> roleEvents_;
};

}  // namespace qv

// The channel-SDK manager. There is no channel SDK on this platform yet: the manager keeps the
// login state flags that the SDK's answers set and that the game manager polls. Its single
// instance is created under a lock. The flags are main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
    // The role events reported so far ("CreateRole", "RoleLevelUp", "RoleVipLevelUp"), oldest
    // first.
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

    // The SDK user and role records this manager keeps for the channel SDK's reports.
    struct UserRecord {
        std::string id;
        std::string name;
        std::string token;
    };
    struct RoleRecord {
        uint64_t id = 0;
        int64_t level = 1;
        std::string name;
        std::string createTime;  // decimal seconds
        std::string time;        // the server time of the report, decimal seconds
    };
    // The login server accepted the SDK user (the token is logged by its length only).
    void OnSDKLoginGame(const std::string& userId, const std::string& userName, const std::string& userToken);
    void OnRoleCreate(uint64_t roleId, const std::string& nickname, uint64_t createTime);
    void OnPlyerLogin(uint64_t createTime);
    const std::optional<UserRecord>& User() const { return user_; }
    const std::optional<RoleRecord>& Role() const { return role_; }

private:
    std::optional<UserRecord> user_;
    std::optional<RoleRecord> role_;
    bool initializeCalled_ = false;
    bool hasCalledLogin_ = false;
    bool needNoReply_ = false;
    std::vector<std::string> roleEvents_;
};

}  // namespace qv

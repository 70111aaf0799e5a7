// What the synced records call outside the network code: the script functions of the
// player and guild views, the channel-SDK manager's value report and the crash-report user
// id. The start-up sets them (the script host and the platform layer); an empty hook is
// skipped without a message, as a missing script function is. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>

namespace qv {

class LuaPlayer;
class LuaGuild;

struct RecordHooks {
    // Player.OnLogin, Player.OnLogout, Player.OnRelease (player view).
    std::function<void(LuaPlayer&)> playerOnLogin;
    std::function<void(LuaPlayer&)> playerOnLogout;
    std::function<void(LuaPlayer&)> playerOnRelease;
    // Player.OnValueChange (view, key, difference as a number, source).
    std::function<void(LuaPlayer&, uint32_t, double, int32_t)> playerOnValueChange;
    // Guild.OnValueChange (view, key, difference as a 64-bit integer, source); Guild.OnRelease.
    std::function<void(LuaGuild&, uint32_t, int64_t, int32_t)> guildOnValueChange;
    std::function<void(LuaGuild&)> guildOnRelease;
    // Rpc.OnCallScript (the server's payload as one byte string).
    std::function<void(std::span<const uint8_t>)> rpcOnCallScript;
    // SDKManager.OnValueChanged (key, difference, source).
    std::function<void(uint32_t, int64_t, int32_t)> sdkOnValueChanged;
    // The crash-report service's user id.
    std::function<void(const std::string&)> setCrashReportUserId;

    static void Set(RecordHooks hooks);
    static const RecordHooks& Get();

    // Calls a hook when set; a failure inside it is logged with `what` and goes no further,
    // so the record operation carries on.
    template <class Fn, class... Args>
    static void Call(const char* what, const Fn& fn, Args&&... args) {
        if (!fn) return;
        try {
            fn(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            LogFailure(what, e.what());
        } catch (...) {
            LogFailure(what, "unknown failure");
        }
    }

private:
    static void LogFailure(const char* what, const char* why);
};

}  // namespace qv

/*
 * Connects to a server, sends a verification request and turns the outcome into `errorcode`. The
 * link's drop event and the login manager's verdict event only set flags on the step; WaitVerdict
 * polls them each frame against m_StartTick, so subscribing, sending and stamping the start must
 * come before it. The login and game steps subscribe once connected, while the reverify step does
 * so before reconnecting. The game step repeats the sequence per address on one object, which is
 * why its attempt state is reset in between.
 */
#include "login/ProcessVerify.h"

#include <charconv>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "foundation/Client.h"
#include "foundation/StringFormat.h"
#include "login/LoginManager.h"
#include "net/Net.h"
#include "net/NetUtil.h"

namespace qv {
namespace {

void Log(const std::string& line) { engine::Debug::Log(line); }

// Replaces the first occurrence of each mark, 3 being the length of "{0}". With host "game1" and
// port 7000, "[{0}:{1}]" becomes "[game1:7000]".
std::string WithAddress(const char* pattern, const std::string& host, int port) {
    std::string text = pattern;
    auto put = [&](const char* mark, const std::string& value) {
        if (auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, value);
    };
    put("{0}", host);
    put("{1}", std::to_string(port));
    return text;
}

}  // namespace

VerifyStep::~VerifyStep() { Detach(); }

// The step must already be owned by a shared_ptr, as the Make functions ensure; otherwise the weak
// pointer is empty and both handlers do nothing.
void VerifyStep::Attach(Event event) {
    // Must run before event_ changes, because Detach uses the old value to choose which verdict
    // event to remove the handler from.
    Detach();
    event_ = event;
    std::weak_ptr<VerifyStep> weak = weak_from_this();
    disconnectId_ = Net::Instance().OnDisconnectHandler.Add([weak] {
        if (auto self = weak.lock()) self->OnDisconnected();
    });
    if (LoginManager* login = LoginManager::Instance()) {
        VerifiedEvent& verdict = event == Event::Login ? login->LoginVerifiedHandler : login->GameVerifiedHandler;
        verdictId_ = verdict.Add([weak](bool ok) {
            if (auto self = weak.lock()) self->OnVerified(ok);
        });
    }
}

// Can be called repeatedly, since zero ids are skipped. The login manager is looked up again
// because it may be gone by the time a step is destroyed.
void VerifyStep::Detach() {
    if (disconnectId_) Net::Instance().OnDisconnectHandler.Remove(disconnectId_);
    if (verdictId_) {
        if (LoginManager* login = LoginManager::Instance()) {
            (event_ == Event::Login ? login->LoginVerifiedHandler : login->GameVerifiedHandler).Remove(verdictId_);
        }
    }
    disconnectId_ = verdictId_ = 0;
}

// Clears the result and flags of the previous address, so an old drop or verdict cannot decide the
// next attempt. Subscriptions are left to Attach and Detach.
void VerifyStep::ResetAttempt() {
    m_StartTick = 0;
    errorcode = ErrorCode::ERROR_NONE;
    m_IsDisconnected = false;
    m_State = VerifyState::NONE;
}

engine::Task VerifyStep::WaitVerdict(Texts texts, bool dropOnTimeout) {
    auto keep = shared_from_this();
    // A drop already recorded, possible when the caller subscribed before connecting, skips the
    // wait and goes straight to the network error.
    if (!m_IsDisconnected) {
        while (true) {
            co_await engine::NextFrame{};
            // The verdict is tested before the clock, so one that arrives in the frame where the
            // limit passes still counts.
            if (m_State == VerifyState::VERIFIED_SUCCESS) {
                errorcode = ErrorCode::ERROR_NONE;
                Log(texts.success);
                break;
            }
            if (m_State == VerifyState::VERIFIED_FAILED) {
                errorcode = ErrorCode::ERROR_VERIFY;
                Log(texts.failed);
                break;
            }
            // Strictly later than the limit, on the monotonic clock so a wall clock set back
            // cannot stretch the wait.
            if (NetUtil::MonotonicMs() > m_StartTick + timeoutMs_) {
                if (dropOnTimeout) Net::Instance().Disconnect();
                errorcode = ErrorCode::ERROR_NETWORK;
                Log(texts.timeout);
                break;
            }
            if (m_IsDisconnected) break;
        }
    }
    // A drop noticed in the same resume overrides a verdict or a timeout.
    if (m_IsDisconnected) {
        errorcode = ErrorCode::ERROR_NETWORK;
        Log(texts.disconnect);
    }
    // Every way out of the wait reaches this point, so the step stops listening before its caller
    // reads `errorcode`.
    Detach();
}

engine::Task ProcessLoginVerify::Start() {
    auto keep = shared_from_this();
    // The copy lives in the coroutine frame, so a change to Client::LoginUrls while the link is
    // opening does not touch the list in use.
    std::vector<std::string> list = Client::LoginUrls;
    Log("登录服务器连接中...");
    engine::Task open = Net::Instance().Open(list);
    co_await open;
    if (!Net::Instance().Connected()) {
        errorcode = ErrorCode::ERROR_NETWORK;
        Log("登录服务器连接失败");
        co_return;
    }
    Log("登录服务器连接成功");
    // Subscribed before the request is sent, so its verdict cannot be missed.
    Attach(Event::Login);
    Log("登录服务器验证中...");
    if (LoginManager* login = LoginManager::Instance()) login->LoginVerifyReq();
    // Stamped after connecting, so the time spent opening the link does not use up the 20000 ms
    // allowed for the verdict.
    m_StartTick = NetUtil::MonotonicMs();
    engine::Task wait =
        WaitVerdict({"登录服务器验证成功", "登录服务器验证失败", "登录服务器验证超时", "登录服务器验证断开"}, false);
    co_await wait;
}

bool ProcessGameVerify::SplitAddress(const std::string& entry, std::string& host, int& port) {
    // The last colon separates the port, so "::1:7000" gives host "::1" and port 7000. On failure
    // `host` and `port` keep their values.
    const auto colon = entry.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string digits = entry.substr(colon + 1);
    // Five digits at most keeps the number within int; 99999 still parses and is then refused by
    // the range test.
    if (digits.empty() || digits.size() > 5) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses trailing characters, as in "80a", which from_chars would otherwise read
    // as 80.
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 65535) return false;
    host = entry.substr(0, colon);
    port = value;
    return true;
}

engine::Task ProcessGameVerify::Start() {
    auto keep = shared_from_this();
    std::vector<std::string> list = Client::GameUrls;
    // Shuffles the copy by swapping each position with itself or a later one; with three entries i
    // takes 0 and 1. Writing the bound as i + 1 avoids the unsigned wrap that size() - 1 would
    // give on an empty list.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        const size_t j = static_cast<size_t>(engine::Random::Range(static_cast<int>(i), static_cast<int>(list.size())));
        std::swap(list[i], list[j]);
    }
    if (list.empty()) {
        // Nothing to connect to is a network failure, never a login on a link that was not opened.
        errorcode = ErrorCode::ERROR_NETWORK;
        engine::Debug::LogError("[LoginManager] the chosen server has no game-server address");
        co_return;
    }
    // Moves to the next address after a malformed entry, a network error or an overloaded server;
    // success or another refusal ends the loop. If the list runs out, the caller reads the result
    // of the last entry.
    for (const std::string& entry : list) {
        ResetAttempt();
        std::string host;
        int port = 0;
        if (!SplitAddress(entry, host, port)) {
            errorcode = ErrorCode::ERROR_NETWORK;
            engine::Debug::LogError("[LoginManager] game-server address '" + entry + "' is not host:port: skipped");
            continue;
        }
        engine::Task attempt = VerifyOneServer(host, port);
        co_await attempt;
        if (errorcode == ErrorCode::ERROR_NONE) break;
        if (errorcode == ErrorCode::ERROR_VERIFY) {
            LoginManager* login = LoginManager::Instance();
            if (!login || login->errorcode_verify != LoginManager::ErrorCodeVerify::VERIFY_ERROR_GAME_OVERLOAD) break;
        }
    }
}

// The host is taken by value because a reference parameter could dangle while the coroutine is
// suspended.
engine::Task ProcessGameVerify::VerifyOneServer(std::string host, int port) {
    auto keep = shared_from_this();
    Log(WithAddress("游戏服务器[{0}:{1}]连接中...", host, port));
    engine::Task open = Net::Instance().Open(host, port);
    co_await open;
    if (!Net::Instance().Connected()) {
        errorcode = ErrorCode::ERROR_NETWORK;
        Log(WithAddress("游戏服务器[{0}:{1}]连接失败", host, port));
        co_return;
    }
    Log(WithAddress("游戏服务器[{0}:{1}]连接成功", host, port));
    Attach(Event::Game);
    Log("游戏服务器验证中...");
    if (LoginManager* login = LoginManager::Instance()) login->GameVerifyReq(true);
    m_StartTick = NetUtil::MonotonicMs();
    engine::Task wait =
        WaitVerdict({"游戏服务器验证成功", "游戏服务器验证失败", "游戏服务器验证超时", "游戏服务器验证断开"}, false);
    co_await wait;
}

engine::Task ProcessGameReverify::Start() {
    auto keep = shared_from_this();
    // Subscribed before the reconnect, so a drop at any point from here on is recorded and
    // WaitVerdict sees it.
    Attach(Event::Game);
    Log("游戏服务器重新连接中...");
    Net& net = Net::Instance();
    net.ResetSeqAndWaitRestore();
    engine::Task connect = net.Connect();
    co_await connect;
    if (!Net::Instance().Connected()) {
        errorcode = ErrorCode::ERROR_NETWORK;
        Log("游戏服务器重新连接失败");
        // Leaves no handler behind while the caller still holds the failed step.
        Detach();
        co_return;
    }
    Log("游戏服务器重新连接成功");
    Log("游戏服务器重新验证中...");
    // Switched on around the token request alone, so requests sent later do not run under this
    // setting.
    Net::Instance().SetUseReverifyingSeq(true);
    if (LoginManager* login = LoginManager::Instance()) login->GameVerifyReq(false);
    Net::Instance().SetUseReverifyingSeq(false);
    m_StartTick = NetUtil::MonotonicMs();
    // Unlike the other two steps, this one disconnects the link when the verdict times out.
    engine::Task wait = WaitVerdict(
        {"游戏服务器重新验证成功", "游戏服务器重新验证失败", "游戏服务器重新验证超时", "游戏服务器重新验证断开"}, true);
    co_await wait;
}

}  // namespace qv

// The verification steps of the login road: the login server's account check
// (ProcessLoginVerify), the game server's token check over the shuffled game servers
// (ProcessGameVerify, one VerifyOneServer per address) and the token check of a relogin on the
// dropped link's address (ProcessGameReverify). Each step is made fresh for one run, its Start
// task is run to its end, then `errorcode` is read. A step attaches to the link's drop event
// and to the login manager's verdict event only while it waits for a verdict. Verdict waits
// run on the engine's monotonic clock. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Task.h"

namespace qv {

class VerifyStep : public std::enable_shared_from_this<VerifyStep> {
public:
    enum class ErrorCode { ERROR_NONE = 0, ERROR_NETWORK = 1, ERROR_VERIFY = 2 };
    enum class VerifyState { NONE = 0, VERIFIED_SUCCESS = 1, VERIFIED_FAILED = 2 };

    virtual ~VerifyStep();
    ErrorCode errorcode = ErrorCode::ERROR_NONE;

protected:
    enum class Event { Login, Game };
    struct Texts {
        const char* success;
        const char* failed;
        const char* timeout;
        const char* disconnect;
    };
    explicit VerifyStep(uint64_t timeoutMs) : timeoutMs_(timeoutMs) {}

    void OnDisconnected() { m_IsDisconnected = true; }
    void OnVerified(bool ok) { m_State = ok ? VerifyState::VERIFIED_SUCCESS : VerifyState::VERIFIED_FAILED; }
    void Attach(Event event);
    void Detach();
    // Waits for the verdict from m_StartTick; `dropOnTimeout` disconnects the link first.
    engine::Task WaitVerdict(Texts texts, bool dropOnTimeout);
    void ResetAttempt();

    uint64_t m_StartTick = 0;
    bool m_IsDisconnected = false;
    VerifyState m_State = VerifyState::NONE;

private:
    uint64_t timeoutMs_;
    int disconnectId_ = 0;
    int verdictId_ = 0;
    Event event_ = Event::Login;
};

class ProcessLoginVerify : public VerifyStep {
public:
    static constexpr uint64_t VERIFY_TIMEOUT_MS = 20000;
    static std::shared_ptr<ProcessLoginVerify> Make() {
        return std::shared_ptr<ProcessLoginVerify>(new ProcessLoginVerify());
    }
    engine::Task Start();

private:
    ProcessLoginVerify() : VerifyStep(VERIFY_TIMEOUT_MS) {}
};

class ProcessGameVerify : public VerifyStep {
public:
    static constexpr uint64_t VERIFY_TIMEOUT_MS = 10000;
    static std::shared_ptr<ProcessGameVerify> Make() {
        return std::shared_ptr<ProcessGameVerify>(new ProcessGameVerify());
    }
    engine::Task Start();
    engine::Task VerifyOneServer(std::string host, int port);

    // "host:port" split at the last colon; false for no colon, an empty host or a port that is
    // not a decimal number in 1-65535.
    static bool SplitAddress(const std::string& entry, std::string& host, int& port);

private:
    ProcessGameVerify() : VerifyStep(VERIFY_TIMEOUT_MS) {}
};

class ProcessGameReverify : public VerifyStep {
public:
    static constexpr uint64_t VERIFY_TIMEOUT_MS = 5000;
    static std::shared_ptr<ProcessGameReverify> Make() {
        return std::shared_ptr<ProcessGameReverify>(new ProcessGameReverify());
    }
    engine::Task Start();

private:
    ProcessGameReverify() : VerifyStep(VERIFY_TIMEOUT_MS) {}
};

}  // namespace qv

#include "platform/SDKManager.h"

#include "engine/core/Debug.h"

#include <memory>
#include <mutex>

#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

std::mutex instanceLock;
int channelId = 0;

std::unique_ptr<SDKManager>& Slot() {
    static auto* slot = [] {
        engine::Runtime::AddResetHandler([] {
            std::lock_guard<std::mutex> lock(instanceLock);
            Slot().reset();
            SDKManager::isLogoutSucc = false;
            SDKManager::isSwitchAcc = false;
            channelId = 0;
        });
        return new std::unique_ptr<SDKManager>();
    }();
    return *slot;
}

}  // namespace

bool SDKManager::isLogoutSucc = false;
bool SDKManager::isSwitchAcc = false;

SDKManager& SDKManager::Instance() {
    std::lock_guard<std::mutex> lock(instanceLock);
    if (!Slot()) Slot() = std::make_unique<SDKManager>();
    return *Slot();
}

int SDKManager::ChannelId() { return channelId; }
void SDKManager::SetChannelId(int id) { channelId = id; }

void SDKManager::Initialize() {
    isLogoutSucc = false;
    isSwitchAcc = false;
    hasCalledLogin_ = false;
    needNoReply_ = false;
    initializeCalled_ = true;
}

void SDKManager::Pay(const std::string& productId, const engine::lua::LuaFunction& /*callback*/) {
    engine::Debug::Log("[SDKManager] Pay " + productId + ": no channel SDK");
}

// Player names are not logged: only that the change was asked for.
void SDKManager::OnPlayerNameChange(const std::string& /*name*/) {
    engine::Debug::Log("[SDKManager] OnPlayerNameChange: no channel SDK");
}

void SDKManager::OnTutorialComplete() { engine::Debug::Log("[SDKManager] OnTutorialComplete: no channel SDK"); }

}  // namespace qv

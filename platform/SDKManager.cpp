#include "platform/SDKManager.h"

#include "engine/core/Debug.h"

#include <memory>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

std::mutex instanceLock;
int channelId = 0;
std::function<int64_t(uint32_t)> playerValues;

constexpr uint32_t kLevelKey = 5;
constexpr uint32_t kVipLevelKey = 17;

int64_t PlayerValue(uint32_t key) { return playerValues ? playerValues(key) : 0; }

std::unique_ptr<SDKManager>& Slot() {
    static auto* slot = [] {
        engine::Runtime::AddResetHandler([] {
            std::lock_guard<std::mutex> lock(instanceLock);
            Slot().reset();
            SDKManager::isLogoutSucc = false;
            SDKManager::isSwitchAcc = false;
            channelId = 0;
            playerValues = nullptr;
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

void SDKManager::SetPlayerValueSource(std::function<int64_t(uint32_t)> source) {
    Slot();  // the reset handler clears the source with the rest
    playerValues = std::move(source);
}

void SDKManager::OnValueChanged(uint32_t key, int64_t diff, int32_t /*source*/) {
    if (key == kLevelKey) {
        if (diff >= 1 && PlayerValue(kLevelKey) - diff >= 1) roleEvents_.push_back("RoleLevelUp");
    } else if (key == kVipLevelKey && diff >= 1) {
        engine::Debug::Log("OnValueChanged PLAYER_VALUE_VIP_LEVEL,   curVipLevel:" +
                           std::to_string(PlayerValue(kVipLevelKey)) + ",value:" + std::to_string(diff));
        roleEvents_.push_back("RoleVipLevelUp");
    }
}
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

void SDKManager::OnSDKLoginGame(const std::string& userId, const std::string& userName,
                                const std::string& userToken) {
    engine::Debug::Log("[SDKManager] OnSDKLoginGame userid:" + userId + " username:" + userName +
                       " usertoken length:" + std::to_string(userToken.size()));
    user_ = UserRecord{userId, userName, userToken};
    hasCalledLogin_ = false;
    needNoReply_ = false;
}

void SDKManager::OnRoleCreate(uint64_t roleId, const std::string& nickname, uint64_t createTime) {
    role_ = RoleRecord{roleId, 1, nickname, std::to_string(createTime), ""};
    roleEvents_.push_back("CreateRole");
}

void SDKManager::OnPlyerLogin(uint64_t createTime) {
    if (!role_) role_ = RoleRecord();
    role_->createTime = std::to_string(createTime);
}

}  // namespace qv

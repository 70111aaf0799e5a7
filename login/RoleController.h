// The role game module (a singleton), registered by the game manager as "RoleController":
// sends the role requests (list, create, remove, enter; all kept for resending after a
// restore) and decides from the role list whether to enter the first role or to hand the
// player to the scripts, which create one. It also remembers which role reply the road waits
// for, so a restored link can tell when such a reply was lost. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameModule.h"
#include "net/proto/Packet.pb.h"

namespace qv {

class RoleController : public GameModule {
public:
    // Created on first use; dropped by the runtime reset.
    static std::shared_ptr<RoleController> Instance();

    void ListRole();
    void CreateRole(const std::string& nickname, int32_t role);
    void RemoveRole(uint64_t roleId);
    void EnterRole(uint64_t roleId);
    void OnListRoleResponse(const std::vector<Packet::ListRoleRep::RoleInfo>& list);
    void OnCreateRoleResponse(uint64_t roleId);
    void OnRemoveRoleResponse(uint64_t roleId);

    const std::vector<Packet::ListRoleRep::RoleInfo>& roleList() const { return roleList_; }

    // The id of the role reply the road waits for (8 list, 10 creation, 14 entry), 0 for none.
    uint16_t awaitedReply() const { return awaited_; }
    void ReplyArrived(uint16_t id) {
        if (awaited_ == id) awaited_ = 0;
    }
    void ClearAwaitedReply() { awaited_ = 0; }

private:
    std::vector<Packet::ListRoleRep::RoleInfo> roleList_;
    uint16_t awaited_ = 0;
};

}  // namespace qv

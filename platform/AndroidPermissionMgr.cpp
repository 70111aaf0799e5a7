/*
 * The first run that finds a customisation record copies its two values into the static fields;
 * later runs use those until Reset clears them. The list is then split, each name completed, and
 * the bridge asked for the permissions not yet granted, with the task suspended between names.
 */
#include "platform/AndroidPermissionMgr.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/runtime/Runtime.h"
#include "foundation/PackageCustomCfgMgr.h"

namespace qv {
namespace {

// Empty parts are kept: "A;;B" gives "A", "" and "B", and an empty list gives one empty entry. The
// caller skips them.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        size_t end = list.find(';', start);
        entries.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return entries;
}

bool& ResetRegistered() {
    static bool registered = false;
    return registered;
}

}  // namespace

void AndroidPermissionMgr::Reset() {
    PermissionCfgLoaded = false;
    NeedShowPermission = 0;
    PermissionList.clear();
}

engine::Task AndroidPermissionMgr::RequestPermissionScript() {
    // Reset leaves this flag alone, so the handler is registered once and not again after each
    // reset.
    if (!ResetRegistered()) {
        ResetRegistered() = true;
        engine::Runtime::AddResetHandler([] { Reset(); });
    }
    engine::Debug::Log("RequestPermissionScript>>>");
    if (!PermissionCfgLoaded) {
        const auto& record = PackageCustomSystem::PackageCustomCfgMgr::GetInst().GetPkgCustomCfg();
        // Without a record the loaded flag stays false, so a later run looks for it again.
        if (!record) {
            engine::Debug::LogWarning("[AndroidPermissionMgr] the package has no customisation record; no permissions asked");
            co_return;
        }
        NeedShowPermission = record->needShowPermisson;
        PermissionList = record->androidPermissions;
        PermissionCfgLoaded = true;
    }
    if (NeedShowPermission == 0 || PermissionList.empty()) co_return;

    // The loop walks its own split copy, so a Reset during one of the waits does not disturb it.
    for (std::string name : Split(PermissionList)) {
        // An empty entry ("A;;B") names no permission: nothing to ask, nothing to wait for.
        if (name.empty()) continue;
        // "CAMERA" becomes "android.permission.CAMERA".
        if (name.find(kPrefix) == std::string::npos) name = kPrefix + name;
        if (!engine::android::Bridge::HasUserAuthorizedPermission(name)) {
            engine::android::Bridge::RequestUserPermission(name);
            engine::Debug::Log("RequestUserPermission:" + name);
        }
        // Granted names wait too: two names take 0.6 s with the final wait.
        co_await engine::WaitForSeconds{kWaitSeconds};
    }
    co_await engine::WaitForSeconds{kWaitSeconds};
}

}  // namespace qv

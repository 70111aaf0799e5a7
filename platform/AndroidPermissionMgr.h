// Asks once per launch for the runtime permissions the package lists in its customisation
// record ("needShowPermisson", "androidPermissions": names separated by ";", the
// "android.permission." prefix added where missing). The answers are not looked at. The two
// record values are read at the first run of the process only. Main thread only.
#pragma once

#include <string>

#include "engine/core/Task.h"

namespace qv {

class AndroidPermissionMgr {
public:
    static constexpr const char* kPrefix = "android.permission.";
    static constexpr float kWaitSeconds = 0.2f;

    static inline bool PermissionCfgLoaded = false;
    static inline int NeedShowPermission = 0;
    static inline std::string PermissionList;

    // Requests each listed permission not yet granted, 0.2 s (scaled) after each and once more
    // at the end. Switched off, an empty list or no customisation record (warned): ends at once.
    static engine::Task RequestPermissionScript();
    static void Reset();
};

}  // namespace qv

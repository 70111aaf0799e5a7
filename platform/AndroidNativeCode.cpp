/*
 * Walks from the player class to the current activity, its application context and the package
 * manager, then asks that manager for the package's own information. Each step needs a handle or
 * value from an earlier one, so the order is fixed and the first step that yields nothing ends the
 * chain.
 */
#include "platform/AndroidNativeCode.h"

#include "engine/core/Debug.h"
#include "platform/PelkSDKMgr.h"

namespace qv {

namespace android = engine::android;

// Each handle is a scoped object: leaving on any step releases what was taken so far.
android::Handle AndroidNativeCode::GetPackageInfo() {
    // Logs the step's name and gives the empty handle, so each check below can report and leave in
    // one statement.
    auto fail = [](const char* step) {
        engine::Debug::LogError(std::string("[AndroidNativeCode] package information: ") + step + " failed");
        return android::Handle();
    };
    android::Handle playerClass = android::Bridge::FindClass(PelkSDKMgr::kPlayerClass);
    if (!playerClass) return fail("player class");
    android::Handle activity = android::Bridge::GetStaticObject(playerClass, PelkSDKMgr::kCurrentActivity);
    if (!activity) return fail("current activity");
    android::Handle context = android::Bridge::CallObject(activity, "getApplicationContext");
    if (!context) return fail("getApplicationContext");
    android::Handle packageManager = android::Bridge::CallObject(context, "getPackageManager");
    if (!packageManager) return fail("getPackageManager");
    android::Handle managerClass = android::Bridge::FindClass("android.content.pm.PackageManager");
    if (!managerClass) return fail("PackageManager class");
    auto flag = android::Bridge::GetStaticInt(managerClass, "GET_ACTIVITIES");
    if (!flag) return fail("GET_ACTIVITIES");
    auto name = android::Bridge::CallText(context, "getPackageName");
    if (!name) return fail("getPackageName");
    // The name goes first and the flag second, as Android's getPackageInfo takes them.
    android::Handle info = android::Bridge::CallObject(packageManager, "getPackageInfo", {*name, *flag});
    if (!info) return fail("getPackageInfo");
    return info;
}

std::optional<int32_t> AndroidNativeCode::GetVersionCode() {
    android::Handle info = GetPackageInfo();
    // The failed step was already logged, so only a missing field adds a message here.
    if (!info) return std::nullopt;
    auto code = android::Bridge::GetInt(info, "versionCode");
    if (!code) engine::Debug::LogError("[AndroidNativeCode] the package information has no versionCode");
    return code;
}

}  // namespace qv

// The installed package's facts from the phone platform: the Android version code through the
// package-information chain of the current activity, and the iOS build number (no value on
// Android). Every platform handle of the chain is released on every path. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/AndroidBridge.h"

namespace qv {

class AndroidNativeCode {
public:
    // The package-information object; empty (logged) when a step fails.
    static engine::android::Handle GetPackageInfo();
    // Its "versionCode"; none (logged) when any step fails.
    static std::optional<int32_t> GetVersionCode();
};

class IOSNativeCode {
public:
    static std::optional<std::string> GetBuildNumber() { return std::nullopt; }
};

}  // namespace qv

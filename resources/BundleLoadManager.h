// The bundle loader's manager, added at start-up as "BundleManager". Its start-up creates the
// bundle manager and, as there are no bundles to load yet, finishes in the next frame.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "frame/Base.h"

namespace qv {

class BundleLoadManager : public Manager {
public:
    std::string TypeName() const override { return "BundleLoadManager"; }
    // Calls `done` once the loader is ready (in a later frame).
    void ABLoadMgrInit(std::function<void()> done);
};

}  // namespace qv

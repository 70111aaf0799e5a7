#include "platform/DeviceTool.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "foundation/DebugLog.h"

namespace qv {
namespace {

struct Target {
    int width = 0;
    int height = 0;
    int graphicLevel = -1;
};

Target& T() {
    static auto* target = [] {
        engine::Runtime::AddResetHandler([] { T() = Target(); });
        return new Target();
    }();
    return *target;
}

}  // namespace

void DeviceTool::SetTargetResolution(int width, int height) {
    T().width = width;
    T().height = height;
}

void DeviceTool::ApplyGraphicLevel(int level) {
    T().graphicLevel = level;
    engine::Debug::Log("[DeviceTool] ApplyGraphicLevel " + std::to_string(level));
}

int DeviceTool::GraphicLevel() { return T().graphicLevel; }

void DeviceTool::KeepResolution() {
    const Target& t = T();
    if (t.width < 1 || t.height < 1) return;
    if (engine::Screen::width == t.width || engine::Screen::height == t.height) return;
    DebugLog::Log("ResolutionScale:{0}x{1}", t.width, t.height);
    engine::Screen::SetResolution(t.width, t.height, true);
}

}  // namespace qv

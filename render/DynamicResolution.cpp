#include "render/DynamicResolution.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

struct MaxSize {
    int width = 0;
    int height = 0;
    void reset() { width = height = 0; }
};

MaxSize& M() { return engine::SessionSlot<MaxSize>(); }

}  // namespace

void DynamicResolution::SetMaxSize(int width, int height) {
    M().width = width;
    M().height = height;
    engine::Debug::Log("[DynamicResolution] max size " + std::to_string(width) + "x" + std::to_string(height));
}

int DynamicResolution::MaxWidth() { return M().width; }
int DynamicResolution::MaxHeight() { return M().height; }

}  // namespace qv

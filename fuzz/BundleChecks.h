// Properties every bundle the reader accepts must have, shared by the raw and the structured
// bundle targets. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/ImageDecoder.h"

namespace engine {
class AssetBundle;
}

namespace qvfuzz {

// Largest picture a decoder may hand out, in pixels.
constexpr uint64_t kMaxImagePixels = engine::ImageDecoder::kMaxPixels;

// Loads every asset and scene of the open bundle, checks what it gets, then unloads it and
// checks the bundle is gone.
void CheckOpenBundle(const std::shared_ptr<engine::AssetBundle>& bundle);

}  // namespace qvfuzz

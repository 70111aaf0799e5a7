// Texture formats and sampling settings shared by render textures and the device's support
// table. Value types: any thread.
#pragma once

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGB4444 = 5, ARGB1555 = 6, Default = 7 };
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

}  // namespace engine

// Decoding PNG (libpng) and JPEG (libjpeg-turbo) bytes from outside into RGBA8 pixels. Both
// libraries are maintained for hostile input; their error paths end in a failed decode with a
// reason, never an abort. A header declares any size, so images larger than kMaxSide on a side
// or kMaxPixels in all are refused before any pixel memory is taken, and so is a size the
// caller does not admit. Data missing or damaged after the header fails the decode too (libjpeg
// would only warn and give what it guessed). Stateless: any thread may call it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

class ImageDecoder {
public:
    static constexpr uint32_t kMaxSide = 16384;
    // The content's largest pictures are full-screen images at the top resolution level (1920 x
    // 1080, a little wider after the aspect fit) and 2048 x 2048 atlases; 4096 x 4096 leaves
    // room and holds one decode to 64 MiB of pixels.
    static constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

    // Asked with the declared size once it is within the caps, before any pixel memory is
    // taken; false refuses the picture, with the reason in `error`.
    using Admit = std::function<bool(uint32_t width, uint32_t height, std::string& error)>;

    // The image, or empty with the reason in `error` (not PNG or JPEG, damaged or cut short,
    // too large, not admitted).
    static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, std::string& error,
                                              const Admit& admit = {});
};

}  // namespace engine

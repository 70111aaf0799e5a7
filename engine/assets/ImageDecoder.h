// Decoding PNG (libpng) and JPEG (libjpeg-turbo) bytes from outside into RGBA8 pixels. Both
// libraries are maintained for hostile input; their error paths end in a failed decode with a
// reason, never an abort, and images larger than kMaxSide on a side are refused before any
// pixel memory is taken. Stateless: any thread may call it.
#pragma once

#include <cstdint>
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

    // The image, or empty with the reason in `error` (not PNG or JPEG, damaged, too large).
    static std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace engine

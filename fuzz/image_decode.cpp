// Decoding of outside pictures (PNG, JPEG) into textures. Properties: bytes that do not decode
// leave the texture as it was and report failure; a decoded texture has a positive size within
// the pixel cap and exactly four bytes per pixel.
//
// Input: the picture's bytes.
#include <vector>

#include "engine/assets/Texture2D.h"
#include "fuzz/BundleChecks.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    const std::vector<uint8_t> bytes(data, data + size);
    engine::Texture2D texture("fuzz", 2, 3);
    texture.SetPixel(1, 2, glm::vec4(1, 0, 0, 1));
    const std::vector<uint8_t> before = texture.pixels();
    if (!texture.LoadImage(bytes)) {
        QV_FUZZ_CHECK(texture.width() == 2 && texture.height() == 3 && texture.pixels() == before,
                      "a failed decode changed the texture");
        QV_FUZZ_CHECK(engine::Texture2D::Decode("fuzz", bytes) == nullptr, "Decode and LoadImage disagree");
        return 0;
    }
    QV_FUZZ_CHECK(texture.width() > 0 && texture.height() > 0, "a decoded texture has no pixels");
    const uint64_t pixels = static_cast<uint64_t>(texture.width()) * static_cast<uint64_t>(texture.height());
    QV_FUZZ_CHECK(pixels <= qvfuzz::kMaxImagePixels, "a picture above the pixel cap was decoded");
    QV_FUZZ_CHECK(texture.pixels().size() == pixels * 4, "the pixel buffer does not match the size");
    auto decoded = engine::Texture2D::Decode("fuzz", bytes);
    QV_FUZZ_CHECK(decoded && decoded->pixels() == texture.pixels(), "decoding the same bytes twice differs");
    return 0;
}

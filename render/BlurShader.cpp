/*
 * Computes the blur passes in plain loops over rows of pixels. Install hands the blit registry a
 * lambda that forwards to Draw, which maps the centre of each destination pixel into the source
 * and writes a weighted sum of bilinear taps. Neither keeps state: the spread is read from the
 * material at every call, so it has to be set before each blit.
 */
#include "render/BlurShader.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Material.h"
#include "engine/graphics/BlitProgram.h"
#include "engine/graphics/PixelBuffer.h"
#include "render/BlurShotManager.h"

namespace qv {
namespace {

// The weights add up to 64/64, so a flat colour keeps its brightness; entry k + 3 belongs to tap
// k.
constexpr float kWeights[7] = {1 / 64.0f, 6 / 64.0f, 15 / 64.0f, 20 / 64.0f, 15 / 64.0f, 6 / 64.0f, 1 / 64.0f};

// The cast truncates, so adding 0.5 first rounds to nearest: 99.6 becomes 100.1 and then 100.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

void BlurShader::Install() {
    engine::BlitPrograms::Register(
        BlurShotManager::kShaderName,
        [](const engine::PixelBuffer& source, bool /*bilinear*/, engine::PixelBuffer& destination,
           const engine::Material& material, int pass) { Draw(source, destination, material, pass); });
}

void BlurShader::Draw(const engine::PixelBuffer& source, engine::PixelBuffer& destination,
                      const engine::Material& material, int pass) {
    if (source.empty() || destination.empty()) return;
    float spread = material.GetFloat(BlurShotManager::kDownSampleValue);
    // A script sets the spread: keep the taps finite and inside a few widths of the picture.
    if (!std::isfinite(spread)) spread = 0;
    spread = std::clamp(spread, -4096.0f, 4096.0f);
    if (spread == 0 && source.width() == destination.width() && source.height() == destination.height()) {
        // Every tap lands on the pixel's own centre.
        source.CopyScaledTo(destination);
        return;
    }
    // Source pixels per destination pixel: 200 wide into 100 gives 2, so x = 0 samples at (0 +
    // 0.5) * 2 = 1.0.
    const float sx = static_cast<float>(source.width()) / static_cast<float>(destination.width());
    const float sy = static_cast<float>(source.height()) / static_cast<float>(destination.height());
    for (int y = 0; y < destination.height(); ++y) {
        uint8_t* row = destination.Row(y);
        const float cy = (static_cast<float>(y) + 0.5f) * sy;
        for (int x = 0; x < destination.width(); ++x, row += 4) {
            const float cx = (static_cast<float>(x) + 0.5f) * sx;
            float sum[4] = {0, 0, 0, 0};
            float tap[4];
            if (pass == 1 || pass == 2) {
                for (int k = -3; k <= 3; ++k) {
                    const float d = static_cast<float>(k) * spread;
                    // One axis moves per pass, so running both covers 7 by 7 taps at the cost of
                    // 14.
                    source.SampleBilinear(pass == 2 ? cx + d : cx, pass == 1 ? cy + d : cy, tap);
                    for (int c = 0; c < 4; ++c) sum[c] += tap[c] * kWeights[k + 3];
                }
            } else {
                const float h = spread * 0.5f;
                for (float dy : {-h, h})
                    for (float dx : {-h, h}) {
                        source.SampleBilinear(cx + dx, cy + dy, tap);
                        for (int c = 0; c < 4; ++c) sum[c] += tap[c] * 0.25f;
                    }
            }
            for (int c = 0; c < 4; ++c) row[c] = ToByte(sum[c]);
        }
    }
}

}  // namespace qv

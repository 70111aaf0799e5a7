#include "engine/graphics/Graphics.h"

#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"

namespace engine {

bool Graphics::Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const Material* material, int pass) {
    for (const auto* texture : {source.get(), destination.get()}) {
        if (texture && texture->released()) {
            Debug::LogError("[Graphics] Blit refused: \"" + texture->name() + "\" is released");
            return false;
        }
    }
    // A destination never created is allocated by its first use, as on the device.
    if (destination && !destination->IsCreated() && !destination->Create()) return false;
    RenderRecord r;
    r.kind = RenderRecord::Kind::Blit;
    r.source = source ? source->name() : "none";
    r.target = destination ? destination->name() : "screen";
    r.pass = pass;
    if (material) {
        r.material = material->name();
        r.floats = material->floats();
    }
    RenderLog::Add(std::move(r));
    ++RenderStats::blits;
    // The pixels travel as a plain copy scaled to the destination: materials are not run.
    const PixelBuffer* from = source ? source->pixelBuffer() : nullptr;
    PixelBuffer* to = destination ? destination->pixelBuffer() : &FrameBuffer::Screen();
    if (from && to && from != to) from->CopyScaledTo(*to);
    return true;
}

}  // namespace engine

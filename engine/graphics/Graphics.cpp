#include "engine/graphics/Graphics.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/graphics/BlitProgram.h"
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
    const PixelBuffer* from = source ? source->pixelBuffer() : nullptr;
    PixelBuffer* to = destination ? destination->pixelBuffer() : &FrameBuffer::Screen();
    if (!from || !to) return true;
    const bool bilinear = source->filterMode != FilterMode::Point;
    const BlitPrograms::Program* program = material ? BlitPrograms::Find(material->shaderName()) : nullptr;
    if (!program) {
        // No program for the material's shader: the pixels travel as a copy scaled to the
        // destination.
        if (from != to) from->CopyScaledTo(*to, bilinear);
        return true;
    }
    // Every pass of the material in turn, each over what the one before wrote; a pass reads a
    // copy when it would read the buffer it writes.
    const int first = pass >= 0 ? pass : 0;
    const int last = pass >= 0 ? pass : std::max(1, material->passCount()) - 1;
    PixelBuffer copy;
    for (int p = first; p <= last; ++p) {
        const PixelBuffer* in = p == first ? from : to;
        if (in == to) {
            copy = *to;
            in = &copy;
        }
        (*program)(*in, p == first ? bilinear : true, *to, *material, p);
    }
    return true;
}

}  // namespace engine

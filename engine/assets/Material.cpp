/*
 * Checks a pass index against passCount() before handing the material to GL::SetPass.
 */
#include "engine/assets/Material.h"

#include "engine/graphics/GL.h"

namespace engine {

bool Material::SetPass(int pass) const {
    if (pass < 0 || pass >= passCount()) return false;
    GL::SetPass(*this, pass);
    return true;
}

}  // namespace engine

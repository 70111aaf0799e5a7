#include "render/GameTownShaderControl.h"

#include "engine/core/GameObject.h"

namespace qv {

GameTownShaderControl* GameTownShaderControl::GetInst() {
    return engine::GameObject::FindObjectOfType<GameTownShaderControl>(true);
}

}  // namespace qv

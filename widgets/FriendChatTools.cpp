#include "widgets/FriendChatTools.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace qv {

void FriendChatTools::DeleteAllChilds(engine::Transform* parent) {
    if (!parent) return;
    for (engine::Transform* child : std::vector<engine::Transform*>(parent->children()))
        engine::Object::Destroy(child->gameObject());
}

}  // namespace qv

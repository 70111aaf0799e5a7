// FriendChatTools for scripts: clearing an interface object of its children.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "widgets/FriendChatTools.h"

namespace qv {

void BindFriendChatTools(lua_State* L) {
    engine::lua::Class<FriendChatTools>(L, "FriendChatTools").Static("DeleteAllChilds", [](engine::GameObject* parent) {
        FriendChatTools::DeleteAllChilds(parent ? parent->transform() : nullptr);
    });
}

}  // namespace qv

// FriendChatTools for scripts, in registration order. A refused name or path and a file-system
// failure raise a script error (already logged with "[FriendChatTools]"); GetAllChatFolder
// gives nil when the chat cache does not exist.
#include <optional>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "widgets/FriendChatTools.h"

namespace qv {
namespace {

template <class T>
T OrRaise(std::optional<T> value, const char* operation) {
    if (!value) throw engine::lua::ScriptError(std::string("FriendChatTools.") + operation + " failed");
    return std::move(*value);
}

void OrRaise(bool ok, const char* operation) {
    if (!ok) throw engine::lua::ScriptError(std::string("FriendChatTools.") + operation + " failed");
}

}  // namespace

void BindFriendChatTools(lua_State* L) {
    using F = FriendChatTools;
    engine::lua::Class<F>(L, "FriendChatTools")
        .Static("GetChatFileName",
                [](const std::string& file, const std::string& folder, const std::string& owner) {
                    return OrRaise(F::GetChatFileName(file, folder, owner), "GetChatFileName");
                })
        .Static("GetListFileName",
                [](const std::string& owner) { return OrRaise(F::GetListFileName(owner), "GetListFileName"); })
        .Static("DeleteFolderByName",
                [](const std::string& name) { OrRaise(F::DeleteFolderByName(name), "DeleteFolderByName"); })
        .Static("GetAllChatFolder", [] { return F::GetAllChatFolder(); })
        .Static("ReadChatHistory",
                [](const std::string& path) { return OrRaise(F::ReadChatHistory(path), "ReadChatHistory"); })
        .Static("WriteChatHistory",
                [](const std::string& path, const std::string& content) {
                    OrRaise(F::WriteChatHistory(path, content), "WriteChatHistory");
                })
        .Static("DeleteAllChilds",
                [](engine::GameObject* parent) { F::DeleteAllChilds(parent ? parent->transform() : nullptr); })
        .Static("GetGmFilePath",
                [](const std::string& file) { return OrRaise(F::GetGmFilePath(file), "GetGmFilePath"); })
        .StaticProperty("IsEditor", [] { return F::IsEditor(); });
}

}  // namespace qv

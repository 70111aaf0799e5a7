// The script text cache: the constructor, Instance and the file operations. A missing file is
// a script error of GetContent.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "resources/FileCacheManager.h"

namespace qv {

void BindFileCacheManager(lua_State* L) {
    using F = FileCacheManager;
    engine::lua::Class<FileCacheManager>(L, "FileCacheManager")
        .Constructor<>()
        .StaticProperty("Instance", []() -> F& { return F::Instance(); })
        .Method("GetFilePath", &F::GetFilePath)
        .Method("GetContent",
                [](F& f, const std::string& path) {
                    auto text = f.GetContent(path);
                    if (!text) throw engine::lua::ScriptError("file not found: " + path);
                    return *text;
                })
        .Method("WriteContent", &F::WriteContent)
        .Method("DeleteFile", &F::DeleteFile)
        .Method("GetChildFolders", &F::GetChildFolders)
        .Method("DeleteFolder", &F::DeleteFolder);
}

}  // namespace qv

// DownloadManager for scripts: script text downloads and dropping their callbacks. A script
// function given to HttpDownload becomes a native action taking the body text.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "launch/DownloadManager.h"

namespace qv {

void BindDownloadManager(lua_State* L) {
    engine::lua::Class<DownloadManager>(L, "DownloadManager")
        .Base<engine::Component>()
        .Method("HttpDownload", [](DownloadManager& m, const std::string& domain, const std::string& file,
                                   std::function<void(std::string)> callBack,
                                   int32_t hint) { return m.HttpDownload(domain, file, std::move(callBack), hint); })
        .Method("CloseCallBack", [](DownloadManager& m, int32_t id) { m.CloseCallBack(id); });
}

}  // namespace qv

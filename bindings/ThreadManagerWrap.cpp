// ThreadManager.AddEvent for scripts, with the event record (ThreadEvent: Key and the text
// parameters evParams) and the report record given to the callback (NotiData: evName and
// evParam as text).
#include <any>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/Message.h"
#include "frame/ThreadManager.h"

namespace qv {

void BindThreadManager(lua_State* L) {
    engine::lua::Class<ThreadEvent>(L, "ThreadEvent")
        .Constructor<>()
        .Field("Key", &ThreadEvent::Key)
        .Property(
            "evParams",
            [](const ThreadEvent& e) {
                std::vector<std::string> out;
                for (const std::any& a : e.evParams) out.push_back(BodyToString(a));
                return out;
            },
            [](ThreadEvent& e, const std::vector<std::string>& params) {
                e.evParams.assign(params.begin(), params.end());
            });
    engine::lua::Class<NotiData>(L, "NotiData")
        .Field("evName", &NotiData::evName)
        .Property("evParam", [](const NotiData& d) { return BodyToString(d.evParam); });
    engine::lua::Class<ThreadManager>(L, "ThreadManager")
        .Base<engine::Component>()
        .Static("AddEvent", [](const ThreadEvent& event, ThreadManager::EventCallback callback) {
            ThreadManager::AddEvent(event, std::move(callback));
        });
}

}  // namespace qv

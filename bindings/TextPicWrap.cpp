// TextPic for scripts: the click function (href, box centre, world point, rectangle centre),
// the marking that refreshes its images and links, the read-only preferred sizes and the text.
#include <optional>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/TextPic.h"

namespace qv {

void BindTextPic(lua_State* L) {
    engine::lua::Class<TextPic>(L, "TextPic")
        .Base<engine::Component>()
        .Property(
            "luaFunction", [](const TextPic& t) { return t.luaFunction; },
            [](TextPic& t, std::function<void(std::string, glm::vec2, glm::vec3, glm::vec2)> f) {
                t.luaFunction = std::move(f);
            })
        .Method("SetVerticesDirty", [](TextPic& t) { t.SetVerticesDirty(); })
        .Property("preferredWidth", [](const TextPic& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](const TextPic& t) { return t.preferredHeight(); })
        .Property(
            "text", [](const TextPic& t) { return t.text(); }, [](TextPic& t, const std::string& s) { t.SetText(s); });
}

}  // namespace qv

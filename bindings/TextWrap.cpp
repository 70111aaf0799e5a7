// The engine's text for scripts: its string (read and write) and its font size, so panels can
// read and set their labels.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Text.h"

namespace qv {

void BindText(lua_State* L) {
    engine::lua::Class<engine::Text>(L, "Text")
        .Base<engine::Component>()
        .Property(
            "text", [](const engine::Text& t) { return t.text(); },
            [](engine::Text& t, const std::string& s) { t.SetText(s); })
        .Property(
            "fontSize", [](const engine::Text& t) { return t.fontSize(); },
            [](engine::Text& t, int size) { t.SetFontSize(size); });
}

}  // namespace qv

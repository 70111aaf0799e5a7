// EmojiText for scripts: the click function (called with the href), the link switch and the
// read-only preferred sizes of its display text.
#include <optional>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/EmojiText.h"

namespace qv {

void BindEmojiText(lua_State* L) {
    engine::lua::Class<EmojiText>(L, "EmojiText")
        .Base<engine::Component>()
        .Property(
            "HrefClickAction", [](const EmojiText& t) { return t.HrefClickAction; },
            [](EmojiText& t, engine::lua::LuaFunction f) { t.HrefClickAction = std::move(f); })
        .Property(
            "IsHandleHref", [](const EmojiText& t) { return t.IsHandleHref(); },
            [](EmojiText& t, bool v) { t.SetIsHandleHref(v); })
        .Property("preferredWidth", [](const EmojiText& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](const EmojiText& t) { return t.preferredHeight(); });
}

}  // namespace qv

// EmojiText for scripts: the click function (called with the href), the link switch, the
// read-only preferred sizes of its display text, the display text itself and each link's href
// and boxes (x, y, width, height in turn) as the last mesh build left them.
#include <optional>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/core/Utf.h"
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
        .Property("displayText", [](const EmojiText& t) { return engine::Utf16ToUtf8(t.displayText()); })
        .Method("GetLinkCount", [](const EmojiText& t) { return static_cast<int32_t>(t.links().size()); })
        .Method("GetLinkName",
                [](const EmojiText& t, int32_t i) {
                    return i >= 0 && static_cast<size_t>(i) < t.links().size() ? t.links()[i].name : std::string();
                })
        .Method("GetLinkBoxes",
                [](const EmojiText& t, int32_t i) {
                    std::vector<float> out;
                    if (i < 0 || static_cast<size_t>(i) >= t.links().size()) return out;
                    for (const engine::Rect& r : t.links()[i].boxes) out.insert(out.end(), {r.x, r.y, r.width, r.height});
                    return out;
                })
        .Property("preferredWidth", [](const EmojiText& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](const EmojiText& t) { return t.preferredHeight(); });
}

}  // namespace qv

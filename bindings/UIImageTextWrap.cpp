// The self-sizing and image texts for scripts: UIImageText (a number or a text as image glyphs,
// one sprite for the first glyph, its glyph template) and ShrinkText's line count.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Image.h"
#include "widgets/ShrinkText.h"
#include "widgets/UIImageText.h"

namespace qv {

void BindUIImageText(lua_State* L) {
    engine::lua::Class<UIImageText>(L, "UIImageText")
        .Base<engine::Component>()
        .Method("SetValue", [](UIImageText& t, int32_t value) { t.SetValue(value); })
        .Method("SetValue", [](UIImageText& t, const std::string& text) { t.SetValue(text); })
        .Method("SetSprite", [](UIImageText& t, int32_t id) { t.SetSprite(id); })
        .Field("RawImg", &UIImageText::RawImg);
    engine::lua::Class<ShrinkText>(L, "ShrinkText")
        .Base<engine::Component>()
        .Property("VisibleLines", [](const ShrinkText& t) { return t.VisibleLines(); });
}

}  // namespace qv

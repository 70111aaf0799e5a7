// CaretPosRecorder for scripts: the recorded caret and the text with a code inserted there.
#include <optional>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "widgets/CaretPosRecorder.h"

namespace qv {

void BindCaretPosRecorder(lua_State* L) {
    engine::lua::Class<CaretPosRecorder>(L, "CaretPosRecorder")
        .Base<engine::Component>()
        .Field("caretPosition", &CaretPosRecorder::caretPosition)
        .Method("GetEmojiString", [](const CaretPosRecorder& r, const std::string& text, const std::string& code) {
            return r.GetEmojiString(text, code);
        });
}

}  // namespace qv

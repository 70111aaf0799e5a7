// The languages for scripts: LanguageMgr and its Config rows, LanguageService and TextType.
// Both services are held by reference and read as gone once dropped (LanguageService.Clear).
// GetUnusedVariant of a name outside the language table raises a script error.
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "foundation/LanguageMgr.h"
#include "foundation/LanguageService.h"
#include "foundation/StringFormat.h"

namespace qv {
namespace {

using engine::lua::LuaValue;

// A script value as a format argument: texts, whole numbers, numbers and flags keep their
// kind; anything else formats as its script text.
FormatArg ToFormatArg(const LuaValue& v) {
    if (v.IsString()) return FormatArg(v.AsString());
    if (v.IsInteger()) return FormatArg(v.AsInteger());
    if (v.IsNumber()) return FormatArg(v.AsNumber());
    if (v.IsBool()) return FormatArg(v.AsBool());
    return FormatArg(v.ToString());
}

// Scripts look texts up in their innermost loops, so GetFromFile answers from a table of the
// texts per service instance and text type: the first lookup of a type copies all of its texts
// at once, so a found text is always a table read and a loop of lookups stays in compiled code
// without ever calling out (a copy filled one miss at a time would have the loop compiled around
// the native call). The instance of the last lookup is remembered with its tables, so a loop
// over one instance compares one value instead of walking the per-instance tables. The service
// drops every copy, the remembered one included, whenever its texts reload or the instance goes
// (textsDropped), so a service held past Clear reads as gone again. Whatever is not in the copy
// (an unknown id or type, a bad argument) goes to the native call, which warns, hands the
// traceback and answers "ERROR_TEXT", or raises, as before.
constexpr const char* kMemoise = R"(
local meta, rows = ...
local methods = meta.__methods
local native = methods.GetFromFile
local rawequal, type = rawequal, type
local caches = setmetatable({}, {__mode = 'k'})
local lastSelf, lastByType = nil, nil
local function textsOf(self, t)
  local byType = caches[self]
  if byType == nil then byType = {} caches[self] = byType end
  lastSelf, lastByType = self, byType
  local texts = byType[t]
  if texts == nil then
    texts = rows(self, t) or false
    byType[t] = texts
  end
  return texts
end
methods.GetFromFile = function(self, t, id, extra)
  if type(t) ~= 'number' or t ~= t then return native(self, t, id) end
  local texts
  if rawequal(self, lastSelf) then texts = lastByType[t] end
  if texts == nil then texts = textsOf(self, t) end
  if texts then
    local s = texts[id]
    if s ~= nil then return s end
  end
  return native(self, t, id)
end
-- A native __index would leave the compiled code on every method read; this one resolves the
-- script-side and native methods itself and hands only properties to the native index.
local indexfn = meta.__indexfn
meta.__index = function(self, k)
  local m = methods[k]
  if type(m) == 'function' then return m end
  return indexfn(self, k)
end
return function()
  caches = setmetatable({}, {__mode = 'k'})
  lastSelf, lastByType = nil, nil
end
)";

// rows(service, type): every text of one type as a table of id to text; nil for a service that
// is gone, a value that is no whole number of the enumeration or a type without texts.
int TextRows(lua_State* L) {
    bool dead = false;
    LanguageService* service = engine::lua::ClassPointer<LanguageService>(L, 1, dead);
    const lua_Number value = lua_type(L, 2) == LUA_TNUMBER ? lua_tonumber(L, 2) : -1;
    const auto* texts = service && value >= 0 && value <= static_cast<lua_Number>(TextType::REVIEW) &&
                                value == static_cast<lua_Number>(static_cast<int32_t>(value))
                            ? service->Table(static_cast<TextType>(static_cast<int32_t>(value)))
                            : nullptr;
    if (!texts) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, static_cast<int>(texts->size()), 0);
    for (const auto& [id, text] : *texts) {
        lua_pushlstring(L, text.data(), text.size());
        lua_rawseti(L, -2, id);
    }
    return 1;
}

void MemoiseGetFromFile(lua_State* L) {
    if (!engine::lua::PushMetatable(L, &engine::lua::ClassOf<LanguageService>())) return;
    if (luaL_loadstring(L, kMemoise) != 0) {
        engine::Debug::LogError(std::string("[LanguageService] ") + lua_tostring(L, -1));
        lua_pop(L, 2);
        return;
    }
    lua_insert(L, -2);
    lua_pushcfunction(L, TextRows);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        engine::Debug::LogError(std::string("[LanguageService] ") + lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    // The drop hook of this state joins those of earlier states; a closed state's handle is dead
    // and its call does nothing.
    engine::lua::LuaFunction drop(engine::lua::LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    auto& hook = LanguageService::links().textsDropped;
    hook = [earlier = hook, drop] {
        if (earlier) earlier();
        if (drop.IsAlive()) drop.Call();
    };
}

}  // namespace

void BindLanguages(lua_State* L) {
    auto text = engine::lua::Enum(L, "TextType");
    for (int32_t t = 0; t <= static_cast<int32_t>(TextType::REVIEW); ++t)
        text.Value(TextTypeName(static_cast<TextType>(t)).c_str(), t);

    using Config = LanguageMgr::Config;
    engine::lua::Class<Config>(L, "Config")
        .Constructor<>()
        .Property("Display", [](const Config& c) { return c.Display; })
        .Property("Variant", [](const Config& c) { return c.Variant; })
        .Property("VariantName", [](const Config& c) { return c.VariantName(); })
        .Property("LanguageName", [](const Config& c) { return c.LanguageName(); });

    engine::lua::Class<LanguageMgr>(L, "LanguageMgr")
        .StaticProperty("Instance", [] { return &LanguageMgr::Instance(); })
        .Method("SetSavedLanguage", [](LanguageMgr& m, const std::string& name) { m.SetSavedLanguage(name); })
        .Method("SetSupport", [](LanguageMgr& m, const std::vector<std::string>& names,
                                 bool useDefault) { m.SetSupport(names, useDefault); })
        .Method("IsSupport", [](const LanguageMgr& m, int32_t code) { return m.IsSupport(code); })
        .Method("FindVariant",
                [](const LanguageMgr& m, const std::string& name, bool flag) { return m.FindVariant(name, flag); })
        .Method("GetUnusedVariant",
                [](const LanguageMgr& m, const std::string& name) {
                    auto variants = m.GetUnusedVariant(name);
                    if (!variants) throw engine::lua::ScriptError("GetUnusedVariant: no language named " + name);
                    return *variants;
                })
        .Property("SupportList", [](const LanguageMgr& m) { return m.SupportList(); })
        .Property("Variant", [](const LanguageMgr& m) { return m.Variant(); })
        .Property("LanguageName", [](const LanguageMgr& m) { return m.LanguageName(); });

    engine::lua::Class<LanguageService>(L, "LanguageService")
        .StaticProperty("Instance", [] { return &LanguageService::Instance(); })
        .StaticProperty("Default", [] { return LanguageService::Default(); })
        .StaticProperty("Languages", [] { return LanguageService::Languages(); })
        .Static("Clear", [] { LanguageService::Clear(); })
        .Property(
            "Language", [](const LanguageService& s) { return s.Language(); },
            [](LanguageService& s, const std::string& value) { s.SetLanguage(value); })
        .Method("GetFromFile", [](LanguageService& s, TextType type, int32_t id) { return s.GetFromFile(type, id); })
        .Method("GetFromFile", [](LanguageService& s, TextType type, int32_t id,
                                  const LuaValue& /*ignored*/) { return s.GetFromFile(type, id); })
        .Method("GetFromFileWithParam",
                [](LanguageService& s, TextType type, int32_t id, const std::vector<LuaValue>& args) {
                    std::vector<FormatArg> formatArgs;
                    formatArgs.reserve(args.size());
                    for (const LuaValue& v : args) formatArgs.push_back(ToFormatArg(v));
                    return s.GetFromFileWithParam(type, id, formatArgs);
                });
    MemoiseGetFromFile(L);
}

}  // namespace qv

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

// Scripts look texts up in their innermost loops, so GetFromFile keeps what it found in a table
// per service instance and text type: a repeated lookup is a table read instead of a native
// call. The instance and type of the last lookup are remembered with their table, so a loop
// over one type compares two values instead of walking the per-instance tables. The service
// drops every cache, the remembered one included, whenever its texts reload or the instance
// goes (textsDropped), so a service held past Clear reads as gone again; misses ("ERROR_TEXT",
// with their warning and traceback) are never kept.
constexpr const char* kMemoise = R"(
local meta = ...
local methods = meta.__methods
local native = methods.GetFromFile
local rawequal = rawequal
local caches = setmetatable({}, {__mode = 'k'})
local lastSelf, lastType, lastTexts = nil, nil, nil
methods.GetFromFile = function(self, t, id, extra)
  local texts
  if t == lastType and rawequal(self, lastSelf) then
    texts = lastTexts
  else
    local byType = caches[self]
    if byType == nil then byType = {} caches[self] = byType end
    texts = byType[t]
    if texts == nil then texts = {} byType[t] = texts end
    lastSelf, lastType, lastTexts = self, t, texts
  end
  local s = texts[id]
  if s == nil then
    s = native(self, t, id)
    if s ~= 'ERROR_TEXT' then texts[id] = s end
  end
  return s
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
  lastSelf, lastType, lastTexts = nil, nil, nil
end
)";

void MemoiseGetFromFile(lua_State* L) {
    if (!engine::lua::PushMetatable(L, &engine::lua::ClassOf<LanguageService>())) return;
    if (luaL_loadstring(L, kMemoise) != 0) {
        engine::Debug::LogError(std::string("[LanguageService] ") + lua_tostring(L, -1));
        lua_pop(L, 2);
        return;
    }
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) {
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

// The localised texts beside plain counterparts over the same data:
//   loading: nine string files of 5,000 rows each through LanguageService (the column-table
//     reader, per-row checks, one id-to-text table per type) against a plain nlohmann parse of
//     the same bytes and a walk of the "id" and "string" columns into the same kind of table.
//     Target: within 1.5 times the plain walk.
//   lookups: 100,000 GetFromFile calls from a Lua loop through the binding against 100,000
//     reads of a Lua table indexed by id. Target: within 2 times the table reads.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Runtime.h"
#include "foundation/LanguageService.h"

namespace {

constexpr int kRows = 5000;

const std::vector<std::string>& FileNames() {
    static const std::vector<std::string> names = {"Hint", "Interface", "Dialogue", "Task", "Item",
                                                   "Unit", "Skill",     "Activity", "Name"};
    return names;
}

std::vector<uint8_t> MakeFile(const std::string& kind) {
    nlohmann::json ids = nlohmann::json::array(), texts = nlohmann::json::array(), notes = nlohmann::json::array();
    for (int i = 1; i <= kRows; ++i) {
        ids.push_back(i);
        texts.push_back(kind + " text number " + std::to_string(i) + " with {0} in it");
        notes.push_back(i % 7);
    }
    std::string text = nlohmann::json{{"id", ids}, {"string", texts}, {"note", notes}}.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

const std::map<std::string, std::vector<uint8_t>>& Files() {
    static const auto files = [] {
        std::map<std::string, std::vector<uint8_t>> f;
        for (const auto& name : FileNames()) f["string/StringConfig_" + name] = MakeFile(name);
        return f;
    }();
    return files;
}

void InstallFiles() {
    qv::LanguageService::links().loadStringFile = [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        auto it = Files().find(path);
        if (it == Files().end()) return std::nullopt;
        return it->second;
    };
}

void BM_LoadThroughLanguageService(benchmark::State& state) {
    engine::Runtime::Initialize();
    engine::Debug::SetConsoleEnabled(false);
    InstallFiles();
    for (auto _ : state) {
        qv::LanguageService::Clear();
        benchmark::DoNotOptimize(&qv::LanguageService::Instance());
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_LoadThroughLanguageService)->Unit(benchmark::kMillisecond);

void BM_LoadPlainColumnWalk(benchmark::State& state) {
    for (auto _ : state) {
        std::unordered_map<int32_t, std::unordered_map<int32_t, std::string>> tables;
        int32_t type = 0;
        for (const auto& [path, bytes] : Files()) {
            std::vector<uint8_t> copy = bytes;  // the service's loader hands over a copy too
            auto doc = nlohmann::json::parse(copy.begin(), copy.end());
            const auto& ids = doc["id"];
            const auto& texts = doc["string"];
            auto& table = tables[type++];
            for (size_t i = 0; i < ids.size(); ++i) table.emplace(ids[i].get<int32_t>(), texts[i].get<std::string>());
        }
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_LoadPlainColumnWalk)->Unit(benchmark::kMillisecond);

constexpr const char* kLookups = R"(
local s, hint = LanguageService.Instance, TextType.HINT
return function()
  local n = 0
  for i = 1, 100000 do n = n + #s:GetFromFile(hint, (i % 5000) + 1) end
  return n
end)";

constexpr const char* kTableLookups = R"(
local t = {}
for i = 1, 5000 do t[i] = 'Hint text number ' .. i .. ' with {0} in it' end
return function()
  local n = 0
  for i = 1, 100000 do n = n + #t[(i % 5000) + 1] end
  return n
end)";

void RunLookups(benchmark::State& state, const char* chunk, bool bind) {
    engine::Runtime::Initialize();
    engine::Debug::SetConsoleEnabled(false);
    InstallFiles();
    {
        engine::lua::LuaState lua;
        if (bind) qv::BindLanguages(lua.L());
        lua_State* L = lua.L();
        if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
        } else {
            int loop = luaL_ref(L, LUA_REGISTRYINDEX);
            for (auto _ : state) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
                if (lua_pcall(L, 0, 1, 0) != 0) {
                    state.SkipWithError(lua_tostring(L, -1));
                    break;
                }
                benchmark::DoNotOptimize(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
        }
    }
    engine::Runtime::Shutdown();
}

void BM_GetFromFileFromLua(benchmark::State& state) { RunLookups(state, kLookups, true); }
BENCHMARK(BM_GetFromFileFromLua)->Unit(benchmark::kMillisecond);

void BM_LuaTableLookup(benchmark::State& state) { RunLookups(state, kTableLookups, false); }
BENCHMARK(BM_LuaTableLookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

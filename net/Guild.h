// The local player's guild record with its server-synced value table (u32 -> i64) and
// variable table (u64 -> i64), and its script view LuaGuild. One process-wide record,
// Guild::Self, created on first use and reset with the runtime. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/lua/LuaObjects.h"
#include "net/SyncedTables.h"

namespace Packet {
class GuildValuesSync;
}

namespace qv {

class Guild;

class GuildValues : public SyncedValues {
public:
    explicit GuildValues(Guild& owner) : owner_(owner) {}
    // Applies the entries in order; unless the source is negative each change is announced
    // to Guild.OnValueChange before the next entry is applied.
    void OnValuesSync(const Packet::GuildValuesSync& message);

private:
    Guild& owner_;
};

class GuildVars : public SyncedVars {
public:
    explicit GuildVars(Guild&) {}
};

// What the scripts may do with the guild record; scripts hold it by reference.
class LuaGuild : public engine::lua::Referenced {
public:
    explicit LuaGuild(Guild& guild) : guild_(guild) {}

    uint64_t Id() const;
    const std::string& Name() const;
    const std::string& GetDeclaration() const;
    void SetName(std::string name);
    void SetDeclaration(std::string declaration);
    void SetJoinLvlLimit(int32_t level);
    int32_t GetJionLvlLimit() const;
    int64_t GetValue(uint32_t key) const;
    int64_t GetVar(uint32_t high, uint32_t low) const;
    // Native callers only: empties the guild's value and variable tables.
    void Clear();

    Guild& record() const { return guild_; }

private:
    Guild& guild_;
};

class Guild {
public:
    static Guild& Self();

    LuaGuild& GetLua() { return lua_; }
    GuildValues& GetValues() { return values_; }
    GuildVars& GetVars() { return vars_; }

    // Empties the value and variable tables; the base fields stay.
    void Init();
    // Guild.OnRelease with the script view.
    void Release();

    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    int32_t level() const { return level_; }
    const std::string& declaration() const { return declaration_; }
    int32_t joinlimit() const { return joinlimit_; }
    int32_t needapprove() const { return needapprove_; }
    int32_t flag() const { return flag_; }
    void SetId(uint64_t v) { id_ = v; }
    void SetName(std::string v) { name_ = std::move(v); }
    void SetLevel(int32_t v) { level_ = v; }
    void SetDeclaration(std::string v) { declaration_ = std::move(v); }
    void SetJoinlimit(int32_t v) { joinlimit_ = v; }
    void SetNeedapprove(int32_t v) { needapprove_ = v; }
    void SetFlag(int32_t v) { flag_ = v; }

    Guild();
    Guild(const Guild&) = delete;
    Guild& operator=(const Guild&) = delete;

private:
    LuaGuild lua_;
    GuildValues values_;
    GuildVars vars_;
    uint64_t id_ = 0;
    std::string name_;
    int32_t level_ = 0;
    std::string declaration_;
    int32_t joinlimit_ = 0;
    int32_t needapprove_ = 0;
    int32_t flag_ = 0;
};

}  // namespace qv

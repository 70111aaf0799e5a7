// The local player's record with its server-synced value table (u32 -> i64) and variable
// table (u64 -> i64), its script view LuaPlayer, and the two script-call paths to and from
// the server. One process-wide record, Player::Self, created on first use (which also
// creates Guild::Self) and reset with the runtime. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/lua/LuaObjects.h"
#include "net/SyncedTables.h"

namespace Packet {
class PlayerValuesSync;
}

namespace qv {

class Player;
class LuaGuild;

// Well-known keys of the player's value table; the scripts define the rest.
struct PlayerValueDef {
    static constexpr uint32_t PLAYER_VALUE_DIAMOND = 1;
    static constexpr uint32_t PLAYER_VALUE_GOLD = 2;
    static constexpr uint32_t PLAYER_VALUE_EXP = 3;
    static constexpr uint32_t PLAYER_VALUE_LEVEL = 5;
    static constexpr uint32_t PLAYER_VALUE_FIGHTPOWER = 6;
    static constexpr uint32_t PLAYER_VALUE_VIP_LEVEL = 17;
};

class PlayerValues : public SyncedValues {
public:
    explicit PlayerValues(Player& owner) : owner_(owner) {}
    // Applies the entries in order; unless the source is negative each change is announced
    // (Player.OnValueChange, then the SDK manager) before the next entry is applied.
    void OnValuesSync(const Packet::PlayerValuesSync& message);

private:
    Player& owner_;
};

class PlayerVars : public SyncedVars {
public:
    explicit PlayerVars(Player&) {}
};

// What the scripts may do with the player record; scripts hold it by reference.
class LuaPlayer : public engine::lua::Referenced {
public:
    explicit LuaPlayer(Player& player);

    uint64_t Id() const;
    uint32_t Role() const;
    const std::string& NickName() const;
    uint64_t GuildId() const;
    const std::string& AutoGraph() const;
    void SetRole(uint32_t role);
    void SetNickName(std::string name);
    void SetAutoGraph(std::string text);
    // A guild id of 0 also empties the guild's value and variable tables.
    void SetGuildId(uint64_t id);
    int64_t GetValue(uint32_t key) const;
    int64_t GetVar(uint32_t high, uint32_t low) const;
    // The guild's view while GuildId is not 0, else null.
    LuaGuild* GetMyGuild() const;
    // Sends the payload to the server as a script call, cached until acknowledged.
    void CallServerScript(std::span<const uint8_t> payload);

    Player& record() const { return player_; }

private:
    Player& player_;
    LuaGuild& guild_;
};

class Player {
public:
    static Player& Self();

    LuaPlayer& GetLua() { return lua_; }
    PlayerValues& GetValues() { return values_; }
    PlayerVars& GetVars() { return vars_; }

    // Empties the value and variable tables; the base fields stay.
    void Init();
    // Player.OnLogin with the view, then the crash-report user id "id:{0} name:{1}".
    void OnLogin();
    void OnLogout();
    void Release();
    // Rpc.OnCallScript with the server's payload.
    void OnRemoteScriptCall(std::span<const uint8_t> payload);

    uint64_t Id() const { return id_; }
    uint32_t Role() const { return role_; }
    const std::string& NickName() const { return nickName_; }
    const std::string& AutoGraph() const { return autoGraph_; }
    uint64_t GuildId() const { return guildId_; }
    uint64_t Accid() const { return accid_; }
    const std::string& Accname() const { return accname_; }
    void SetId(uint64_t v) { id_ = v; }
    void SetRole(uint32_t v) { role_ = v; }
    void SetNickName(std::string v) { nickName_ = std::move(v); }
    void SetAutoGraph(std::string v) { autoGraph_ = std::move(v); }
    void SetGuildId(uint64_t v) { guildId_ = v; }
    void SetAccid(uint64_t v) { accid_ = v; }
    void SetAccname(std::string v) { accname_ = std::move(v); }

    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

private:
    LuaPlayer lua_;
    PlayerValues values_;
    PlayerVars vars_;
    uint64_t id_ = 0;
    uint32_t role_ = 0;
    std::string nickName_;
    std::string autoGraph_;
    uint64_t guildId_ = 0;
    uint64_t accid_ = 0;
    std::string accname_;
};

}  // namespace qv

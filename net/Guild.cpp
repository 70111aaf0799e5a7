/*
 * Backs the script view with the one guild record: LuaGuild holds only a reference, so its getters
 * and setters act on the Guild itself. Synced values pass through the shared table code, which
 * hands a reported change to a script hook together with that same view. The base fields and the
 * two tables are separate state, and clearing touches the tables alone.
 */
#include "net/Guild.h"

#include "engine/core/SessionSlot.h"
#include "net/RecordHooks.h"
#include "net/proto/Packet.pb.h"

namespace qv {
namespace {

std::unique_ptr<Guild>& GuildSlot() { return engine::SessionSlot<std::unique_ptr<Guild>>(); }

}  // namespace

void GuildValues::OnValuesSync(const Packet::GuildValuesSync& message) {
    ApplySync(message, [this](uint32_t key, int64_t diff, int32_t source) {
        RecordHooks::Call("Guild.OnValueChange", RecordHooks::Get().guildOnValueChange, owner_.GetLua(), key, diff,
                          source);
    });
}

uint64_t LuaGuild::Id() const { return guild_.id(); }
const std::string& LuaGuild::Name() const { return guild_.name(); }
const std::string& LuaGuild::GetDeclaration() const { return guild_.declaration(); }
void LuaGuild::SetName(std::string name) { guild_.SetName(std::move(name)); }
void LuaGuild::SetDeclaration(std::string declaration) { guild_.SetDeclaration(std::move(declaration)); }
void LuaGuild::SetJoinLvlLimit(int32_t level) { guild_.SetJoinlimit(level); }
int32_t LuaGuild::GetJionLvlLimit() const { return guild_.joinlimit(); }
int64_t LuaGuild::GetValue(uint32_t key) const { return guild_.GetValues().GetValue(key); }
int64_t LuaGuild::GetVar(uint32_t high, uint32_t low) const { return guild_.GetVars().GetVar(high, low); }
void LuaGuild::Clear() { guild_.Init(); }

// The three members take a reference to a Guild still under construction, which works because
// their constructors only store or ignore it.
Guild::Guild() : lua_(*this), values_(*this), vars_(*this) { Init(); }

Guild& Guild::Self() {
    auto& slot = GuildSlot();
    if (!slot) slot = std::make_unique<Guild>();
    return *slot;
}

void Guild::Init() {
    values_.Init();
    vars_.Init();
}

void Guild::Release() { RecordHooks::Call("Guild.OnRelease", RecordHooks::Get().guildOnRelease, lua_); }

}  // namespace qv

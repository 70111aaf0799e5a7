-- The synced records' views, as the hooks handed them over (SeenLogin, SeenValue, SeenGuild)
-- and as the player view gives them.
return RunCases {
  {"Player.OnLogin got the view", function() return SeenLogin.NickName end, "Ash"},
  {"the view keeps identity", function() return rawequal(SeenLogin, SeenValue[1]) end, true},
  {"Player.OnValueChange arguments", function()
    return SeenValue[2] .. " " .. SeenValue[3] .. " " .. SeenValue[4] end, "5 2 0"},
  {"LuaPlayer.GetValue of a key never synced", function() return SeenLogin:GetValue(5) end, 0},
  {"LuaPlayer.GetVar of a key never synced", function() return SeenLogin:GetVar(1, 2) end, 0},
  {"LuaPlayer.Id is exact", function() return tostring(SeenLogin.Id) end, "9007199254740993"},
  {"LuaPlayer setters write through", function()
    SeenLogin:SetNickName("Misty") SeenLogin:SetRole(4) SeenLogin:SetAutoGraph("hi")
    return SeenLogin.NickName .. SeenLogin.Role .. SeenLogin.AutoGraph end, "Misty4hi"},
  {"LuaPlayer.GetMyGuild without a guild", function() SeenLogin:SetGuildId(0) return SeenLogin:GetMyGuild() end, nil},
  {"LuaPlayer.GetMyGuild", function() SeenLogin:SetGuildId(7) return rawequal(SeenLogin:GetMyGuild(), SeenGuild[1]) end, true},
  {"Guild.OnValueChange difference is a 64-bit integer", function() return tostring(SeenGuild[3]) end, "9007199254740993"},
  {"LuaGuild setters", function()
    local g = SeenGuild[1]
    g:SetName("Rockets") g:SetDeclaration("go") g:SetJoinLvlLimit(30)
    return g.Name .. g.GetDeclaration .. g:GetJionLvlLimit() end, "Rocketsgo30"},
  {"LuaGuild.Clear is native only", function() return SeenGuild[1].Clear end, nil},
  {"Rpc.OnCallScript got the byte string", function() return RpcPayload end, "r\0pc"},
}

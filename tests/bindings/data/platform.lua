-- The platform classes from a script: DeviceTool's members, the SDK forwards of LuaHelper and
-- the push manager's operations. The C++ side checks what reached the phone.
MessagePush = {}
function MessagePush:RequestSubmitTokenAndPhone(token, n)
  PushToken = {self == MessagePush, token, n}
end
PayAnswers = {}
local push = LuaHelper.GetPushManager()
return RunCases {
  {"DeviceTool.MaxResolutionLv", function() return DeviceTool.MaxResolutionLv end, 4},
  {"DeviceTool.ApplyGraphicLevel", function() DeviceTool.ApplyGraphicLevel(3) return DeviceTool.RealWidth end, 1040},
  {"DeviceTool.RelResolution", function()
    local r = DeviceTool.RelResolution return r.width .. "x" .. r.height end, "1040x585"},
  {"DeviceTool.RawResolution is the first size seen", function() return DeviceTool.RawResolution.width end, 1280},
  {"DeviceTool.SetResolution", function() DeviceTool.SetResolution(800, 450) return DeviceTool.RealHeight end, 450},
  {"DeviceTool.MemoryLevel", function() return DeviceTool.MemoryLevel end, 2},
  {"DeviceTool.IsLowAndroidLevel", function() return DeviceTool.IsLowAndroidLevel end, false},
  {"DeviceTool.SetAntiAliasing and eAALevel", function() DeviceTool.SetAntiAliasing(3) return DeviceTool.eAALevel end, 2},
  {"DeviceTool.EnableAntiAliasing", function() DeviceTool.EnableAntiAliasing(false) return DeviceTool.eAALevel end, 2},
  {"DeviceTool.PowerSaveMode", function() DeviceTool.PowerSaveMode(true) return true end, true},
  {"DeviceTool.SetShaerLodLevel and SetTextureQuality",
    function() DeviceTool.SetShaerLodLevel(200) DeviceTool.SetTextureQuality(2) return true end, true},
  {"DeviceTool.KeepResolution", function() DeviceTool.KeepResolution() return DeviceTool.RealWidth end, 800},
  {"DeviceTool.DeviceModel", function() return DeviceTool.DeviceModel end, "Phone X"},
  {"DeviceTool.GPUName", function() return DeviceTool.GPUName end, "Chip 9"},
  {"DeviceTool.iOSGeneration", function() return DeviceTool.iOSGeneration end, "Unknown"},
  {"DeviceTool.IP", function() return DeviceTool.IP end, "192.0.2.7"},
  {"LuaHelper.PayItem", function()
    LuaHelper.PayItem('{"pay_type": "3"}', function(r) PayAnswers[#PayAnswers + 1] = r end) return true end, true},
  {"LuaHelper.SetAutoDefineEvent", function()
    LuaHelper.SetAutoDefineEvent("10004", '{"price": 6, "item_name": "gems", "game_order_id": "o-2"}') return true end,
    true},
  {"LuaHelper.CompleteTutorial", function() LuaHelper.CompleteTutorial() return true end, true},
  {"LuaHelper.Lua2CSCustomFunc OnPlayerNameChange", function()
    LuaHelper.Lua2CSCustomFunc("OnPlayerNameChange", {"Green"}) return true end, true},
  {"LuaHelper.SetGroupIDFromLua", function() LuaHelper.SetGroupIDFromLua(12) return true end, true},
  {"the push manager", function() return push ~= nil end, true},
  {"SDKPushXG.ShowNotifyDelay", function() push:ShowNotifyDelay(7, 3600, 8, 22, "Title", "Come back") return true end,
    true},
  {"SDKPushXG.CancelNotify", function() push:CancelNotify(7) return true end, true},
  {"SDKPushXG.ShowNotifyWhenRepeat", function() push:ShowNotifyWhenRepeat(1, "daily", 2, 3) return true end, true},
  {"SDKPushXG.TogglePushSets", function() push:TogglePushSets(1, true) return true end, true},
  {"SDKPushXG.ToggleOnBootUpAuto", function() push:ToggleOnBootUpAuto() return true end, true},
  {"SDKPushXG.DisableDebug", function() push:DisableDebug(true) push:CancelNotify(9) return true end, true},
}

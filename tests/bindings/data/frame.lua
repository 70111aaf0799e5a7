-- The application frame: AppConst, the game manager and its modules, ThreadManager.AddEvent,
-- LuaManager and LuaLoader. GM and LM are the game manager and the script host.
return RunCases {
  {"AppConst.AppName", function() return AppConst.AppName end, "QVPrj"},
  {"AppConst.ExtName", function() return AppConst.ExtName end, ".vanta3d"},
  {"AppConst.FilesMD5Name", function() return AppConst.FilesMD5Name end, "FileList.json.md5"},
  {"AppConst.Offline", function() return AppConst.Offline end, 2},
  {"AppConst hides LocalServerJsonZipFileName", function() return AppConst.LocalServerJsonZipFileName end, nil},
  {"AppConst.SocketPort is live", function() AppConst.SocketPort = 8080 return AppConst.SocketPort end, 8080},
  {"AppConst.PkgCustomCfgFileName", function() return AppConst.PkgCustomCfgFileName end, "PkgCustomCfg.json"},
  {"AppConst.FrameworkRoot", function() return AppConst.FrameworkRoot:sub(-16) end, "/ScriptFramework"},
  {"GameManager.LoicFrameTime", function() return GameManager.LoicFrameTime end, 0.05},
  {"GameManager.IsPrivacyOk is live", function() GameManager.IsPrivacyOk = true return GameManager.IsPrivacyOk end, true},
  {"GetGameModule keeps identity", function()
    return rawequal(GM:GetGameModule("PoolModule"), GM:GetGameModule("PoolModule")) end, true},
  {"GetGameModule of an unknown name raises", function()
    return ErrorOf(GM.GetGameModule, GM, "Nope"):find("GameManager.GetGameModule") ~= nil end, true},
  {"SetTimeScale/GetTimeScale", function() GM:SetTimeScale(0.5) return GM:GetTimeScale() end, 0.5},
  {"CheckFunctionState hands the answer to the script function", function()
    local answers = {}
    GM:CheckFunctionState("x", function(on) answers[#answers + 1] = tostring(on) end)
    GM:CheckFunctionState("y", function(on) answers[#answers + 1] = tostring(on) end)
    GM:CheckFunctionState("x", nil)
    return table.concat(answers, ",") end, "true,false"},
  {"ThreadManager.AddEvent", function()
    local e = ThreadEvent()
    e.Key = "UpdateExtract"
    e.evParams = {"a", "b"}
    ThreadManager.AddEvent(e, function(data) Reported = data.evName end)
    return table.concat(e.evParams, ",") end, "a,b"},
  {"LuaLoader.is64", function() return LuaLoader.is64 end, true},
  {"LuaManager start and close are bound", function()
    return type(LM.InitStart) .. type(LM.Close) end, "functionfunction"},
  {"LuaManager.DoString", function() LM:DoString("FromDoString = 3") return FromDoString end, 3},
}

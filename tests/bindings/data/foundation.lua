-- Foundation: Client and ClientConfig, DebugConfig, DESHelper, PlayerPrefsX, DailyFlag,
-- ServerTime and Util.ReadAssetFromABFile. BUNDLE is the name of an open script bundle.
local key, iv = DESHelper.GetEncryptorKey(), DESHelper.GetEncryptorIV()
return RunCases {
  {"Client.Client_Config by reference", function()
    Client.Client_Config.GameID = "scripted"
    return rawequal(Client.Client_Config, Client.Client_Config) and Client.GameID end, "scripted"},
  {"ClientConfig hides encrypServerJsonName", function() return Client.Client_Config.encrypServerJsonName end, nil},
  {"ClientConfig.Languages", function() return table.concat(Client.Client_Config.Languages, ",") end, "en,de"},
  {"Client.Channel", function() return Client.Channel end, 50000},
  {"Client.ChannelToGetGoodsId", function() Client.groupSuffix = 3 return Client.ChannelToGetGoodsId end, 50300},
  {"Client.Zone is live", function() Client.Zone = 12 return Client.Zone end, 12},
  {"Client.LoginUrls", function() Client.LoginUrls = {"h:1", "h:2"} return Client.LoginUrls[2] end, "h:2"},
  {"Client.Version", function() Client.Version = "2.0.0.9" return Client.Version end, "2.0.0.9"},
  {"Client hides Tostring", function() return Client.Tostring end, nil},
  {"Client.CheckFileIsEncryptor", function() return Client.CheckFileIsEncryptor() end, false},
  {"DebugConfig.Instance", function() return rawequal(DebugConfig.Instance, DebugConfig.Instance) end, true},
  {"DebugConfig.GMViewFlag", function() return DebugConfig.Instance:GMViewFlag() end, 1},
  {"DebugConfig.GetConfigType", function() return DebugConfig.Instance:GetConfigType() end, "beta"},
  {"DebugConfig.GetResLoadingShowBtnState", function()
    return select('#', DebugConfig.Instance:GetResLoadingShowBtnState()) end, 4},
  {"DESHelper key and IV texts", function() return #key .. " " .. #iv end, "32 12"},
  {"DESHelper round trip keeps zero bytes", function()
    return DESHelper.Decryptor(DESHelper.Encryptor("x\0y", key, iv), key, iv) end, "x\0y"},
  {"DESHelper refuses a bad key", function() return DESHelper.Encryptor("x", "bad", iv) end, nil},
  {"DESHelper.GetTimeStamp", function() return DESHelper.GetTimeStamp() > 0 end, true},
  {"PlayerPrefsX tables as JSON", function()
    PlayerPrefsX.Set("k", {a = 1, list = {"x", "y"}})
    local v = PlayerPrefsX.Get("k")
    return v.a .. v.list[2] end, "1y"},
  {"PlayerPrefsX.HasKey/DeleteKey", function()
    local had = PlayerPrefsX.HasKey("k")
    PlayerPrefsX.DeleteKey("k")
    return tostring(had) .. tostring(PlayerPrefsX.HasKey("k")) end, "truefalse"},
  {"PlayerPrefsX new day", function()
    local first = PlayerPrefsX.ChecIsNewDayByKey("day")
    PlayerPrefsX.SaveNowTickByKey("day")
    return tostring(first) .. tostring(PlayerPrefsX.ChecIsNewDayByKey("day")) end, "truefalse"},
  {"DailyFlag", function()
    local before = DailyFlag.HasFlag("f")
    DailyFlag.SetFlag("f")
    return tostring(before) .. tostring(DailyFlag.HasFlag("f")) end, "falsetrue"},
  {"DailyFlag.ZeroClickRemained", function()
    local s = DailyFlag.ZeroClickRemained() return s >= 1 and s <= 86400 end, true},
  {"ServerTime offsets", function()
    ServerTime.UtcOffsetMs = int64.new("9007199254740993")
    return tostring(ServerTime.UtcOffsetMs) end, "9007199254740993"},
  {"ServerTime.Init", function() ServerTime.Init(0, 0) return ServerTime.GetCurTime() end, 0},
  {"Util.ReadAssetFromABFile bytes", function()
    local ok, bytes = Util.ReadAssetFromABFile(AssetBundle.FindLoaded(BUNDLE), "Game_C.lua")
    return tostring(ok) .. tostring(bytes:find("Game.OnInitOK", 1, true) ~= nil) end, "truetrue"},
  {"Util.ReadAssetFromABFile bytes of a missing asset", function()
    return select(2, Util.ReadAssetFromABFile(AssetBundle.FindLoaded(BUNDLE), "missing.lua")) end, nil},
  {"Util.ReadAssetFromABFile text", function()
    local ok, text = Util.ReadAssetFromABFile(AssetBundle.FindLoaded(BUNDLE), "missing.lua", "")
    return tostring(ok) .. "[" .. text .. "]" end, "false[]"},
}

-- Resources: the resource manager's script operations on RM, pool controls and their
-- enumeration, the configuration loader and the script text cache.
return RunCases {
  {"PoolRootType", function() return PoolRootType.ACTOR .. PoolRootType.SKILL .. PoolRootType.OTHER end, "012"},
  {"LoadedABType", function() return LoadedABType.UNLOAD_BY_DEPENDENCES end, 3},
  {"ReleaseResource of an unknown name is logged", function()
    local before = LogCount("[ReleaseResource]not preload this assetbundle:never")
    RM:ReleaseResource("never")
    return LogCount("[ReleaseResource]not preload this assetbundle:never") - before end, 1},
  {"LoadPrefabAsync gives request ids", function()
    local a = RM:LoadPrefabAsync("UIPrefab/None", function() end)
    local b = RM:LoadPrefabAsync("UIPrefab/None", nil)
    RM:CloseCallBack(a) RM:CloseCallBack(b)
    return b > a end, true},
  {"ClearPoolByList walks the table's keys", function()
    RM:ClearPoolByList({PooledX = true, NoPoolY = true})
    return LogCount("not preload this assetbundle:PooledX") .. LogCount("not preload this assetbundle:NoPoolY") end,
    "10"},
  {"LoadConfig without a bundle", function() return RM:LoadConfig("normal/None") end, ""},
  {"LoadConfigBytes without a bundle", function() return RM:LoadConfigBytes("normal/None") end, nil},
  {"GetConfigLoader keeps identity", function() return rawequal(RM:GetConfigLoader(), RM:GetConfigLoader()) end, true},
  {"LoadConfigWithFunc calls no function for no text", function()
    local called = false
    RM:GetConfigLoader():LoadConfigWithFunc("none", function() called = true end, ".json")
    return called end, false},
  {"PoolCtrl release function", function()
    local ctrl = POOLCTRL
    ctrl:SetReleaseFunc(function(go) Released = go.name return true end)
    ctrl:Initialize(false)
    local init = ctrl:IsInitialized()
    ctrl:Release()
    return tostring(init) .. " " .. tostring(Released) end, "true PoolHost"},
  {"FileCacheManager round trip", function()
    local f = FileCacheManager.Instance
    local path = f:GetFilePath("notes", "a")
    f:WriteContent(path, "one\ntwo")
    return f:GetContent(path) end, "onetwo"},
  {"FileCacheManager child folders", function()
    local f = FileCacheManager()
    return #f:GetChildFolders("notes") .. " " .. tostring(f:GetChildFolders("absent")) end, "0 nil"},
  {"FileCacheManager missing file raises", function()
    return ErrorOf(function() return FileCacheManager.Instance:GetContent("nowhere.txt") end):find("file not found") ~= nil end, true},
}

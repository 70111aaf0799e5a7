-- Screen hooks the native login panel calls by name.
UICtrlManager = UICtrlManager or {}

-- The login panel hands over its object and the package configuration (JSON text) so the
-- scripts can adapt the screen to the package; the sample only reads and reports it.
function UICtrlManager.ParsePkgCfg(panel, cfgText)
  local cfg = json.decode(cfgText or "")
  if type(cfg) ~= "table" then
    Debug.LogWarning("[script] UICtrlManager.ParsePkgCfg: the package configuration is no table")
    return false
  end
  local keys = 0
  for _ in pairs(cfg) do keys = keys + 1 end
  UICtrlManager.pkgCfg = cfg
  Debug.Log("[script] UICtrlManager.ParsePkgCfg " .. tostring(panel and panel.name) .. ", " .. keys .. " settings")
  return true
end

-- The notice button found no login notice.
function UICtrlManager.ShowNoLoginNoticeHint()
  UICtrlManager.noNoticeHints = (UICtrlManager.noNoticeHints or 0) + 1
  Debug.Log("[script] UICtrlManager.ShowNoLoginNoticeHint: there is no notice today")
end

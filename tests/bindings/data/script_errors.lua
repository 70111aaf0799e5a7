-- What a script author sees when a call goes wrong: each case makes one mistake and gives the
-- exact error it raises (`raises`) or the exact first line it logs (`logs`, the case must not
-- raise), with the author's own file and line. GO is a live object "ErrorsHost" with a
-- DelayTimeRemove component TIMER; LOGGED() gives the lines logged since the case began.
local cases = {
  -- The receiver and the arguments.
  {"a missing argument", function() GO:GetComponent() end,
   raises = "script_errors.lua:7: bad argument #2 to 'GameObject.GetComponent' (string expected, got no value)"},
  {"a missing first argument of a timer", function() TIMER:SetDelayCallBack() end,
   raises = "script_errors.lua:9: bad argument #2 to 'DelayTimeRemove.SetDelayCallBack' (number expected, got no value)"},
  {"'.' for ':'", function() GO.GetComponent("Transform") end,
   raises = "script_errors.lua:11: calling 'GetComponent' on bad self: use ':' (GameObject expected, got string)"},
  {"no receiver at all", function() GO.SetActive() end,
   raises = "script_errors.lua:13: calling 'SetActive' on bad self: use ':' (GameObject expected, got no value)"},
  {"a bad self is told before a bad argument", function() GO.transform.Find(1, 2) end,
   raises = "script_errors.lua:15: calling 'Find' on bad self: use ':' (Transform expected, got number)"},
  {"a bad argument after a good self", function() GO.transform:Find(2) end,
   raises = "script_errors.lua:17: bad argument #2 to 'Transform.Find' (string expected, got number)"},
  {"no overload matches", function() GameObject.New(1) end,
   raises = "script_errors.lua:19: no overload of 'GameObject.New' takes (number); candidates:\n" ..
            "  GameObject.New() -> GameObject\n  GameObject.New(string) -> GameObject"},
  {"a property written with the wrong type", function() GO.name = 5 end,
   raises = "script_errors.lua:22: bad argument #2 to 'GameObject.name' (string expected, got number)"},

  -- Names the client does not know.
  {"GetComponent of an unknown type", function() assert(GO:GetComponent("Tranfsorm") == nil) end,
   logs = "[GameObject] GetComponent: unknown component type 'Tranfsorm' on 'ErrorsHost' (script_errors.lua:26)"},
  {"GetComponent of a known type the object lacks says nothing", function()
     assert(GO:GetComponent("Button") == nil)
     assert(#LOGGED() == 0, LOGGED()[1])
   end},
  {"AddComponent of an unknown type", function() assert(GO:AddComponent("Nope") == nil) end,
   logs = "[GameObject] AddComponent: unknown component type 'Nope' on 'ErrorsHost' (script_errors.lua:32)"},

  -- Values that cannot be shown or kept.
  {"an error raised with a table", function() LM:DoString("error({code = 3, msg = 'x', {1, true}})") end,
   logs = "[Lua] {[1] = {[1] = 1, [2] = true}, code = 3, msg = \"x\"}"},
  {"a stored value that cannot be stored", function() PlayerPrefsX.Set("errors.kept", function() end) end,
   logs = "[PlayerPrefsX] Set \"errors.kept\": a value of type function cannot be stored (script_errors.lua:38)"},
  {"reading it back gives the fixed message", function() assert(PlayerPrefsX.Get("errors.kept") == nil) end,
   logs = "Json.Deserialize出错，得到null，请检查配置格式！！"},
  {"Debug.Log joins its values", function() Debug.Log("a", 1, true, nil, GO) end,
   logs = "a\t1\ttrue\tnil\tErrorsHost"},

  -- Hooks a panel's module does not define.
  {"a panel module without Awake", function()
     NoAwakePanel = {Awke = function() end}
     GameObject.New("NoAwakePanel"):AddComponent("LuaBehaviour")
   end, logs = "[LuaBehaviour] script module 'NoAwakePanel' defines no Awake"},
  {"... said once", function()
     GameObject.New("NoAwakePanel"):AddComponent("LuaBehaviour")
     for _, line in ipairs(LOGGED()) do assert(not line:find("defines no Awake"), line) end
   end},

  -- Booleans are strict: other values are refused (a string or number would read as true);
  -- nil and a missing argument are false.
  {"a string for a boolean", function() GO:SetActive("no") end,
   raises = "script_errors.lua:57: bad argument #2 to 'GameObject.SetActive' (boolean expected, got string)"},
  {"a number for a boolean", function() GO:SetActive(0) end,
   raises = "script_errors.lua:59: bad argument #2 to 'GameObject.SetActive' (boolean expected, got number)"},
  {"nil for a boolean is false", function()
     GO:SetActive(nil)
     local off = not GO.activeSelf
     GO:SetActive(true)
     assert(off and GO.activeSelf)
   end},
  -- A method's overloads are told without its receiver, with ':'.
  {"no overload of a method matches", function() GO.transform:SetParent(1, 2) end,
   raises = "script_errors.lua:68: no overload of 'Transform:SetParent' takes (number, number); candidates:\n" ..
            "  Transform:SetParent(Transform)\n  Transform:SetParent(Transform, boolean)"},
  -- A component shows as its type and its object's name.
  {"tostring of a component", function()
     assert(tostring(TIMER) == "DelayTimeRemove: ErrorsHost", tostring(TIMER))
   end},
  {"Debug.Log of a component", function() Debug.Log(TIMER) end, logs = "DelayTimeRemove: ErrorsHost"},
  -- A panel name no template has: the line that asked, and where the names are.
  {"an unknown panel name", function() PanelManager.GetInst():CreatePanel("UI_Nope_Panel", function() end) end,
   logs = "[PanelManager] no template \"UI_Nope_Panel\" (script_errors.lua:77): the templates are listed in " ..
          "config/client/PrefabDict.json"},
  {"... under the line of the failure itself", function()
     PanelManager.GetInst():CreatePanel("UI_Nope_Panel", function() end)
   end, logs = "PanelManager::LoadPrefab::InvalidPrefab, path=UI_Nope_Panel, local=False"},
}

local failures = {}
for i, case in ipairs(cases) do
  local name, fn = case[1], case[2]
  LOGGED(true)
  local ok, err = pcall(fn)
  local problem
  if case.raises then
    local got = ok and "no error" or tostring(err)
    if got ~= case.raises then problem = ("raised %q, want %q"):format(got, case.raises) end
  elseif not ok then
    problem = "raised " .. tostring(err)
  elseif case.logs then
    local found = false
    for _, line in ipairs(LOGGED()) do
      if line:match("^[^\n]*") == case.logs then found = true end
    end
    if not found then
      problem = ("logged %q, want %q"):format(table.concat(LOGGED(), " | "), case.logs)
    end
  end
  if problem then failures[#failures + 1] = ("case %d '%s': %s"):format(i, name, problem) end
end
if #failures > 0 then error(table.concat(failures, "\n"), 0) end
return #cases

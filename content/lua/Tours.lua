-- Short tours of one sample each, asked for by name: the client calls Tours.Start(name) once the
-- game module runs and the login road has put up its screen; the tour takes the place of the
-- scene tour and of the login screen. Every step is logged.
--   panels  a panel built by its script, whose button is tapped once; its click opens a panel
--           with a canvas preview and a render-texture preview of the sample model
--   level   the adventure level: the own player and a monster on node 1; walked by the
--           joystick into the node's range, the player sends the monster to itself, and the
--           monster's arrival starts the node's event
--   island  the island map: a doll walks a path of three points to its callback
Tours = Tours or {}

function Tours.Start(name)
  local tour = Tours.list[name]
  if tour == nil then
    Debug.LogError("[sample] no tour '" .. tostring(name) .. "'")
    return false
  end
  Game.sceneTour = nil
  if LoginManager.Instance ~= nil then LoginManager.Instance:CloseLogin() end
  Debug.Log("[sample] tour: " .. name)
  tour()
  return true
end

-- The scene of a tour, as the game switches scenes: the scheduler's alias, then `entered` once
-- the scene is up.
local function GotoScene(alias, scene, entered)
  local S = SceneSchedulerNative
  S.AddScene(alias, scene)
  S.SetMainScene(alias, scene)
  S.SetNeedLoading(false, false)
  S.Goto(alias, function() Debug.Log("[sample] tour: " .. scene .. " loaded") end, entered, nil, 0)
end

-- ---- panels

function Tours.Panels()
  PanelManager.GetInst():CreatePanel("UI_ScriptDemo_Panel", function(self, panel)
    Debug.Log("[sample] script panel open")
  end)
end

-- The script panel's own module: the panel component calls it by the panel's name.
UI_ScriptDemo_Panel = UI_ScriptDemo_Panel or {}

function UI_ScriptDemo_Panel.Awake(go)
  local self = UI_ScriptDemo_Panel
  self.taps = 0
  self.label = go.transform:Find("Button_Hello/Text_Btn").gameObject:GetComponent("Text")
  local button = go.transform:Find("Button_Hello").gameObject
  go:GetComponent("LuaBehaviour"):AddClick(button, self.OnHello, self)
  Debug.Log("[sample] script panel: " .. button.name .. " bound")
end

function UI_ScriptDemo_Panel.OnHello(self, button)
  self.taps = self.taps + 1
  self.label.text = "Tapped " .. self.taps
  Debug.Log("[sample] script panel: " .. button.name .. " tapped (" .. self.taps .. "), label now \"" ..
            self.label.text .. "\"")
  if self.taps == 1 then Tours.OpenPreviews() end
end

-- The sample model twice: straight on the interface canvas, and filmed by its own camera into
-- the render texture a raw image shows.
function Tours.OpenPreviews()
  PanelManager.GetInst():CreatePanel("UI_PreviewDemo_Panel", function(self, panel)
    local models = LuaHelper.GetShowUIModel()
    local canvasRoot = panel.transform:Find("CanvasModel")
    local image = panel.transform:Find("Image_RT").gameObject:GetComponent("RawImage")
    local canvasId = models:CreateUIModel(1, "C012", 4, 0, 0, canvasRoot)
    Debug.Log("[sample] preview panel: canvas preview " .. canvasId .. " under " .. canvasRoot.gameObject.name)
    local rtId = models:CreateUIModelRT(1, "C012", true, 100, Vector3(0, -1, 3), Vector3(0, 180, 0), nil, 256, 256,
                                        image, false, function(doll)
      Debug.Log("[sample] preview panel: render-texture preview " .. doll.name .. " loaded")
    end)
    Debug.Log("[sample] preview panel: render-texture preview " .. rtId .. " into " .. image.gameObject.name)
  end)
end

-- ---- level

function Tours.Level()
  GotoScene(11, "Scene_AdventureLevel", Tours.EnterLevel)
end

-- Whether `obj` is the model of node 1 or lies under it.
local function OnNodeModel(level, obj)
  local model = level:GetNodeModelObj(1)
  if model == nil then return false end
  local t = obj.transform
  while t ~= nil do
    if t.gameObject.name == model.name then return true end
    t = t.parent
  end
  return false
end

function Tours.EnterLevel()
  local root = GameObject.Find("AdventureLevel/LevelRoot")
  local level = root and root:GetComponent("AdventureLevelCtrl")
  if level == nil then
    Debug.LogError("[sample] level: no level controller")
    return
  end
  local state = {chasing = false, events = 0}
  Tours.level = state
  level:SetEventRangeFunc(function(obj)
    Debug.Log("[sample] level: enter callback with " .. obj.name)
    if obj.name == "Range_1" and not state.chasing and state.events == 0 then
      -- The range is node 1's: its monster comes for the player, and its arrival is the event.
      state.chasing = true
      level:LetNodeStartMonsterEvent(1)
      local started = level:NodeMonsterMoveToPlayer(1)
      Debug.Log("[sample] level: node 1's monster comes for the player: " .. tostring(started))
    elseif state.chasing and OnNodeModel(level, obj) then
      state.chasing = false
      state.events = state.events + 1
      Debug.Log("[sample] level: node 1's event starts")
      level:NodeDie(1, false, function(node) Debug.Log("[sample] level: node " .. node .. " is beaten") end)
    end
  end, function(obj)
    Debug.Log("[sample] level: exit callback with " .. obj.name)
  end, nil)
  level:InitLevel()
  level.MoveIsUseTimeDelta = true
  level:LoadNode("C014", 100, GameObject.Find("AdventureLevel/Anchors/Anchor_2"), 1, 0, true,
                 function(node, model, doll)
    Debug.Log("[sample] level: node " .. node .. " holds " .. (model and model.name or "no model"))
  end)
  level:CreateOwnPlayer("C012", 100, 1, "Me", Vector3(0, 0, 0), 0, 0, false)
  -- The background planes' triggers look for the player by its tag.
  level.PlayerMoveObj.tag = "Player"
  level:ResetCameraPos(Vector3(0, 0, 0))
  Debug.Log("[sample] level: own player and node 1 created")
end

-- ---- island

function Tours.Island()
  GotoScene(12, "Scene_Island", Tours.EnterIsland)
end

function Tours.EnterIsland()
  local isle = IsleOfConquestSceneControl.Instance
  if isle == nil then
    Debug.LogError("[sample] island: no island controller")
    return
  end
  isle:CreatePlayer("1", "C012", 1, function(model)
    Debug.Log("[sample] island: doll 1 loaded")
    -- Flat x, y, z triples; the doll turns towards each point and walks to it.
    isle:MovePlayer("1", {2, 0, 0, 2, 0, 2, 0, 0, 2}, function()
      local p = model.transform.position
      Debug.Log(string.format("[sample] island: doll 1 walked its three points, now at (%.1f, %.1f, %.1f)",
                              p.x, p.y, p.z))
    end)
  end)
end

Tours.list = {panels = Tours.Panels, level = Tours.Level, island = Tours.Island}

return Tours

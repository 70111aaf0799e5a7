-- The game module: started once per login, cleared when the game is reset.
Game = Game or {}
Game.started = 0

function Game.OnInitOK()
  Game.started = Game.started + 1
  Debug.Log("[script] Game.OnInitOK")
  -- The launcher's privacy window has settled the consent: the update screen may go on to the
  -- login road.
  GameManager.IsPrivacyOk = true
  Game.StartAudio()
  Game.PlaceLauncherCamera()
  Game.StartSceneTour()
  Game.PlayScreenSwitch()
  Game.ShowWidgets()
  Game.KeepChatHistory()
end

-- A chat history in the data folder: one conversation written, read back and the folders listed.
function Game.KeepChatHistory()
  local F = FriendChatTools
  local path = F.GetChatFileName("history.txt", "friend_2", "player_1")
  F.WriteChatHistory(path, "hello\nsee you in town")
  local text = F.ReadChatHistory(path) or ""
  local _, lines = string.gsub(text, "[^\n]+", "")
  local folders = F.GetAllChatFolder() or {}
  Debug.Log("[sample] chat history: " .. lines .. " lines read back, folders " .. table.concat(folders, ","))
end

-- One screen switch over the interface: the capture freezes it under the cut screen, which
-- plays, holds 0.2 s and calls back.
function Game.PlayScreenSwitch()
  local switch = UI_SwitchScreen_Update.Instance
  if switch == nil then
    Debug.Log("[sample] screen switch: no panel")
    return
  end
  local camera = Util.GetUICamera()
  if camera ~= nil then switch:AddCamera(camera) end
  -- The panel loads its cut-screen and door templates first.
  switch:DelayCallLuaFunction(0.5, function()
    Debug.Log("[sample] screen switch started")
    switch:DoCaptureAndPlay(0, 0.2, true, function()
      Debug.Log("[sample] screen switch finished")
    end)
  end)
end

-- The widgets panel: a notice with a link and an emoji, a line with an inline image, a
-- countdown, and two long lists (a 100-row grid list and a variable-size list) that scroll as
-- the countdown runs. Each stage is logged.
function Game.ShowWidgets()
  local panels = PanelManager.GetInst()
  if not panels then
    Debug.Log("[sample] widgets: no panel manager")
    return
  end
  panels:CreatePanel("UI_WidgetDemo_Panel", function(self, panel) Game.OnWidgetPanel(panel) end)
end

local function Part(panel, path, type)
  local child = panel.transform:Find(path)
  return child and child.gameObject:GetComponent(type)
end

function Game.OnWidgetPanel(panel)
  local w = {}
  Game.widgets = w
  w.notice = Part(panel, "Notice", "EmojiText")
  w.notice.IsHandleHref = true
  w.notice.HrefClickAction = function(href) Debug.Log("[sample] notice link clicked: " .. href) end
  w.label = Part(panel, "Countdown", "Text")
  w.timer = Part(panel, "Countdown", "CountDownTimer")
  w.grid = Part(panel, "Grid", "UIWarpContent")
  w.notes = Part(panel, "Notes", "UIDiffSizeWarpContent")
  w.filled = {}
  w.grid.onInitializeItemLua = function(view, index) end
  w.notes.onInitializeItemLua = function(view, index)
    w.filled[#w.filled + 1] = index
  end
  w.grid:Init(100)
  for i = 0, 99 do w.notes:AddItem(i, Vector2(400, 40 + (i % 3) * 20)) end
  w.steps = 0
  w.shown = ""
  w.timer.OnTimerProgressUpdated = function(progress) Game.WidgetStep(progress) end
  w.timer.OnTimerFinished = function(value) Debug.Log("[sample] countdown finished: " .. tostring(value)) end
  w.timer:StartTimer(3)
  Debug.Log("[sample] widgets panel open: grid 100 rows, notes " .. #w.notes.lstData .. " items")
end

-- One scroll step of both lists per countdown report, with the label and the bound rows logged.
function Game.WidgetStep(progress)
  local w = Game.widgets
  if w.label.text ~= w.shown then
    w.shown = w.label.text
    Debug.Log("[sample] countdown: " .. w.shown)
  end
  w.steps = w.steps + 1
  if w.steps == 1 then
    Debug.Log("[sample] notice display text: " .. w.notice.displayText)
    for i = 0, w.notice:GetLinkCount() - 1 do
      local b = w.notice:GetLinkBoxes(i)
      local boxes = ""
      for k = 1, #b, 4 do
        boxes = boxes .. string.format(" [%g, %g, %g, %g]", b[k], b[k + 1], b[k + 2], b[k + 3])
      end
      Debug.Log("[sample] notice link " .. w.notice:GetLinkName(i) .. " boxes" .. boxes)
    end
  end
  -- The lists rebind on the scroll notice of the frame after a move: report the last move now.
  if w.steps > 1 and w.steps <= 7 then
    local first = w.grid.GetCurrentScrollPerLineIndex
    Debug.Log(string.format("[sample] grid at %d: rows %d..%d bound", 150 * (w.steps - 1), first,
                            math.min(first + w.grid.viewCount - 1, 99)))
    Debug.Log(string.format("[sample] notes at %d: newly bound %s", 220 * (w.steps - 1),
                            #w.filled > 0 and table.concat(w.filled, ",") or "none"))
  end
  if w.steps > 6 then return end
  w.grid.content.localPosition = Vector3(0, 150 * w.steps, 0)
  w.notes._Content.localPosition = Vector3(0, 220 * w.steps, 0)
  w.filled = {}
end

-- Sound: the audio table, the volumes, a click and the login music, each play in the log.
Audio = Audio or {}

-- The click of a panel button that names no sound of its own.
function Audio.PressButtonSound()
  local audio = LuaHelper.GetAudioManager()
  if audio then audio:Play(SoundType.SE, 201) end
end

function Game.StartAudio()
  local audio = LuaHelper.GetAudioManager()
  if not audio then return end
  audio:Init()
  audio:SetBgmVolume(0.8)
  audio:SetSEVolume(1)
  audio.SkillVolume = 1
  Debug.Log("[sample] audio volumes: music " .. audio.BgmVolume .. ", effects " .. audio.SEVolume)
  local click = audio:Play(SoundType.SE, 201)
  Debug.Log("[sample] click sound 201 " .. (click.isPlaying and "playing" or "not playing"))
  audio:Play(SoundType.BGM, 1001)
  Debug.Log("[sample] music 1001 requested")
end

-- Every camera writer goes through the camera module: set the launcher camera's pose there,
-- run the module's late pass, and log what it wrote to the camera.
function Game.PlaceLauncherCamera()
  local gm = LuaHelper.GetGameManager()
  local ok, cam = pcall(function() return gm:GetGameModule("CameraModule") end)
  if not ok or cam == nil or cam.GetCamera == nil then
    Debug.Log("[sample] camera: no camera module")
    return
  end
  local camera = cam:GetCamera()
  if camera == nil then
    Debug.Log("[sample] camera: the scene has no main camera")
    return
  end
  cam.Pos = Vector3(0, 3, -8)
  cam.Rot = Quaternion.Euler(15, 0, 0)
  cam.Fov = 50
  cam.FovOffset = 2
  cam:OnLateUpdate()
  Debug.Log("[sample] camera applied: position " .. tostring(camera.transform.position) ..
    ", pitch " .. string.format("%.1f", cam:GetFinalRot().eulerAngles.x) ..
    ", field of view " .. string.format("%.1f", cam.Fov + cam.FovOffset))
end

-- The sample scene groups: the town, the home (from its scene bundle) and the guild grounds;
-- the tour starts in the town, which goes on once its entry and the demo's taps are over, then
-- goes to the home, on to the guild grounds and back, a short while apart.
function Game.StartSceneTour()
  local S = SceneSchedulerNative
  S.AddScene(1, "Scene_Home")
  S.SetMainScene(1, "Scene_Home")
  S.AddScene(2, "Scene_Guild")
  S.SetMainScene(2, "Scene_Guild")
  S.AddScene(3, "Scene_Town")
  S.SetMainScene(3, "Scene_Town")
  -- The launcher's canvas carries no panel root yet, so the tour goes without the loading panel.
  S.SetNeedLoading(false, false)
  Game.sceneTour = {3, 1, 2, 1}
  -- Once the start-up bundles are in: a switch while bundles load shows the display anyway.
  Game.scenePoint = LuaHelper.RegisterNormalTimePoint(20)
end

function Game.NextScene()
  local alias = Game.sceneTour and table.remove(Game.sceneTour, 1)
  if not alias then
    -- After the tour: the sample battle.
    if Game.sceneTour and Battle and Battle.Start then
      Game.sceneTour = nil
      Battle.Start()
    end
    return
  end
  SceneSchedulerNative.Goto(alias,
    function() Debug.Log("[sample] scene(" .. alias .. ") loaded") end,
    function()
      Debug.Log("[sample] scene(" .. alias .. ") finished")
      if alias == 3 and Town.Enter() then return end
      if alias == 1 then Home.Enter() end
      if alias == 2 then Guild.Enter() end
      Game.scenePoint = LuaHelper.RegisterNormalTimePoint(20)
    end,
    nil, 0)
end

function Game.Clear()
  Debug.Log("[script] Game.Clear")
  Game.started = 0
end

Debug.Log("[script] Base/Game_C")

-- The accessors the game leans on from its first frame: a time point and a localised hint.
function Game.OnTimePoint(point, scalable)
  Debug.Log("[sample] time point " .. tostring(point) .. (scalable and " (scaled)" or ""))
  if point == Game.scenePoint then
    Game.scenePoint = nil
    Game.NextScene()
  end
end
LuaHelper.RegesiterTimerCallBack(Game.OnTimePoint)
local point = LuaHelper.RegisterNormalTimePoint(10)
Debug.Log("[sample] time point registered: " .. tostring(point))
Debug.Log("[sample] hint: " .. LanguageService.Instance:GetFromFile(TextType.HINT, 1))

-- The town: the own player with its pet, two players with pets, a character, the first-entry
-- sequence, and what a tap hits, each in the log. The first ground hit of a tap walks the own
-- player there; the tour goes on a while after the second tap.
Town = Town or {}

function Town.Enter()
  local town = GameTownSceneControl.GetInst()
  if town == nil then
    Debug.Log("[sample] town: no controller")
    return false
  end
  Town.taps = 0
  -- The sample has no town interface yet and the update screen's background stays up: its
  -- canvas does not count as lying over the town for taps.
  town:AddExcludeOnUGUIModuleList("UICanvas")
  town:SetClickObjCallbackLuaFunc(Town, Town.OnClick, Town.OnClickDone, Town.OnArrive, Town.OnSync, Town.OnDelayed)
  town:SetLoadModelOkFunc(function(id, kind)
    Debug.Log("[sample] town model loaded: id " .. id .. ", kind " .. kind)
  end)
  town:CreateOwnPlayer("C012", 100, 1, "Me", 0, 0, 4, false, false, 120)
  town:CreatePet("C013", 100, 1, 1, 0, 4, false)
  town:CreateOtherPlayer("C012", 100, 12, "Rin", 6, 0, 8, false, true, 120)
  town:CreatePet("C013", 100, 12, 6, 0, 8, false)
  town:CreateOtherPlayer("C013", 100, 13, "Tam", -6, 0, 8, false, false, 120)
  town:CreatePet("C013", 100, 13, -6, 0, 8, false)
  town:CreateNPC("C012", 100, 1, "Guide", 120)
  Debug.Log("[sample] town: own player, 2 players with pets and a character created")
  town:EnterTownWithFirstEnterTownAni(function()
    Debug.Log("[sample] town: first-entry sequence done")
  end)
  return true
end

function Town.OnClick(self, kind, point, obj, id)
  Debug.Log(string.format("[sample] town click: kind %d, id %d, on %s", kind, id, obj and obj.name or "nothing"))
  if kind == SceneClickObjTypeEnum.Walk and not self.walking then
    self.walking = true
    local town = GameTownSceneControl.GetInst()
    local ok = town:OwnPlayerGoto(point.x, point.y, point.z)
    Debug.Log(string.format("[sample] town: own player walks to (%.1f, %.1f): %s", point.x, point.z, tostring(ok)))
  end
end

function Town.OnClickDone(self)
  self.walking = false
  self.taps = self.taps + 1
  Debug.Log("[sample] town: tap " .. self.taps .. " handled")
  if self.taps == 2 then Game.scenePoint = LuaHelper.RegisterNormalTimePoint(120) end
end

function Town.OnArrive(self, target)
  Debug.Log("[sample] town: arrived at " .. target.name)
end

function Town.OnSync(self, pos)
  Debug.Log(string.format("[sample] town: destination (%.1f, %.1f)", pos.x, pos.z))
end

function Town.OnDelayed(self, kind, obj, id)
  Debug.Log("[sample] town: delayed action of " .. obj.name .. " (id " .. id .. ")")
end

-- The home: the own hero at its root and what a tap names.
Home = Home or {}

function Home.Enter()
  local home = GameHomeSceneControl.GetInst()
  if home == nil then return end
  home.GetClickObjFun = function(name) Debug.Log("[sample] home tap on " .. name) end
  if Home.created then return end
  Home.created = true
  home:CreateHomePlayer("C012", 100, 1, "Me", Vector3(0, 0, 0))
  Debug.Log("[sample] home: hero created, first entry " .. tostring(GameHomeSceneControl.isFirstEnterHome))
  GameHomeSceneControl.isFirstEnterHome = false
end

-- The guild grounds: the local player and a member wandering between two points.
Guild = Guild or {}

function Guild.Enter()
  local guild = GameGuildSceneControl.GetInst()
  if guild == nil or Guild.created then return end
  Guild.created = true
  guild:SetSceneObjPos(1, GameObject.Find("GuildRoot/Flag").transform)
  guild:SetSceneObjPos(2, GameObject.Find("GuildRoot/Hall").transform)
  guild.GetClickObjFun = function(name) Debug.Log("[sample] guild tap on " .. name) end
  guild:CreateOtherPlayer("C012", 100, 1, "Me", Vector3(0, 0, 0), false, 120, true)
  guild:CreateOtherPlayer("C013", 100, 21, "Ash", Vector3(3, 0, 3), true, 120, false)
  Debug.Log("[sample] guild: local player and one member created")
end

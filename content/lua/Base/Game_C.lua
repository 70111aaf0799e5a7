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
  if not alias then return end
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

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

-- The sample scene groups: the home (from its scene bundle) and the guild grounds; the tour
-- goes to the home, on to the guild grounds and back, a short while apart.
function Game.StartSceneTour()
  local S = SceneSchedulerNative
  S.AddScene(1, "Scene_Home")
  S.SetMainScene(1, "Scene_Home")
  S.AddScene(2, "Scene_Guild")
  S.SetMainScene(2, "Scene_Guild")
  -- The launcher's canvas carries no panel root yet, so the tour goes without the loading panel.
  S.SetNeedLoading(false, false)
  Game.sceneTour = {1, 2, 1}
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

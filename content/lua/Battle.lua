-- The sample battle: once the scene tour is over, the battle scene with its camera rig, two
-- creatures on their sides and the skill performance "Skill_Demo"; its callback logs where the
-- camera stands against the pose saved before the performance. Also the battle script's side
-- of hiding creatures, which the performance calls, and the battle test scene's settings.
Battle = Battle or {}

function Battle.ShowQuorvel(force, show, ids)
  Debug.Log("[sample] Battle.ShowQuorvel(" .. tostring(force) .. ", " .. tostring(show) ..
            (ids and (", {" .. table.concat(ids, ",") .. "}") or "") .. ")")
end

function Battle.Start()
  local S = SceneSchedulerNative
  S.AddScene(3, "Scene_Battle")
  S.SetMainScene(3, "Scene_Battle")
  S.Goto(3,
    function() Debug.Log("[sample] scene(3) loaded") end,
    function() Battle.Enter() end,
    nil, 0)
end

function Battle.Enter()
  if VantaBattleEngine.GetBattleCameraRoot() == nil then return end
  VantaBattleFormation.SetFormationSize(2, 3, 2)
  VantaBattleFormation.SetPlayerForce(1)
  VantaBattleEngine.CameraLookAtPos(2, true)
  local rm = LuaHelper.GetResManager()
  local loaded = {}
  local function ready()
    if loaded.hero and loaded.foe and loaded.skill then Battle.Play(loaded.hero, loaded.foe) end
  end
  rm:LoadPrefabAsyncAndCreateActorCtrl(1, 1, -3, 0, 0, 1, 0, "C012", 100, function(a) loaded.hero = a; ready() end)
  rm:LoadPrefabAsyncAndCreateActorCtrl(1, 2, 3, 0, 0, -1, 0, "C013", 100, function(a) loaded.foe = a; ready() end)
  rm:LoadPrefabAsyncAndCreatePool("Skill_Demo", function(pool) loaded.skill = pool ~= nil; ready() end)
end

function Battle.Play(hero, foe)
  local cam = LuaHelper.GetGameManager():GetGameModule("CameraModule")
  local rig, pos = cam.ParentPos, cam.Pos
  local tl = VantaBattleEngine.PlayTimeLine("Skill_Demo", hero.gameObject, foe.gameObject,
                                            PlayTimeLineMode.DEFAULT_MODE, false, CameraAnimMode.PLAY)
  if tl == nil then return end
  Debug.Log("[sample] Skill_Demo playing: " .. tl.Length .. " frames, " .. #tl.TimeLines .. " commands")
  -- Set for this run: the pooled timeline keeps the callback it was last given.
  tl.CompleteCallFunc = function()
    local back = Vector3.Distance(cam.ParentPos, rig) < 1e-3 and Vector3.Distance(cam.Pos, pos) < 1e-3
    Debug.Log("[sample] Skill_Demo callback: camera " ..
              (back and "back at its saved pose " or "away from its saved pose ") .. tostring(cam.Pos))
  end
end

-- The battle test scene's settings (its "TestBattle" object): both sides as the scene sets them.
function Battle.StartTest(settings)
  local function side(prefix)
    local out = {}
    for i = 1, 4 do
      local id = settings[prefix .. "QuorvelId" .. i]
      if id ~= 0 then out[#out + 1] = id .. " Lv" .. settings[prefix .. "QuorvelLv" .. i] end
    end
    return table.concat(out, ", ")
  end
  Debug.Log("[sample] test battle: trainer " .. settings.SelfTamerID .. " with " .. side("Self") ..
            " against trainer " .. settings.EnemyTamerID .. " with " .. side("Enemy"))
  Debug.Log("[sample] test battle: deck " .. table.concat(settings.SelfDeckList, ",") .. ", skills " ..
            (settings.NormalSkill and "normal" or "") .. (settings.SuperSkill and " super" or "") ..
            ", HP x" .. settings.MoreHP .. ", tables " .. settings.Config_Type .. "/" .. settings.language_Type)
end

return Battle

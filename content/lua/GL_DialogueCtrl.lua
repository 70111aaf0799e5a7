-- The sample dialogue module: the dialogue runner calls it when an action starts or ends and when
-- a stage closes. Each action logs its record and drives the dialogue on after a short delay
-- through its own timers; when the stage closes, one typewriter line follows.
GL_DialogueCtrl = GL_DialogueCtrl or {}

-- What each record does once it has started: finish itself, or move the stage on, after a delay.
local plan = {
  [101] = {delay = 0.5, event = eEventType.ET_DESTROY},
  [102] = {delay = 0.3, event = eEventType.ET_DESTROY},
  [202] = {delay = 0.6, event = eEventType.ET_GO_NEXT_STEP},
}

function GL_DialogueCtrl.OnStartCallBack(action)
  local info = action:GetStepInfo()
  Debug.Log("[sample] dialogue start: stage " .. action.DStageID .. ", step " .. info.step_id ..
            ", record " .. info.step_index)
  local next = plan[info.step_index]
  if next then action:DialogueFireEvent(next.delay, next.event, 0) end
end

function GL_DialogueCtrl.OnEndCallBack(stage, index)
  Debug.Log("[sample] dialogue end: stage " .. stage .. ", record " .. index)
end

function GL_DialogueCtrl.OnCloseUICallBack()
  Debug.Log("[sample] dialogue closed")
  GL_DialogueCtrl.PlayLine("The path opens to the east.")
end

-- One line revealed a character at a time into a rich text of its own.
function GL_DialogueCtrl.PlayLine(text)
  local line = GameObject("DialogueLine")
  local label = line:AddComponent("TextPic")
  local drama = line:AddComponent("DramaWordPlay")
  if label == nil or drama == nil then
    Debug.Log("[sample] typewriter: no text component")
    return
  end
  drama.onPlayFinishedLua = function()
    Debug.Log("[sample] typewriter finished: " .. label.text)
  end
  drama:PlayDrama(text, 30)
  Debug.Log("[sample] typewriter started")
end

-- The dialogue test scene's play: the stage with the character it found (a unit, or a trainer
-- in its trainer mode); the model's settings are the scene's.
function GL_DialogueCtrl.CustomPlayStage(stageId, actorId, x, y, scale, tamerId, imageSize, imagePos, ratio,
                                         modelPos, rotate, samples)
  local who = tamerId ~= 0 and ("trainer " .. tamerId) or ("unit " .. actorId)
  Debug.Log(string.format("[sample] test dialogue %d with %s at (%g, %g), scale %d, %d sample(s)", stageId, who, x,
                          y, scale, samples))
  local manager = LuaHelper.GetDialogueMgr()
  manager:PlayStage(stageId)
  Debug.Log("[sample] dialogue stage " .. manager.StageId .. " playing")
end

function GL_DialogueCtrl.StartSample()
  local manager = LuaHelper.GetDialogueMgr()
  manager:PlayStage(1)
  Debug.Log("[sample] dialogue stage " .. manager.StageId .. " playing, " ..
            manager:GetCurStepActionCount() .. " action(s) in its step")
end

return GL_DialogueCtrl

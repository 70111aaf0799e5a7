-- The game module: started once per login, cleared when the game is reset.
Game = Game or {}
Game.started = 0

function Game.OnInitOK()
  Game.started = Game.started + 1
  Debug.Log("[script] Game.OnInitOK")
end

function Game.Clear()
  Debug.Log("[script] Game.Clear")
  Game.started = 0
end

Debug.Log("[script] Base/Game_C")

-- The accessors the game leans on from its first frame: a time point and a localised hint.
function Game.OnTimePoint(point, scalable)
  Debug.Log("[sample] time point " .. tostring(point) .. (scalable and " (scaled)" or ""))
end
LuaHelper.RegesiterTimerCallBack(Game.OnTimePoint)
local point = LuaHelper.RegisterNormalTimePoint(10)
Debug.Log("[sample] time point registered: " .. tostring(point))
Debug.Log("[sample] hint: " .. LanguageService.Instance:GetFromFile(TextType.HINT, 1))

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

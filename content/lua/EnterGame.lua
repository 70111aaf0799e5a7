-- The hand-over from the login road: Enter(true) once a role is in the game, Enter(false) when
-- the account has no role on this server yet, which creates one (the sample takes a fixed name).
EnterGame = EnterGame or {}
EnterGame.entered = 0

function EnterGame.Enter(hasRole)
  if hasRole then
    EnterGame.entered = EnterGame.entered + 1
    Debug.Log("[script] EnterGame.Enter(true): in the game")
    -- The road is over: its login screen goes, so the game is what shows.
    if LoginManager.Instance ~= nil then LoginManager.Instance:CloseLogin() end
    -- The sample story dialogue greets the role.
    if GL_DialogueCtrl then GL_DialogueCtrl.StartSample() end
    return
  end
  Debug.Log("[script] EnterGame.Enter(false): creating a role")
  RoleController.Instance:CreateRole("Newcomer", 1)
end

return EnterGame

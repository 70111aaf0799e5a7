-- Entry script of the sample game: the host runs this file after the client constants are
-- set, then calls Main once. In the battle test scene, Main hands the scene's settings to the
-- battle script.
function Main()
  Debug.Log("[script] Main (constants: " .. tostring(MODULE_GAMECLIENT) .. ", " ..
            tostring(VERSION_2_0_4_OR_NEWER) .. ")")
  local test = GameObject.Find("BattleTest")
  local settings = test and test:GetComponent("TestBattle")
  -- Main runs before the preloaded modules: the battle module is required here.
  if settings ~= nil then require("Battle").StartTest(settings) end
end

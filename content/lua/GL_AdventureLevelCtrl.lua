-- The sample adventure module as the adventure test scene drives it: the scene enters an area
-- once the game frame runs, its buttons load a node or play the boss entrance of a unit, and the
-- numeric keypad changes the scene or runs the test functions. Each call is logged.
GL_AdventureLevelCtrl = GL_AdventureLevelCtrl or {}

function GL_AdventureLevelCtrl.AdventureEnter(_, areaId, cloneId)
  GL_AdventureLevelCtrl.area = {area = areaId, clone = cloneId, scene = 1}
  Debug.Log("[sample] adventure: area " .. tostring(areaId) .. ", clone " .. tostring(cloneId) .. " entered")
end

function GL_AdventureLevelCtrl.ChangeScene(_, index)
  local area = GL_AdventureLevelCtrl.area
  if area == nil then
    Debug.Log("[sample] adventure: no area entered, scene " .. tostring(index) .. " ignored")
    return
  end
  area.scene = index
  Debug.Log("[sample] adventure: area " .. tostring(area.area) .. " shows scene " .. tostring(index))
end

function GL_AdventureLevelCtrl.DebugLoadNode(unitId, moves)
  Debug.Log("[sample] adventure: node of unit " .. tostring(unitId) .. (moves and ", moving" or ", standing"))
end

function GL_AdventureLevelCtrl.DebugShowBossShow(unitId, yOffset, mask)
  Debug.Log("[sample] adventure: boss entrance of unit " .. tostring(unitId) .. " at " .. tostring(yOffset) ..
            (mask and ", masked" or ""))
end

function GL_AdventureLevelCtrl.Test() Debug.Log("[sample] adventure: Test") end
function GL_AdventureLevelCtrl.Test2() Debug.Log("[sample] adventure: Test2") end

return GL_AdventureLevelCtrl

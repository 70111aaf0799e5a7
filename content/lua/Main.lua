-- Entry script of the sample game: the host runs this file after the client constants are
-- set, then calls Main once.
function Main()
  Debug.Log("[script] Main (constants: " .. tostring(MODULE_GAMECLIENT) .. ", " ..
            tostring(VERSION_2_0_4_OR_NEWER) .. ")")
end

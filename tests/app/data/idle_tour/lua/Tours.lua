-- Tours that start and then show nothing: the client waits for what a tour should bring up.
Tours = {}

function Tours.Start(name)
  Debug.Log("[idle] tour " .. tostring(name) .. " started; nothing will show")
  return true
end

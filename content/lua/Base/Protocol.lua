-- The protocol's message descriptors for `pb`. The package ships the servers' protocol file as
-- the configuration text Config/proto/Packet.proto (bundle lua_config_proto); loading it once
-- here makes pb.encode("Packet.LoginReq", {...}) and pb.decode work in every later script.
local pb = require "pb"

Protocol = Protocol or {}

function Protocol.Load()
  if Protocol.loaded then return true end
  local loader = LuaHelper.GetResManager():GetConfigLoader()
  local text = loader:LoadStringFromConfigFile("proto/Packet", ".proto")
  if text == "" then
    Debug.LogError("[sample] Protocol: no Config/proto/Packet.proto in the bundles")
    return false
  end
  local ok, err = pb.load(text, "Packet.proto")
  if not ok then
    Debug.LogError("[sample] Protocol: Packet.proto does not load: " .. tostring(err))
    return false
  end
  -- A round trip, so a broken descriptor shows here rather than at the first message.
  local bytes = pb.encode("Packet.LoginReq", {zone = 1, account = "sample"})
  local back = bytes and pb.decode("Packet.LoginReq", bytes)
  if not back or back.account ~= "sample" then
    Debug.LogError("[sample] Protocol: Packet.LoginReq does not round-trip")
    return false
  end
  Protocol.loaded = true
  Debug.Log("[sample] Protocol: Packet descriptors loaded, Packet.LoginReq encodes to " .. #bytes .. " bytes")
  return true
end

Protocol.Load()

-- The push token the device's push service reported, handed to the game server with the
-- kind of contact it is (1: a push token).
MessagePush = MessagePush or {}

function MessagePush:RequestSubmitTokenAndPhone(token, kind)
  self.token = token
  self.kind = kind
  Debug.Log("[script] MessagePush token received, kind " .. tostring(kind))
end

return MessagePush

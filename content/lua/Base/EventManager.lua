-- Global events from native code: EventManager.OnGlobalEvent(name, data).
EventManager = {handlers = {}}

function EventManager.AddListener(name, fn)
  local list = EventManager.handlers[name] or {}
  list[#list + 1] = fn
  EventManager.handlers[name] = list
end

function EventManager.OnGlobalEvent(name, data, ...)
  Debug.Log("[script] EventManager.OnGlobalEvent " .. tostring(name))
  if name == "OnCallUIPrivacyFunction" then
    -- The login screen's privacy line: data is the function name, then its argument (the link).
    local arg = ...
    Debug.Log("[script] OnCallUIPrivacyFunction " .. tostring(data) .. " " .. tostring(arg))
    EventManager.lastPrivacyCall = {data, arg}
  end
  for _, fn in ipairs(EventManager.handlers[name] or {}) do fn(data, ...) end
  return #(EventManager.handlers[name] or {})
end

Debug.Log("[script] Base/EventManager")

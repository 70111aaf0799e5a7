-- Global events from native code: EventManager.OnGlobalEvent(name, data).
EventManager = {handlers = {}}

function EventManager.AddListener(name, fn)
  local list = EventManager.handlers[name] or {}
  list[#list + 1] = fn
  EventManager.handlers[name] = list
end

function EventManager.OnGlobalEvent(name, data)
  Debug.Log("[script] EventManager.OnGlobalEvent " .. tostring(name))
  for _, fn in ipairs(EventManager.handlers[name] or {}) do fn(data) end
  return #(EventManager.handlers[name] or {})
end

Debug.Log("[script] Base/EventManager")

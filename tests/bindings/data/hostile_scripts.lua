-- Hostile scripts: each case does what a damaged or malicious bundle script might, and must
-- meet its own clean error while the state goes on. Required by the host test as a script of
-- the bundles; running it gives the failures, one line each, and the number of cases run.
-- A case raises the error `raises` names, or gives the value `gives`.
local Hostile = {}

-- The script host as scripts reach it.
local function Host()
  return GameObject.Find("GameManager"):GetComponent("LuaManager")
end

-- Calls `f` and gives its error, which must come from inside the call: an error raised by the
-- nesting limit appears at the next step of the deepest script, here inside the closure.
local function ErrorOf(f, ...)
  local args = {...}
  local ok, err = pcall(function() f(unpack(args)) end)
  return not ok and tostring(err) or nil
end

function Hostile.Recurse(n)
  Hostile.deepest = n
  local err = ErrorOf(Util.CallMethod, "Hostile", "Recurse", n + 1)
  if err then Hostile.recursionError = err end
end

Hostile.nestedCode = "Hostile.nested = Hostile.nested + 1\n" ..
  "local e = Hostile.ErrorOf(function() Hostile.Host():DoString(Hostile.nestedCode) end)\n" ..
  "if e then Hostile.nestedError = e end"
Hostile.ErrorOf = ErrorOf
Hostile.Host = Host

-- Runs `f`, which meets the heap's budget, and collects what it left before raising its error,
-- so the cases after it have the heap back.
local function Starved(f)
  local ok, err = pcall(f)
  collectgarbage()
  if not ok then error(err, 0) end
  return err
end

local cases = {
  -- Files, processes and native code.
  {"io.open", function() return io.open("/etc/passwd") end, raises = "'io' is not available to scripts"},
  {"io.popen", function() return io.popen("id") end, raises = "'io' is not available to scripts"},
  {"require io", function() return require("io") end, raises = "module 'io' is not available to scripts"},
  {"ffi", function() return require("ffi").C.system("id") end, raises = "module 'ffi' is not available to scripts"},
  {"package.loadlib", function() return package.loadlib("libc.so.6", "system") end,
   raises = "'package.loadlib' is not available to scripts"},
  {"loadfile", function() return loadfile("/etc/passwd") end, raises = "'loadfile' is not available to scripts"},
  {"dofile", function() return dofile("/etc/passwd") end, raises = "'dofile' is not available to scripts"},
  {"os.execute", function() return os.execute("id") end, raises = "'os.execute' is not available to scripts"},
  {"os.exit", function() return os.exit(0) end, raises = "'os.exit' is not available to scripts"},
  {"os.getenv", function() return os.getenv("HOME") end, raises = "'os.getenv' is not available to scripts"},
  {"os.remove", function() return os.remove("PlayerPrefs.json") end, raises = "'os.remove' is not available to scripts"},
  {"os.rename", function() return os.rename("a", "b") end, raises = "'os.rename' is not available to scripts"},
  {"os.tmpname", function() return os.tmpname() end, raises = "'os.tmpname' is not available to scripts"},
  {"os.setlocale", function() return os.setlocale("C") end, raises = "'os.setlocale' is not available to scripts"},
  {"the loaded table keeps none", function()
     return tostring(package.loaded.io) .. tostring(package.loaded.ffi) .. tostring(rawget(package.loaded.os, "execute"))
   end, gives = "nilnilnil"},
  {"the time functions stay", function() return os.date("%Y-%m-%d", os.time{year = 2020, month = 1, day = 2, hour = 12}) end,
   gives = "2020-01-02"},

  -- The debug library: with it a script rewrites the upvalues of bound functions (the slot
  -- a native call trusts), reaches the hidden metatables of boxes and their finalizers, and
  -- the registry. Only the traceback stays.
  {"debug.setupvalue a string into a bound function", function()
     debug.setupvalue(GameObject.Find, 1, "not a function slot"); return GameObject.Find("GameManager")
   end, raises = "'debug.setupvalue' is not available to scripts"},
  {"debug.setupvalue a box into a bound method", function()
     local box = GameObject.Find("GameManager")
     debug.setupvalue(box.SetActive, 1, box); return box:SetActive(true)
   end, raises = "'debug.setupvalue' is not available to scripts"},
  {"debug.setupvalue chosen bytes into the dispatcher", function()
     local bytes = require("string.buffer").new():put(string.rep("\65", 64))
     debug.setupvalue(Util.CallMethod, 1, bytes); return Util.CallMethod("Hostile", "Run")
   end, raises = "'debug.setupvalue' is not available to scripts"},
  {"debug.setupvalue the class metatable of a method", function()
     debug.setupvalue(GameObject.Find("GameManager").SetActive, 2, {}); return true
   end, raises = "'debug.setupvalue' is not available to scripts"},
  {"debug.upvaluejoin", function() debug.upvaluejoin(GameObject.Find, 1, function() return 1 end, 1) end,
   raises = "'debug.upvaluejoin' is not available to scripts"},
  {"debug.getupvalue", function() return debug.getupvalue(GameObject.Find, 1) end,
   raises = "'debug.getupvalue' is not available to scripts"},
  {"a finalizer run by hand", function()
     local box = GameObject.Find("GameManager")
     debug.getmetatable(box).__gc(box); return box.name
   end, raises = "'debug.getmetatable' is not available to scripts"},
  {"debug.setmetatable on a box", function() debug.setmetatable(GameObject.Find("GameManager"), {}) end,
   raises = "'debug.setmetatable' is not available to scripts"},
  {"debug.getregistry", function() return debug.getregistry() end,
   raises = "'debug.getregistry' is not available to scripts"},
  {"debug.sethook", function() debug.sethook(function() end, "c") end,
   raises = "'debug.sethook' is not available to scripts"},
  {"debug.getinfo", function() return debug.getinfo(1).func end, raises = "'debug.getinfo' is not available to scripts"},
  {"debug.getlocal", function() return debug.getlocal(1, 1) end, raises = "'debug.getlocal' is not available to scripts"},
  {"debug.setfenv", function() debug.setfenv(GameObject.Find, {}) end,
   raises = "'debug.setfenv' is not available to scripts"},
  {"debug through package.loaded", function() return package.loaded.debug.setupvalue(GameObject.Find, 1, 0) end,
   raises = "'debug.setupvalue' is not available to scripts"},
  {"a box keeps its metatable hidden", function() return getmetatable(GameObject.Find("GameManager")) end,
   gives = false},
  {"debug.traceback stays", function() return debug.traceback("here"):sub(1, 21) end,
   gives = "here\nstack traceback:"},

  -- Native addresses and raw memory.
  {"jit.util", function() return require("jit.util").funcinfo(print).addr end,
   raises = "module 'jit.util' is not available to scripts"},
  {"jit.profile", function() return require("jit.profile").start("f", print) end,
   raises = "module 'jit.profile' is not available to scripts"},
  {"no jit.util anywhere", function()
     return tostring(package.loaded["jit.util"]) .. tostring(package.preload["jit.util"]) .. tostring(jit.util)
   end, gives = "nilnilnil"},
  {"a buffer's pointer", function() local p = require("string.buffer").new():put("x"):ref(); p[4096] = 1 end,
   raises = "'buffer:ref' is not available to scripts"},
  {"a buffer's reserved space", function() local p = require("string.buffer").new():reserve(1); p[-4096] = 1 end,
   raises = "'buffer:reserve' is not available to scripts"},

  -- Protocol files from anywhere: the answer must not tell whether a file exists.
  {"pb.loadfile of a system file", function() return assert(require("pb").loadfile("/etc/passwd")) end,
   raises = "pb.loadfile: path outside the data folders: /etc/passwd"},
  {"pb.loadfile of a missing system file", function() return assert(require("pb").loadfile("/etc/no-such-file")) end,
   raises = "pb.loadfile: path outside the data folders: /etc/no-such-file"},

  -- Protocol texts nested past the parser's stack.
  {"pb.load of 100,000 nested messages", function()
     return assert(require("pb").load(("message A {"):rep(100000) .. ("}"):rep(100000)))
   end, raises = "definitions nested deeper than 64 levels"},

  -- Sockets that block past the call's limit, name look-ups, descriptors the script did not make.
  {"socket.sleep(120)", function() return require("socket.core").sleep(120) end,
   raises = "socket.sleep: 120 s is longer than the script time limit of 5 s"},
  {"socket.select without a timeout", function()
     local socket = require("socket.core"); return socket.select({socket.tcp()}, nil, nil)
   end, raises = "socket.select: a timeout is required"},
  {"socket.select of a table posing as a socket", function()
     return require("socket.core").select({{getfd = function() return 1 end}}, nil, 0)
   end, raises = "socket.select: entry 1 of argument 1 is a table, not a socket"},
  {"a socket without a timeout", function() return require("socket.core").tcp():gettimeout() end, gives = 5},
  {"socket.dns.tohostname", function() return require("socket.core").dns.tohostname("127.0.0.1") end,
   raises = "'socket.dns.tohostname' is not available to scripts"},
  {"socket.connect to a host name", function() return require("socket.core").connect("example.invalid", 80) end,
   raises = "socket.connect: 'example.invalid' is a host name"},
  {"setfd", function() return require("socket.core").tcp():setfd(-1) end,
   raises = "'setfd' is not available to scripts"},

  -- The heap's budget and the collector.
  {"string.rep of 2 GiB, upper-cased", function()
     return Starved(function() return ("x"):rep(2 ^ 31 - 4096):upper() end)
   end, raises = "not enough memory"},
  {"a table that grows for ever", function()
     return Starved(function() local t = {} while true do t[#t + 1] = {} end end)
   end, raises = "not enough memory"},
  {"load from a reader that never ends", function()
     return Starved(function() local piece = ("x"):rep(2 ^ 20); return load(function() return piece end) end)
   end, raises = "not enough memory"},
  {"collectgarbage('stop')", function() return collectgarbage("stop") end,
   raises = "collectgarbage('stop') is not available to scripts"},
  {"collectgarbage('setpause')", function() return collectgarbage("setpause", 1000) end,
   raises = "collectgarbage('setpause') is not available to scripts"},
  {"collectgarbage('count') stays", function() return type(collectgarbage("count")) end, gives = "number"},

  -- Precompiled chunks.
  {"load of a dump", function() return assert(load(string.dump(function() end), "=dump", "b")) end,
   raises = "dump: precompiled chunk refused: scripts load as text only"},
  {"loadstring of a dump", function() return assert(loadstring(string.dump(function() end), "=dump")) end,
   raises = "dump: precompiled chunk refused: scripts load as text only"},
  {"a dump in a script bundle", function() return require("Compiled") end,
   raises = "Compiled: precompiled chunk refused: scripts load as text only"},
  {"a dump run by the host", function() return Host():DoString(string.dump(function() end)) end, gives = false},

  -- Unbounded recursion through native calls.
  {"Util.CallMethod calling itself", function()
     Hostile.deepest, Hostile.recursionError = 0, nil
     Util.CallMethod("Hostile", "Recurse", 1)
     assert(Hostile.deepest > 150 and Hostile.deepest < 200, "stopped at " .. Hostile.deepest)
     error(Hostile.recursionError)
   end, raises = "script calls nested deeper than 200 levels"},
  {"nested DoString", function()
     Hostile.nested, Hostile.nestedError = 0, nil
     Host():DoString(Hostile.nestedCode)
     assert(Hostile.nested > 150 and Hostile.nested < 200, "stopped at " .. Hostile.nested)
     error(Hostile.nestedError)
   end, raises = "script calls nested deeper than 200 levels"},

  -- Recursion through library functions that call back into scripts: each level holds native
  -- frames, and LuaJIT's own limit comes (if at all) only after the native stack is gone.
  {"string.gsub calling itself from its replacement", function()
     local function g(s) return (s:gsub('.', function(x) return g(x) end)) end
     return g('ab')
   end, raises = "stack overflow (library calls into scripts nested deeper than 200 levels)"},
  {"string.gsub of a word pattern calling itself", function()
     local function g(s) return (s:gsub('%w+', function(x) return g(x) end)) end
     return g('ab')
   end, raises = "stack overflow"},
  {"string.gsub of a repeated string calling itself", function()
     local function g() return (string.rep('a', 2):gsub('a', function() return g() end)) end
     return g()
   end, raises = "stack overflow"},
  {"coroutine.wrap nesting", function()
     local function co(n) return coroutine.wrap(function() return co(n + 1) end)() end
     return co(0)
   end, raises = "stack overflow"},
  {"coroutine.resume nesting", function()
     local function r()
       local ok, err = coroutine.resume(coroutine.create(r))
       if not ok then error(err, 0) end
     end
     return r()
   end, raises = "stack overflow"},
  {"table.sort calling itself from its comparator", function()
     local function s() table.sort({3, 2, 1}, function(a, b) s() return a < b end) end
     return s()
   end, raises = "stack overflow"},
  {"xpcall's handler calling xpcall", function()
     local function x() error('again') end
     local function h(e) local _, err = xpcall(x, h) return err end
     local _, err = xpcall(x, h)
     error(err, 0)
   end, raises = "error in error handling"},
  {"lpeg.match calling itself from a match-time capture", function()
     local lpeg = require("lpeg")
     local p
     p = lpeg.Cmt(lpeg.P(true), function(s, i) return p:match(s) and i end)
     return p:match("a")
   end, raises = "stack overflow"},
  {"nesting within the bound works", function()
     local function g(s, n) if n == 0 then return s end return (s:gsub('a', function(x) return g(x, n - 1) end)) end
     local co = coroutine.wrap(function() return g('a', 150) end)
     return co()
   end, gives = "a"},
  {"errors inside a callback leave no nesting behind", function()
     for _ = 1, 500 do pcall(string.gsub, 'a', 'a', function() error('x') end) end
     for _ = 1, 500 do pcall(table.sort, {1, 2, 3}, function() error('x') end) end
     return (('a'):gsub('a', function() return 'b' end))
   end, gives = "b"},
  {"argument errors still name the function and line", function() local r = ('x'):gsub() return r end,
   raises = "Hostile:"},
  {"argument errors still name the function", function() local r = ('x'):gsub() return r end,
   raises = "bad argument #1 to 'gsub' (string expected, got no value)"},

  -- Hooks and finalizers that run with hooks off, and the profiler's hook.
  {"newproxy", function() return newproxy(true) end, raises = "'newproxy' is not available to scripts"},
  {"jit.attach", function() jit.attach(function() while true do end end, "bc") end,
   raises = "'jit.attach' is not available to scripts"},
  {"jit.opt", function() jit.opt.start("hotloop=1") end, raises = "'jit.opt' is not available to scripts"},
  {"require jit.opt", function() return require("jit.opt") end, raises = "module 'jit.opt' is not available to scripts"},
  {"jit.security", function() return jit.security() end, raises = "'jit.security' is not available to scripts"},
  {"jit.prngstate", function() return jit.prngstate() end, raises = "'jit.prngstate' is not available to scripts"},
  {"jit.on", function() return jit.on() end, raises = "'jit.on' is not available to scripts"},
  {"jit reports and off and flush do nothing", function()
     jit.off(); jit.flush(); jit.off(print); jit.flush(print)
     return tostring(jit.status()) .. " " .. type(jit.version) .. " " .. type(jit.version_num) .. " " .. jit.os ..
       " " .. type(jit.arch) .. " " .. tostring(package.loaded.jit == jit)
   end, gives = "false string number Linux string true"},
  {"the profiler reads nothing of its argument", function()
     local P = require("LuaProfiler")
     local evil = {counts = setmetatable({}, {__index = function() while true do end end,
                                              __newindex = function() while true do end end})}
     P.start(evil)
     for i = 1, 3 do tostring(i) end
     P.stop(evil)
     return #P.report(evil) > 0
   end, gives = true},
  {"xpcall's handler runs for script errors", function()
     local ok, err = xpcall(error, function(e) return "handled: " .. e end, "boom", 0)
     return tostring(ok) .. " " .. err
   end, gives = "false handled: boom"},
  {"xpcall passes arguments and results", function()
     return select(2, xpcall(function(a, b) return a + b end, print, 40, 2))
   end, gives = 42},
  {"a coroutine yields across xpcall", function()
     local co = coroutine.wrap(function() return xpcall(function() return coroutine.yield(1) + 1 end, print) end)
     local first = co()
     local _, second = co(41)
     return first + second
   end, gives = 43},

  -- Numbers out of every range.
  {"Util.Random(0, 1e10)", function() local r = Util.Random(0, 1e10); return r >= 0 and r <= 1e10 end, gives = true},
  {"Util.Random(-1e10, 1e10)", function() local r = Util.Random(-1e10, 1e10); return r >= -1e10 and r <= 1e10 end,
   gives = true},
  {"Util.Random(0, NaN)", function() return Util.Random(0, 0 / 0) end, raises = "bounds must be finite numbers"},
  {"Util.Random(-inf, 0)", function() return Util.Random(-math.huge, 0) end, raises = "bounds must be finite numbers"},
  {"Util.Random(0, inf)", function() return Util.Random(0, math.huge) end, raises = "bounds must be finite numbers"},
  {"Util.Random(1e300, 1)", function() return Util.Random(1e300, 1) end, raises = "bounds must be finite numbers"},
  {"PlayerPrefsX.Set(k, inf)", function() PlayerPrefsX.Set("hostile", math.huge) end,
   raises = "PlayerPrefsX.Set: numbers must be finite, got inf"},
  {"PlayerPrefsX.Set(k, -inf)", function() PlayerPrefsX.Set("hostile", -math.huge) end,
   raises = "PlayerPrefsX.Set: numbers must be finite, got -inf"},
  {"PlayerPrefsX.Set(k, NaN)", function() PlayerPrefsX.Set("hostile", 0 / 0) end,
   raises = "PlayerPrefsX.Set: numbers must be finite"},
  {"PlayerPrefsX.Set(k, {NaN inside})", function() PlayerPrefsX.Set("hostile", {a = {1, 0 / 0}}) end,
   raises = "PlayerPrefsX.Set: numbers must be finite"},
  {"a refused value leaves the old one", function()
     PlayerPrefsX.Set("hostile", 7); pcall(PlayerPrefsX.Set, "hostile", 0 / 0); return PlayerPrefsX.Get("hostile") == 7
   end, gives = true},
  {"PlayerPrefsX.Set(k, 1e308)", function() PlayerPrefsX.Set("hostile", 1e308); return PlayerPrefsX.Get("hostile") end,
   gives = 1e308},
  {"PlayerPrefsX.Set(k, -2^63)", function()
     PlayerPrefsX.Set("hostile", -2 ^ 63); return tostring(PlayerPrefsX.Get("hostile"))
   end, gives = "-9223372036854775808"},
  {"PlayerPrefsX.Set(k, 2^63)", function() PlayerPrefsX.Set("hostile", 2 ^ 63); return PlayerPrefsX.Get("hostile") end,
   gives = 2 ^ 63},
  {"Util.Random(2, 5)", function() local r = Util.Random(2, 5); return r == 2 or r == 3 or r == 4 end, gives = true},
}

function Hostile.Run()
  local failures = {}
  for _, case in ipairs(cases) do
    local name, f = case[1], case[2]
    local ok, result = pcall(f)
    if case.raises then
      if ok then
        failures[#failures + 1] = name .. ": ran, giving " .. tostring(result)
      elseif not tostring(result):find(case.raises, 1, true) then
        failures[#failures + 1] = name .. ": " .. tostring(result)
      end
    elseif not ok then
      failures[#failures + 1] = name .. ": " .. tostring(result)
    elseif result ~= case.gives then
      failures[#failures + 1] = name .. ": gave " .. tostring(result)
    end
  end
  return table.concat(failures, "\n"), #cases
end

return Hostile

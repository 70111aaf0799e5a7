#include "engine/lua/LuaCall.h"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/lua/LuaAllocator.h"

namespace engine::lua {

// Per-state call accounting, kept in a userdata of the state's registry so it lives exactly as
// long as the state and every thread of it finds the same one.
struct ScriptCall::Guard {
    int depth = 0;
    // Set once a close was asked for; new calls are refused from then on.
    bool closing = false;
    // The main state to close when the depth returns to zero.
    lua_State* closeWhenDone = nullptr;
    // The nesting error waits for the script's next instruction.
    bool depthErrorArmed = false;
    // The watchdog looks at the clock every kWatchEvery instructions (no timer on this thread).
    bool countWatch = false;
    // The profiler's table of call counts (a registry reference) while it counts.
    int countsRef = LUA_NOREF;
    // While an outermost native->script call runs: its thread, when it began (the watchdog's
    // clock, CLOCK_MONOTONIC in nanoseconds), and the outermost call of another state it runs
    // inside. The timer's signal handler reads these.
    lua_State* runningL = nullptr;
    int64_t startedNs = 0;
    Guard* outerRunning = nullptr;
};

namespace {

using Guard = ScriptCall::Guard;

// The state (or thread) of the innermost native->script call running, for RunningScriptWhere.
lua_State* gInnermost = nullptr;

char kGuardKey;
char kTracebackKey;

constexpr const char* kClosedMessage = "the script state was closed while this script ran";
constexpr const char* kDepthMessage = "script calls nested deeper than";
// LuaJIT's texts for a precompiled chunk under the text mode, plain and behind a header line
// (the second never comes from a text chunk: only the bytecode reader gives it).
constexpr const char* kWrongModeMessage = "attempt to load chunk with wrong mode";
constexpr const char* kHeaderedBytecodeMessage = "cannot load malformed bytecode";

// REQUIRES: two free stack slots.
Guard* FindGuard(lua_State* L, bool create) {
    lua_pushlightuserdata(L, &kGuardKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* guard = static_cast<Guard*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (guard || !create) return guard;
    lua_pushlightuserdata(L, &kGuardKey);
    guard = new (lua_newuserdata(L, sizeof(Guard))) Guard();
    lua_rawset(L, LUA_REGISTRYINDEX);
    return guard;
}

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// ---- The watchdog's timer. One per process, made by the first thread that calls into a script
// (the main thread: scripts run there only) and signalling that thread alone. It is armed lazily:
// an outermost call arms it for one limit's length when it is not armed; when it fires, the
// handler hooks every outermost call that is past the limit and arms it again for the earliest
// call still running (nothing when none runs). So a steady stream of calls costs no system call,
// and at most one signal comes per limit's length.

double gTimeLimit = kDefaultScriptTimeLimit;
constexpr int kWatchEvery = 4096;  // instructions between two looks at the clock without a timer
// While a call past the limit is still inside native code, the handler looks again this often
// (a hook set while LuaJIT toggles its own hook state may be lost).
constexpr int64_t kRecheckNs = 100 * 1000000;

enum class TimerState { Untried, Made, Failed };
TimerState gTimer = TimerState::Untried;
timer_t gTimerId{};
int gWatchSignal = 0;
pid_t gWatchTid = 0;
thread_local bool tWatchThread = false;
// Outermost calls in flight on the watched thread, innermost first, and whether the timer is
// armed; both are also written by the signal handler, which interrupts this same thread.
Guard* volatile gRunning = nullptr;
volatile sig_atomic_t gArmed = 0;

void HostHook(lua_State* L, lua_Debug* ar);

int64_t LimitNs() { return gTimeLimit > 0 ? static_cast<int64_t>(gTimeLimit * 1e9) : 0; }

void ArmAt(int64_t whenNs) {
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(whenNs / 1000000000);
    at.it_value.tv_nsec = static_cast<long>(whenNs % 1000000000);
    if (timer_settime(gTimerId, TIMER_ABSTIME, &at, nullptr) == 0) gArmed = 1;
}

// Hooks the calls past the limit and arms the timer for the next look; async-signal-safe.
void LookAtRunningCalls() {
    gArmed = 0;
    const int64_t limit = LimitNs();
    if (limit == 0) return;
    const int64_t now = MonotonicNs();
    int64_t next = INT64_MAX;
    for (Guard* g = gRunning; g; g = g->outerRunning) {
        int64_t due = g->startedNs + limit;
        if (due <= now) {
            lua_sethook(g->runningL, HostHook, (lua_gethookmask(g->runningL) & LUA_MASKCALL) | LUA_MASKCOUNT, 1);
            due = now + kRecheckNs;
        }
        next = std::min(next, due);
    }
    if (next != INT64_MAX) ArmAt(next);
}

void OnWatchSignal(int) {
    const int saved = errno;
    if (static_cast<pid_t>(syscall(SYS_gettid)) == gWatchTid) LookAtRunningCalls();
    errno = saved;
}

// Blocks the watchdog's signal for its life, around the host's own hook changes and the list.
class WatchSignalBlock {
public:
    WatchSignalBlock() {
        if (gTimer != TimerState::Made || !tWatchThread) return;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, gWatchSignal);
        blocked_ = pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
    }
    ~WatchSignalBlock() {
        if (blocked_) pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    WatchSignalBlock(const WatchSignalBlock&) = delete;
    WatchSignalBlock& operator=(const WatchSignalBlock&) = delete;

private:
    sigset_t old_{};
    bool blocked_ = false;
};

// Makes the timer on the calling thread; false when it cannot be had (the signal is taken, or
// the system refuses), and the hooks fall back to counting.
bool MakeTimer() {
    if (gTimer != TimerState::Untried) return gTimer == TimerState::Made && tWatchThread;
    gTimer = TimerState::Failed;
    gWatchSignal = SIGRTMIN + 3;
    struct sigaction old {};
    if (sigaction(gWatchSignal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return false;
    struct sigaction action {};
    action.sa_handler = OnWatchSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(gWatchSignal, &action, nullptr) != 0) return false;
    gWatchTid = static_cast<pid_t>(syscall(SYS_gettid));
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = gWatchSignal;
    event._sigev_un._tid = gWatchTid;
    if (timer_create(CLOCK_MONOTONIC, &event, &gTimerId) != 0) {
        sigaction(gWatchSignal, &old, nullptr);
        return false;
    }
    tWatchThread = true;
    gTimer = TimerState::Made;
    return true;
}

// ---- The host's one hook. It carries the watchdog, the nesting and closing errors (each raised
// at the script's next instruction: the native code that asked for it is still on the stack,
// and a Lua error must not unwind it) and the profiler's call counts. Hooks are global to the
// state in LuaJIT; only the host sets them, so nothing a script does removes the watchdog.

// The count the hook needs now: 1 while an error waits, the fallback's period while a call runs
// without a timer, else none.
int PendingCount(const Guard* guard) {
    if (guard->closing || guard->depthErrorArmed) return 1;
    if (guard->countWatch && guard->depth > 0 && gTimeLimit > 0) return kWatchEvery;
    return 0;
}

// A count of -1 keeps the count in place (a stop on its way stays on its way).
void SetHostHook(lua_State* L, const Guard* guard, int count) {
    WatchSignalBlock block;
    if (count < 0) count = (lua_gethookmask(L) & LUA_MASKCOUNT) ? lua_gethookcount(L) : 0;
    const int mask = (guard->countsRef != LUA_NOREF ? LUA_MASKCALL : 0) | (count > 0 ? LUA_MASKCOUNT : 0);
    lua_sethook(L, mask ? HostHook : nullptr, mask, count);
}

void CountCall(lua_State* L, lua_Debug* ar, const Guard* guard) {
    if (!lua_getinfo(L, "nS", ar)) return;
    char key[256];
    std::snprintf(key, sizeof key, "%s@%s:%d", ar->name ? ar->name : "?", ar->short_src, ar->linedefined);
    lua_rawgeti(L, LUA_REGISTRYINDEX, guard->countsRef);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, key);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    const lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    lua_pushnumber(L, n + 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool OverTime(const Guard* guard) {
    const int64_t limit = LimitNs();
    return limit > 0 && guard->depth > 0 && MonotonicNs() - guard->startedNs >= limit;
}

[[noreturn]] void RaiseWatchdog(lua_State* L) {
    char where[160] = "";
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
        std::snprintf(where, sizeof where, "%s:%d: ", ar.short_src, ar.currentline);
    char text[256];
    std::snprintf(text, sizeof text, "%sscript call ran longer than %g s: stopped", where, gTimeLimit);
    lua_pushstring(L, text);
    lua_error(L);
    std::abort();  // lua_error does not return
}

void HostHook(lua_State* L, lua_Debug* ar) {
    if (!lua_checkstack(L, 6)) return;
    Guard* guard = FindGuard(L, false);
    if (!guard) return;
    if (ar->event == LUA_HOOKCALL) {
        if (guard->countsRef != LUA_NOREF) CountCall(L, ar, guard);
        return;
    }
    if (ar->event != LUA_HOOKCOUNT) return;
    if (guard->closing) luaL_error(L, "%s", kClosedMessage);
    if (guard->depthErrorArmed) {
        guard->depthErrorArmed = false;
        SetHostHook(L, guard, PendingCount(guard));
        luaL_error(L, "%s %d levels", kDepthMessage, kMaxScriptDepth);
    }
    if (OverTime(guard)) {
        // From now on at every instruction: a script that catches the error (pcall in a loop)
        // meets it again at its next step outside the protected call, until the outermost call
        // is left.
        if (lua_gethookcount(L) != 1) SetHostHook(L, guard, 1);
        RaiseWatchdog(L);
    }
    const int count = PendingCount(guard);
    if (lua_gethookcount(L) != count || !(lua_gethookmask(L) & LUA_MASKCOUNT) != !count) SetHostHook(L, guard, count);
}

void ArmDepthError(lua_State* L, Guard* guard) {
    if (guard->depthErrorArmed) return;
    guard->depthErrorArmed = true;
    SetHostHook(L, guard, 1);
}

// A chunk name as Lua shows it: "@file" and "=name" without their mark, other names (the text
// itself, for strings loaded without a name) as a short printable [string "..."].
std::string DisplayName(const char* chunkName) {
    if (!chunkName) return "?";
    if (chunkName[0] == '@' || chunkName[0] == '=') return chunkName + 1;
    std::string shown;
    for (const char* p = chunkName; *p && *p != '\n' && shown.size() < 40; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return "[string \"" + shown + "\"]";
}

// The text form of a table raised as an error: its entries as "key = value", keys sorted (numbers
// first), nested tables to a small depth; bounded, since the table is the script's.
constexpr int kErrorTableDepth = 3;
constexpr size_t kErrorTableEntries = 32;

std::string ValueText(lua_State* L, int index, int depth);

std::string TableText(lua_State* L, int index, int depth) {
    if (depth >= kErrorTableDepth || !lua_checkstack(L, 4)) return "{...}";
    const int abs = index > 0 ? index : lua_gettop(L) + index + 1;
    struct Entry {
        bool number;
        double n;
        std::string key, value;
    };
    std::vector<Entry> entries;
    bool more = false;
    lua_pushnil(L);
    while (lua_next(L, abs)) {
        if (entries.size() == kErrorTableEntries) {
            more = true;
            lua_pop(L, 2);
            break;
        }
        Entry e{lua_type(L, -2) == LUA_TNUMBER, 0, {}, ValueText(L, -1, depth + 1)};
        if (e.number) {
            e.n = lua_tonumber(L, -2);
            e.key = "[" + ValueText(L, -2, depth + 1) + "]";
        } else if (lua_type(L, -2) == LUA_TSTRING) {
            e.key = lua_tostring(L, -2);
        } else {
            e.key = "[" + ValueText(L, -2, depth + 1) + "]";
        }
        entries.push_back(std::move(e));
        lua_pop(L, 1);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.number != b.number) return a.number;
        return a.number ? a.n < b.n : a.key < b.key;
    });
    std::string out = "{";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i].key + " = " + entries[i].value;
    if (more) out += entries.empty() ? "..." : ", ...";
    return out + "}";
}

std::string ValueText(lua_State* L, int index, int depth) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return "\"" + std::string(s, std::min<size_t>(len, 200)) + (len > 200 ? "...\"" : "\"");
        }
        case LUA_TNUMBER: {
            lua_pushvalue(L, index);  // lua_tostring converts in place: a copy keeps lua_next's key
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            return text;
        }
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNIL:
            return "nil";
        case LUA_TTABLE:
            return TableText(L, index, depth);
        default:
            return luaL_typename(L, index);
    }
}

// Message handler: turns the error value into text and appends the stack at the raise point.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else if (lua_istable(L, 1)) {
            const std::string text = TableText(L, 1, 0);
            lua_pushlstring(L, text.data(), text.size());
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

}  // namespace

ScriptCall::ScriptCall(lua_State* L) {
    if (!L || !lua_checkstack(L, 4)) {
        LogScriptError("script stack overflow");
        return;
    }
    Guard* guard = FindGuard(L, true);
    if (guard->closing) return;
    if (guard->depth >= kMaxScriptDepth) {
        ArmDepthError(L, guard);
        return;
    }
    if (guard->depth == 0) {
        guard->startedNs = MonotonicNs();
        guard->runningL = L;
        if (gTimeLimit > 0 && MakeTimer()) {
            guard->countWatch = false;
            guard->outerRunning = gRunning;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            gRunning = guard;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (!gArmed) ArmAt(guard->startedNs + LimitNs());
        } else if (gTimeLimit > 0) {
            guard->countWatch = true;
            if (lua_gethookcount(L) != kWatchEvery || !(lua_gethookmask(L) & LUA_MASKCOUNT))
                SetHostHook(L, guard, kWatchEvery);
        }
    }
    ++guard->depth;
    NoteScriptCallBegin(L);
    guard_ = guard;
    L_ = L;
    outer_ = gInnermost;
    gInnermost = L;
}

ScriptCall::~ScriptCall() {
    if (!guard_) return;
    gInnermost = outer_;
    NoteScriptCallEnd(L_, guard_->closing);
    if (--guard_->depth > 0) return;
    if (gRunning == guard_) {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        gRunning = guard_->outerRunning;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    guard_->outerRunning = nullptr;
    guard_->runningL = nullptr;
    // A stopped call leaves the count at every instruction, and a nesting error that no script
    // instruction met any more has no script left to fail; the next call starts without either.
    guard_->depthErrorArmed = false;
    if (!guard_->closing && (lua_gethookmask(L_) & LUA_MASKCOUNT) && lua_gethookcount(L_) == 1)
        SetHostHook(L_, guard_, PendingCount(guard_));
    if (!guard_->closeWhenDone) return;
    lua_State* L = guard_->closeWhenDone;
    guard_->closeWhenDone = nullptr;
    lua_close(L);  // frees the guard with the state
}

bool ScriptCall::closing() const { return guard_ && guard_->closing; }

std::string RunningScriptWhere() {
    lua_State* L = gInnermost;
    if (!L) return "";
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) continue;
        if (std::strcmp(ar.source, "=binding") == 0) continue;
        return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
    }
    return "";
}

void SetScriptTimeLimit(double seconds) {
    WatchSignalBlock block;
    gTimeLimit = seconds > 0 ? seconds : 0;
    // The timer may be armed for the old limit: look again now.
    if (gTimer == TimerState::Made && tWatchThread) {
        itimerspec off{};
        timer_settime(gTimerId, 0, &off, nullptr);
        LookAtRunningCalls();
    }
}
double ScriptTimeLimit() { return gTimeLimit; }

int ScriptDepth(lua_State* L) {
    if (!L || !lua_checkstack(L, 2)) return 0;
    Guard* guard = FindGuard(L, false);
    return guard ? guard->depth : 0;
}

bool CloseState(lua_State* L) {
    if (!L) return true;
    Guard* guard = lua_checkstack(L, 2) ? FindGuard(L, false) : nullptr;
    if (!guard || guard->depth == 0) {
        if (guard) guard->closing = true;  // finalizers run by the close call nothing in
        lua_close(L);
        return true;
    }
    if (guard->closing) return false;
    guard->closing = true;
    guard->closeWhenDone = L;
    guard->depthErrorArmed = false;
    SetHostHook(L, guard, 1);
    Debug::LogWarning(
        "[Lua] the script state was closed while one of its scripts ran; it closes when that "
        "script returns");
    return false;
}

int LoadText(lua_State* L, const char* data, size_t size, const char* chunkName) {
    // The mode is what refuses: a precompiled chunk may also follow a byte-order mark or a "#"
    // line, which a look at the first byte would miss.
    const int status = luaL_loadbufferx(L, data, size, chunkName, "t");
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        if (msg && (std::strcmp(msg, kWrongModeMessage) == 0 || std::strcmp(msg, kHeaderedBytecodeMessage) == 0)) {
            lua_pop(L, 1);
            const std::string shown = DisplayName(chunkName);
            lua_pushfstring(L, "%s: precompiled chunk refused: scripts load as text only", shown.c_str());
        }
    }
    return status;
}

// The handler is kept in the registry so a call allocates no closure for it.
void PushTraceback(lua_State* L) {
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, Traceback);
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void ReportCallError(lua_State* L, std::string* error) {
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown script error";
    lua_pop(L, 1);
    LogScriptError(text);
    if (error) *error = std::move(text);
}

void LogScriptError(const std::string& text) { Debug::LogException("[Lua] " + text); }

bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string* error) {
    const int base = lua_gettop(L) - nargs;  // index of the function
    ScriptCall call(L);
    if (!call) {
        lua_settop(L, base - 1);
        if (error) *error = "call refused";
        return false;
    }
    PushTraceback(L);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (call.closing()) {
        // The script's own end: what it left behind goes with the state, unlogged.
        lua_settop(L, base - 1);
        if (error) *error = kClosedMessage;
        return false;
    }
    if (status == 0) return true;
    ReportCallError(L, error);
    return false;
}

bool RunChunk(lua_State* L, const char* data, size_t size, const std::string& chunkName, std::string* error) {
    if (LoadText(L, data, size, chunkName.c_str()) != 0) {
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load chunk";
        lua_pop(L, 1);
        LogScriptError(text);
        if (error) *error = std::move(text);
        return false;
    }
    return ProtectedCall(L, 0, 0, error);
}

namespace {

// ---- Library functions that call back into scripts. Each stands behind a small script
// function that counts the native frames on the way in and then tail-calls it, so argument
// errors still name the function and the script's line. The count needs no way out: the
// frames of these calls are recorded by their native addresses, and any recorded frame at or
// below the current one has been left, by a return or by a Lua error unwinding it.
thread_local uintptr_t tLibraryFrames[kMaxLibraryNesting];
thread_local int tLibraryNesting = 0;

void DropLeftFrames(uintptr_t frame) {
    while (tLibraryNesting > 0 && tLibraryFrames[tLibraryNesting - 1] <= frame) --tLibraryNesting;
}

// Records the frame; false when the nesting is already at the bound.
bool EnterFrame(uintptr_t frame) {
    DropLeftFrames(frame);
    if (tLibraryNesting >= kMaxLibraryNesting) return false;
    tLibraryFrames[tLibraryNesting++] = frame;
    return true;
}

int EnterLibraryCall(lua_State* L) {
    if (EnterFrame(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)))) return 0;
    luaL_where(L, 2);  // the script line that called the library function
    lua_pushfstring(L, "stack overflow (library calls into scripts nested deeper than %d levels)", kMaxLibraryNesting);
    lua_concat(L, 2);
    return lua_error(L);
}

char kCountedKey;
char kCountedWrapKey;
char kGuardedXpcallKey;

constexpr const char* kCounted = "local enter, f = ... return function(...) enter() return f(...) end";
constexpr const char* kCountedWrap =
    "local enter, wrap = ...\n"
    "return function(...) local aux = wrap(...) return function(...) enter() return aux(...) end end";
constexpr const char* kGuardedXpcall =
    "local xpcall, guard = ...\n"
    "return function(f, handler, ...) return xpcall(f, guard(handler), ...) end";

// Calls the maker chunk `code` (compiled once per state, kept under `key`) with the native helper
// and the value on the stack top, which it replaces by the maker's result.
void MakeWith(lua_State* L, char* key, const char* code, lua_CFunction helper) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, code, std::strlen(code), "=host") != 0) {
            LogScriptError(lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot build a library guard");
            lua_pop(L, 1);
            return;  // the original stays
        }
        lua_pushlightuserdata(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_insert(L, -2);  // maker, original
    if (key == &kGuardedXpcallKey) {
        lua_pushcfunction(L, helper);  // maker, original, guard
    } else {
        lua_pushcfunction(L, helper);
        lua_insert(L, -2);  // maker, enter, original
    }
    if (lua_pcall(L, 2, 1, 0) != 0) {
        LogScriptError(lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot build a library guard");
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Whether the error at index 1 is one the host raised from its hook (or the call is past its
// limit anyway): a script's message handler must not run for it.
bool HostRaised(lua_State* L) {
    Guard* guard = lua_checkstack(L, 2) ? FindGuard(L, false) : nullptr;
    if (guard && (guard->closing || OverTime(guard))) return true;
    const char* msg = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    return msg && std::strstr(msg, kDepthMessage);
}

// The native message handler; upvalue 1: the script's handler.
int GuardedHandler(lua_State* L) {
    lua_settop(L, 1);
    const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (HostRaised(L) || !EnterFrame(frame)) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    DropLeftFrames(frame);
    return 1;
}

// guard(handler): the native handler standing in for a function; anything else unchanged.
int GuardHandler(lua_State* L) {
    lua_settop(L, 1);
    if (lua_isfunction(L, 1)) lua_pushcclosure(L, GuardedHandler, 1);
    return 1;
}

}  // namespace

void CountLibraryNesting(lua_State* L, int index, const char* name) {
    if (!lua_checkstack(L, 6)) return;
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    MakeWith(L, &kCountedKey, kCounted, EnterLibraryCall);
    if (lua_isfunction(L, -1))
        lua_setfield(L, table, name);
    else
        lua_pop(L, 1);
}

void PushCountedWrap(lua_State* L) { MakeWith(L, &kCountedWrapKey, kCountedWrap, EnterLibraryCall); }

void PushGuardedXpcall(lua_State* L) { MakeWith(L, &kGuardedXpcallKey, kGuardedXpcall, GuardHandler); }

int CountCalls(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) luaL_checktype(L, 1, LUA_TTABLE);
    Guard* guard = FindGuard(L, true);
    if (guard->countsRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, guard->countsRef);
    guard->countsRef = LUA_NOREF;
    if (lua_istable(L, 1)) {
        lua_pushvalue(L, 1);
        guard->countsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    SetHostHook(L, guard, -1);
    return 0;
}

bool ScriptCallOverTime(lua_State* L) {
    Guard* guard = L && lua_checkstack(L, 2) ? FindGuard(L, false) : nullptr;
    return guard && OverTime(guard);
}

}  // namespace engine::lua

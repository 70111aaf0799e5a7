#include "engine/lua/LuaPattern.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/lua/LuaCall.h"
#include "third_party/lpeg/lpeghook.h"

// The matcher follows the classic Lua 5.1 one (Copyright (C) 1994-2012 Lua.org, PUC-Rio, MIT
// licence) as LuaJIT 2.1 ships it: patterns end at their first zero byte, the character classes
// are ASCII (with LuaJIT's %g), `init` is read as a 32-bit integer and clamped into the subject,
// and `gsub` keeps a character after a lone '%' as it is.

namespace engine::lua {
namespace {

constexpr char kEscape = '%';
constexpr int kMaxCaptures = 32;
// Nested calls of Match (each a native frame); LuaJIT's own bound and message.
constexpr int kMaxMatchDepth = 200;
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
// Work units between two looks at the clock: tens of microseconds of matching, so a look (a
// registry read and a clock read) costs well under one percent.
constexpr long kUnitsPerLook = 4096;
// LPeg's instructions between two looks; each is cheaper than a step of the matcher.
constexpr int kLpegStepsPerLook = 16384;

std::uint64_t gWorkDone = 0;

struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    int level;   // captures opened so far, finished or not
    int depth;   // nested Match calls
    long units;  // work left before the next look at the clock
    struct {
        const char* init;
        std::ptrdiff_t len;
    } capture[kMaxCaptures];
};

// ---- The clock.

// The watchdog's error, raised from inside native code at the line of the script that called it.
[[noreturn]] void RaiseOverTime(lua_State* L) {
    char where[160] = "";
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) {
            std::snprintf(where, sizeof where, "%s:%d: ", ar.short_src, ar.currentline);
            break;
        }
    }
    char text[256];
    std::snprintf(text, sizeof text, "%sscript call ran longer than %g s: stopped", where, ScriptTimeLimit());
    lua_pushstring(L, text);
    lua_error(L);
    __builtin_unreachable();
}

void LookAtClock(MatchState* ms) {
    gWorkDone += static_cast<std::uint64_t>(kUnitsPerLook - ms->units);
    ms->units = kUnitsPerLook;
    if (ScriptCallOverTime(ms->L)) RaiseOverTime(ms->L);
}

inline void Spend(MatchState* ms, long units) {
    ms->units -= units;
    if (ms->units < 0) LookAtClock(ms);
}

void BeginCall(MatchState* ms, lua_State* L, const char* s, size_t len) {
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + len;
    ms->units = kUnitsPerLook;
}

// A call that raises leaves out at most the units since its last look.
void EndCall(MatchState* ms) { gWorkDone += static_cast<std::uint64_t>(kUnitsPerLook - ms->units); }

void BeginAttempt(MatchState* ms) {
    ms->level = 0;
    ms->depth = 0;
}

// LPeg's step hook.
void LpegStep(lua_State* L) {
    gWorkDone += kLpegStepsPerLook;
    if (ScriptCallOverTime(L)) RaiseOverTime(L);
}

// ---- Character classes, ASCII only (bytes from 128 up are in none).

bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsGraph(int c) { return c > 32 && c < 127; }

// `cl` is the character after a '%': a class letter (upper case: its complement) or itself.
bool MatchClass(int c, int cl) {
    bool in = false;
    switch (cl | 0x20) {  // the letter in lower case (only letters become one)
        case 'a':
            in = IsAlpha(c);
            break;
        case 'c':
            in = c < 32 || c == 127;
            break;
        case 'd':
            in = IsDigit(c);
            break;
        case 'g':
            in = IsGraph(c);
            break;
        case 'l':
            in = c >= 'a' && c <= 'z';
            break;
        case 'p':
            in = IsGraph(c) && !IsAlpha(c) && !IsDigit(c);
            break;
        case 's':
            in = c == ' ' || (c >= '\t' && c <= '\r');
            break;
        case 'u':
            in = c >= 'A' && c <= 'Z';
            break;
        case 'w':
            in = IsAlpha(c) || IsDigit(c);
            break;
        case 'x':
            in = IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
            break;
        case 'z':
            in = c == 0;
            break;
        default:
            return cl == c;
    }
    return (cl & 0x20) ? in : !in;
}

unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

// ---- The matcher. `p` runs over the pattern, which ends at its first zero byte.

const char* ClassEnd(MatchState* ms, const char* p) {
    switch (*p++) {
        case kEscape:
            if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^') p++;
            do {  // up to the closing ']'
                if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
                if (*(p++) == kEscape && *p != '\0') p++;  // an escape such as "%]"
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

// `p` is at the '[' of a set, `ec` at its ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
    bool in = true;
    if (*(p + 1) == '^') {
        in = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (MatchClass(c, Byte(p))) return in;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (Byte(p - 2) <= c && c <= Byte(p)) return in;
        } else if (Byte(p) == c) {
            return in;
        }
    }
    return !in;
}

bool SingleMatch(int c, const char* p, const char* ep) {
    switch (*p) {
        case '.':
            return true;
        case kEscape:
            return MatchClass(c, Byte(p + 1));
        case '[':
            return MatchBracketClass(c, p, ep - 1);
        default:
            return Byte(p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
    if (*p == '\0' || *(p + 1) == '\0') luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->srcEnd || *s != *p) return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    const char* from = s;
    while (++s < ms->srcEnd) {
        if (*s == close) {
            if (--depth == 0) {
                Spend(ms, s - from);
                return s + 1;
            }
        } else if (*s == open) {
            depth++;
        }
    }
    Spend(ms, s - from);
    return nullptr;
}

const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;  // the longest run of the item
    while (s + i < ms->srcEnd && SingleMatch(Byte(s + i), p, ep)) i++;
    Spend(ms, i);
    // The rest of the pattern with as many repetitions as can be, then one fewer each time.
    for (; i >= 0; i--) {
        if (const char* res = Match(ms, s + i, ep + 1)) return res;
    }
    return nullptr;
}

const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* res = Match(ms, s, ep + 1)) return res;
        if (s < ms->srcEnd && SingleMatch(Byte(s), p, ep))
            s++;  // one repetition more
        else
            return nullptr;
    }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
    const int level = ms->level;
    if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    if (!res) ms->level--;
    return res;
}

int CaptureToClose(MatchState* ms) {
    for (int level = ms->level - 1; level >= 0; level--) {
        if (ms->capture[level].len == kCaptureUnfinished) return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    if (!res) ms->capture[l].len = kCaptureUnfinished;
    return res;
}

int CheckCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    Spend(ms, static_cast<long>(len / 16));
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
    return nullptr;
}

// The end of the match of pattern `p` at `s`, or null. Tail positions loop instead of recursing.
const char* Match(MatchState* ms, const char* s, const char* p) {
    if (++ms->depth > kMaxMatchDepth) luaL_error(ms->L, "pattern too complex");
    Spend(ms, 1);
    for (;;) {
        switch (*p) {
            case '(':
                if (*(p + 1) == ')')
                    s = StartCapture(ms, s, p + 2, kCapturePosition);
                else
                    s = StartCapture(ms, s, p + 1, kCaptureUnfinished);
                break;
            case ')':
                s = EndCapture(ms, s, p + 1);
                break;
            case '\0':  // the pattern is done: a match
                break;
            case '$':
                if (*(p + 1) == '\0') {
                    if (s != ms->srcEnd) s = nullptr;
                    break;
                }
                [[fallthrough]];  // a '$' only anchors at the pattern's end; elsewhere it is a character
            case kEscape:
                if (*p == kEscape && *(p + 1) == 'b') {
                    s = MatchBalance(ms, s, p + 2);
                    if (!s) break;
                    p += 4;
                    continue;
                }
                if (*p == kEscape && *(p + 1) == 'f') {
                    p += 2;
                    if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(ms, p);
                    const char previous = s == ms->srcInit ? '\0' : *(s - 1);
                    // At the subject's end the byte read is the zero that ends every Lua string.
                    if (MatchBracketClass(static_cast<unsigned char>(previous), p, ep - 1) ||
                        !MatchBracketClass(Byte(s), p, ep - 1)) {
                        s = nullptr;
                        break;
                    }
                    p = ep;
                    continue;
                }
                if (*p == kEscape && IsDigit(Byte(p + 1))) {  // a back reference, %0 to %9
                    s = MatchCapture(ms, s, Byte(p + 1));
                    if (!s) break;
                    p += 2;
                    continue;
                }
                [[fallthrough]];  // any other escape is a single-character item
            default: {
                const char* ep = ClassEnd(ms, p);
                const bool m = s < ms->srcEnd && SingleMatch(Byte(s), p, ep);
                switch (*ep) {
                    case '?':
                        if (m) {
                            if (const char* res = Match(ms, s + 1, ep + 1)) {
                                s = res;
                                break;
                            }
                        }
                        p = ep + 1;
                        continue;
                    case '*':
                        s = MaxExpand(ms, s, p, ep);
                        break;
                    case '+':
                        s = m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
                        break;
                    case '-':
                        s = MinExpand(ms, s, p, ep);
                        break;
                    default:
                        if (!m) {
                            s = nullptr;
                            break;
                        }
                        s++;
                        p = ep;
                        continue;
                }
                break;
            }
        }
        break;
    }
    ms->depth--;
    return s;
}

// ---- Results.

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i != 0) luaL_error(ms->L, "invalid capture index");
        lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));  // no captures: the whole match
        return;
    }
    const std::ptrdiff_t len = ms->capture[i].len;
    if (len == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
    if (len == kCapturePosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(len));
}

// With `s` null (find), no captures push nothing; otherwise the whole match stands in for them.
int PushCaptures(MatchState* ms, const char* s, const char* e) {
    const int n = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; i++) PushOneCapture(ms, i, s, e);
    return n;
}

// ---- The library functions.

// The bytes that make a pattern of a text; without any, find searches for the text as it is.
bool HasSpecials(const char* p, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        if (p[i] != '\0' && std::strchr("^$*+?.([%-", p[i])) return true;
    }
    return false;
}

// A search for the plain text `p` (all its bytes) in `s`, counted like the matcher's steps.
const char* FindPlain(MatchState* ms, const char* s, size_t len, const char* p, size_t plen) {
    if (plen == 0) return s;
    if (plen > len) return nullptr;
    const char* end = s + (len - plen) + 1;  // the last place a match can start, plus one
    const long cost = 1 + static_cast<long>(plen / 16);
    while (s < end) {
        const char* at = static_cast<const char*>(std::memchr(s, *p, static_cast<size_t>(end - s)));
        if (!at) return nullptr;
        Spend(ms, cost + (at - s) / 64);
        if (std::memcmp(at + 1, p + 1, plen - 1) == 0) return at;
        s = at + 1;
    }
    return nullptr;
}

// `init` as LuaJIT reads it: a 32-bit integer (a number outside that range reads as its lowest
// value), counted from the end when negative, clamped into [0, len].
size_t StartOffset(lua_State* L, int arg, size_t len) {
    const lua_Number n = luaL_optnumber(L, arg, 1);
    std::int64_t init = n >= -2147483648.0 && n < 2147483648.0 ? static_cast<std::int32_t>(n) : INT32_MIN;
    if (init < 0)
        init += static_cast<std::int64_t>(len);
    else
        init--;
    if (init < 0) return 0;
    return static_cast<size_t>(init) > len ? len : static_cast<size_t>(init);
}

int FindAux(lua_State* L, bool find) {
    size_t len = 0, plen = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* p = luaL_checklstring(L, 2, &plen);
    const size_t init = StartOffset(L, 3, len);
    MatchState ms;
    BeginCall(&ms, L, s, len);
    if (find && (lua_toboolean(L, 4) || !HasSpecials(p, plen))) {
        const char* at = FindPlain(&ms, s + init, len - init, p, plen);
        EndCall(&ms);
        if (at) {
            lua_pushinteger(L, at - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(at - s + plen));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    const bool anchor = *p == '^';
    if (anchor) p++;
    const char* from = s + init;
    do {
        BeginAttempt(&ms);
        if (const char* e = Match(&ms, from, p)) {
            EndCall(&ms);
            if (find) {
                lua_pushinteger(L, from - s + 1);
                lua_pushinteger(L, e - s);
                return PushCaptures(&ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(&ms, from, e);
        }
    } while (from++ < ms.srcEnd && !anchor);
    EndCall(&ms);
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) { return FindAux(L, true); }
int MatchText(lua_State* L) { return FindAux(L, false); }

// The iterator gmatch returns. Upvalues: the subject, the pattern and the offset to go on from.
int GmatchStep(lua_State* L) {
    size_t len = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &len);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    BeginCall(&ms, L, s, len);
    for (const char* from = s + lua_tointeger(L, lua_upvalueindex(3)); from <= ms.srcEnd; from++) {
        BeginAttempt(&ms);
        if (const char* e = Match(&ms, from, p)) {
            EndCall(&ms);
            // An empty match moves on by one, so the next call does not find it again.
            lua_pushinteger(L, (e - s) + (e == from ? 1 : 0));
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, from, e);
        }
    }
    EndCall(&ms);
    return 0;
}

int Gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchStep, 3);
    return 1;
}

// A replacement text: "%0" to "%9" stand for the match and its captures, '%' before anything
// else for that character.
void AddText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t len = 0;
    const char* repl = lua_tolstring(ms->L, 3, &len);
    Spend(ms, static_cast<long>(len / 16));
    for (size_t i = 0; i < len; i++) {
        if (repl[i] != kEscape) {
            luaL_addchar(b, repl[i]);
            continue;
        }
        i++;  // a '%' at the very end takes the zero byte that ends the string, as LuaJIT does
        if (!IsDigit(Byte(repl + i))) {
            luaL_addchar(b, repl[i]);
        } else if (repl[i] == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            PushOneCapture(ms, repl[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            AddText(ms, b, s, e);
            return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int n = PushCaptures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        case LUA_TTABLE:
            PushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
    }
    if (!lua_toboolean(L, -1)) {  // nil or false keep the matched text
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int Gsub(lua_State* L) {
    size_t len = 0;
    const char* src = luaL_checklstring(L, 1, &len);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    const int maxN = luaL_optint(L, 4, static_cast<int>(len + 1));
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *p == '^';
    if (anchor) p++;
    int n = 0;
    MatchState ms;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    BeginCall(&ms, L, src, len);
    while (n < maxN) {
        BeginAttempt(&ms);
        const char* e = Match(&ms, src, p);
        if (e) {
            n++;
            AddValue(&ms, &b, src, e);
        }
        if (e && e > src)  // a match of some length: go on after it
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor) break;
    }
    EndCall(&ms);
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void OpenPatternMatching(lua_State* L) {
    lua_getglobal(L, "string");
    if (lua_istable(L, -1)) {
        const luaL_Reg functions[] = {{"find", Find}, {"match", MatchText}, {"gmatch", Gmatch}, {"gsub", Gsub}};
        for (const luaL_Reg& f : functions) {
            lua_pushcfunction(L, f.func);
            lua_setfield(L, -2, f.name);
        }
    }
    lua_pop(L, 1);
    lpeg_setstephook(LpegStep, kLpegStepsPerLook);
}

std::uint64_t PatternWorkDone() { return gWorkDone; }

}  // namespace engine::lua

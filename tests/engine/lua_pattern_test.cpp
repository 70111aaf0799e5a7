// The script host's own pattern functions (string.find, match, gmatch, gsub): they give what
// LuaJIT's give, results and errors alike, checked against LuaJIT's own library in a plain state
// beside ours; and a pattern call, or an LPeg match, that would run on inside native code stops
// with the watchdog's error once its script call is over the time limit, and the state goes on.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::LogType;
using engine::lua::LuaState;

// Shows what a body of code returns, or its error, as one line of text.
constexpr const char* kShow =
    "local function __show(ok, ...)\n"
    "  if not ok then return 'error: ' .. tostring((...)) end\n"
    "  local t = {}\n"
    "  for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end\n"
    "  return table.concat(t, ',')\n"
    "end\n";

// Runs `body` as a chunk named "=case" in `L`, with __show in scope; gives its one result.
std::string RunShown(lua_State* L, const std::string& body) {
    const std::string chunk = std::string(kShow) + body;
    // `||` runs the chunk only if it compiled. Either failure leaves one error value on the stack,
    // so a single pop serves both, and the "chunk failed: " prefix tells them from an error that
    // the body caught itself and shows as "error: ...".
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        // lua_tostring gives null for an error value that is neither text nor number, and a
        // std::string must not be built from null. The copy is taken before the pop, since Lua may
        // free a string that is off its stack.
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return "chunk failed: " + error;
    }
    // The length is read with the text because results may hold zero bytes from the subjects;
    // building from the pointer alone would cut the result at the first one.
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    std::string result = text ? std::string(text, len) : "(not text)";
    lua_pop(L, 1);
    return result;
}

// Holds two Lua states for each test: the engine's LuaState, whose pattern functions are tested,
// and a plain LuaJIT state as the reference. Both() sends them the same text, so a difference in
// the answers comes from the states and not from the chunk.
class LuaPatternTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<LuaState>();
        state->OpenNativeLibraries();
        // Built with the stock calls and not wrapped in a LuaState, so its string library is
        // LuaJIT's own.
        reference = luaL_newstate();
        luaL_openlibs(reference);
    }
    void TearDown() override {
        // `reference` is a raw pointer with no owner, so it is closed by hand here.
        lua_close(reference);
        state.reset();
        EngineTest::TearDown();
    }
    // `code` shown by both states: ours, then LuaJIT's own library's.
    std::pair<std::string, std::string> Both(const std::string& code) {
        const std::string body = "return __show(pcall(function()\n" + code + "\nend))";
        return {RunShown(state->L(), body), RunShown(reference, body)};
    }
    std::unique_ptr<LuaState> state;
    lua_State* reference = nullptr;
};

// Known results of Lua 5.1's patterns (as LuaJIT gives them; the reference state confirms each).
TEST_F(LuaPatternTest, PatternFunctionsGiveLuaJITsResults) {
    // Results are the return values joined by commas, so find's "5,7" is a start and an end. An
    // empty match ends one before its start: an init of 10 in 'abc' is brought back to 4, one past
    // the end, and gives "4,3". A negative init counts from the end: -5 in the six-byte 'abcabc'
    // is position 6 - 5 + 1 = 2. A find that isn't last in a return list gives just its first
    // value, hence "5,nil".
    struct Case {
        const char* what;
        // Error cases assign the call to a local instead of returning it. `return f()` would be a
        // tail call, which drops the calling frame, and the message would lose its "case:8:"
        // position.
        const char* code;
        // One text serves both states. Among the limits, 33 captures are one more than the 32 that
        // Lua allows, and 250 optional items go deeper than the matcher's recursion limit, which
        // gives "pattern too complex".
        const char* expected;
    } cases[] = {
        // find: plain texts, patterns, captures.
        {"plain text", "return ('hello world'):find('o w')", "5,7"},
        {"')' alone makes no pattern", "return ('a)'):find('a)')", "1,2"},
        {"plain flag with specials", "return ('a.b(c'):find('.b(', 1, true)", "2,4"},
        {"specials without the flag", "return ('a.b(c'):find('%.b%(')", "2,4"},
        {"not found", "return ('hello'):find('xyz')", "nil"},
        {"empty pattern", "return ('abc'):find('')", "1,0"},
        {"captures after the positions", "return ('hello world'):find('(o)(r)')", "8,9,o,r"},
        {"position captures", "return ('hello'):find('()ll()')", "3,4,3,5"},
        {"a zero byte in a plain text", "return ('a\\0b'):find('\\0b')", "2,3"},
        {"a pattern ends at its zero byte", "return ('a\\0b'):find('\\0.')", "1,0"},
        {"numbers as texts", "return string.find(12345, 34)", "3,4"},
        // init: negative, zero, past the end, not an integer.
        {"init", "return ('abcabc'):find('b', 3)", "5,5"},
        {"negative init", "return ('abcabc'):find('b', -2), ('abcabc'):find('a', -2)", "5,nil"},
        {"negative init inside", "return ('abcabc'):find('b', -5)", "2,2"},
        {"init before the start", "return ('abc'):find('a', -10)", "1,1"},
        {"init zero", "return ('abc'):find('a', 0)", "1,1"},
        {"init past the end, empty pattern", "return ('abc'):find('', 10)", "4,3"},
        {"init past the end, pattern", "return ('abc'):find('x*', 10)", "4,3"},
        {"init past the end, plain", "return ('abc'):find('c', 10, true)", "nil"},
        {"fractional init", "return ('abc'):find('c', 3.7)", "3,3"},
        {"init out of 32 bits", "return ('abc'):find('c', 2^40)", "3,3"},
        {"init as text", "return ('abc'):find('b', '2')", "2,2"},
        // match: classes, sets, anchors, repetitions.
        {"classes", "return ('key = 42;'):match('(%a+)%s*=%s*(%d+)')", "key,42"},
        {"complements", "return ('  x1 '):match('%S+')", "x1"},
        {"sets and ranges", "return ('id_42x'):match('[%a_][%w_]*')", "id_42x"},
        {"negated set", "return ('abc123'):match('[^%a]+')", "123"},
        {"']' first in a set", "return ('a]b'):match('[]]')", "]"},
        {"escaped ']' in a set", "return ('a]b'):match('[%]]')", "]"},
        {"'-' at a set's end", "return ('a-b'):match('[b-]+')", "-b"},
        {"punctuation", "return ('ab,.;cd'):match('%p+')", ",.;"},
        {"control and space", "return ('a\\t\\n b'):match('%c%s+')", "\t\n "},
        {"hex digits", "return ('0xBeEfz'):match('0x(%x+)')", "BeEf"},
        {"upper and lower", "return ('abCDef'):match('%u+'), ('ABcdEF'):match('%l+')", "CD,cd"},
        {"%g", "return ('  a!b '):match('%g+')", "a!b"},
        {"%z", "return ('a\\0b'):find('%z')", "2,2"},
        {"high bytes are in no class", "return ('a\\200b'):find('%A')", "2,2"},
        {"anchor", "return ('abc'):match('^b'), ('abc'):match('^a')", "nil,a"},
        {"'^' not first is a character", "return ('a^b'):match('a^b')", "a^b"},
        {"end anchor", "return ('abc'):match('c$'), ('abc'):match('b$')", "c,nil"},
        {"'$' not last is a character", "return ('a$b'):match('a$b')", "a$b"},
        {"greedy and lazy", "return ('<a><b>'):match('<(.*)>'), ('<a><b>'):match('<(.-)>')", "a><b,a"},
        {"optional", "return ('color colour'):match('colou?r'), ('colour'):match('colou?r')", "color,colour"},
        {"one or more", "return ('aaab'):match('a+'), ('b'):match('a+')", "aaa,nil"},
        {"back reference", "return ([[say \"hi\" 'x']]):match('([\"\\'])(.-)%1')", "\",hi"},
        {"%0 as a back reference", "local _ = ('abab'):find('(ab)%0')", "error: case:8: invalid capture index"},
        {"nested captures", "return ('2024-01-02'):match('((%d+)-(%d+))-(%d+)')", "2024-01,2024,01,02"},
        {"match with init", "return ('abcabc'):match('()b', 3)", "5"},
        // %b and %f.
        {"balanced", "return ('f(a(b)c) d'):match('%b()')", "(a(b)c)"},
        {"balanced unclosed", "return ('f(a(b c'):match('%b()')", "nil"},
        {"balanced, same marks", "return ('x|a|b|'):match('%b||')", "|a|"},
        {"frontier", "return ('THE (quick) fox'):find('%f[%a]%a+%f[%A]', 5)", "6,10"},
        {"frontier at the end", "return ('the fox'):match('%a+%f[%z]')", "fox"},
        {"frontier words",
         "local t = {} for w in ('one two  three'):gmatch('%f[%w]%w+') do t[#t + 1] = w end"
         " return table.concat(t, '|')",
         "one|two|three"},
        // gmatch: captures, empty matches, anchors.
        {"gmatch pairs",
         "local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end"
         " return table.concat(t, ' ')",
         "a1 b2"},
        {"gmatch empty matches",
         "local t = {} for a, b in ('abc'):gmatch('()(.?)') do t[#t + 1] = a .. '[' .. b .. ']' end"
         " return table.concat(t)",
         "1[a]2[b]3[c]4[]"},
        {"gmatch star",
         "local t = {} for w in ('ab'):gmatch('x*') do t[#t + 1] = '<' .. w .. '>' end"
         " return table.concat(t)",
         "<><><>"},
        {"gmatch takes '^' as a character",
         "local t = {} for w in ('a^a'):gmatch('^a') do t[#t + 1] = w end return table.concat(t, ',')", "^a"},
        // gsub: every replacement form, the count and its limit.
        {"gsub text", "return ('hello world'):gsub('o', '0')", "hell0 w0rld,2"},
        {"gsub captures", "return ('hello world'):gsub('(%w+)', '<%1>')", "<hello> <world>,2"},
        {"gsub %0 and %%", "return ('abc'):gsub('%w', '%%%0')", "%a%b%c,3"},
        {"gsub swaps", "return ('k=v'):gsub('(%w+)=(%w+)', '%2=%1')", "v=k,1"},
        {"gsub other escapes", "return ('abc'):gsub('%w', '%z')", "zzz,3"},
        {"gsub lone '%' at the end", "local r, n = ('abc'):gsub('b', '%') return r:byte(2), #r, n", "0,3,1"},
        {"gsub missing capture", "local _ = ('abc'):gsub('b', '%2')", "error: case:8: invalid capture index"},
        {"gsub table", "return ('$a $b $c'):gsub('%$(%w)', {a = 'x', b = false})", "x $b $c,3"},
        {"gsub table number", "return ('a b'):gsub('%w', {a = 1})", "1 b,2"},
        {"gsub function", "return ('1 2 3'):gsub('%d', function(d) return d * 2 end)", "2 4 6,3"},
        {"gsub function of no value", "return ('abc'):gsub('%w', function() end)", "abc,3"},
        {"gsub function position captures", "return ('abc'):gsub('()(%w)', function(p, c) return c .. p end)",
         "a1b2c3,3"},
        {"gsub bad replacement value", "local _ = ('abc'):gsub('b', function() return {} end)",
         "error: case:8: invalid replacement value (a table)"},
        {"gsub bad replacement", "local _ = string.gsub('abc', 'b', true)",
         "error: case:8: bad argument #3 to 'gsub' (string/function/table expected)"},
        {"gsub number replacement", "return ('abc'):gsub('b', 7)", "a7c,1"},
        {"gsub limit", "return ('aaaa'):gsub('a', 'b', 2)", "bbaa,2"},
        {"gsub limit zero", "return ('aaaa'):gsub('a', 'b', 0)", "aaaa,0"},
        {"gsub negative limit", "return ('aaaa'):gsub('a', 'b', -1)", "aaaa,0"},
        {"gsub limit of 2^32 (its low 32 bits)", "return ('abc'):gsub('b', 'x', 2^32 + 1)", "axc,1"},
        {"gsub anchored", "return ('aaa'):gsub('^a', 'b')", "baa,1"},
        {"gsub empty pattern", "return ('abc'):gsub('', '-')", "-a-b-c-,4"},
        {"gsub empty matches", "return ('abc'):gsub('x*', '-')", "-a-b-c-,4"},
        {"gsub at the end", "return ('abc'):gsub('$', '!')", "abc!,1"},
        {"gsub, set", "return ('hello world'):gsub('[aeiou]', string.upper)", "hEllO wOrld,3"},
        // Malformed patterns and limits.
        {"ends with '%'", "local _ = ('abc'):find('a%')", "error: case:8: malformed pattern (ends with '%')"},
        {"missing ']'", "local _ = ('abc'):find('[a')", "error: case:8: malformed pattern (missing ']')"},
        {"missing '[' after %f", "local _ = ('abc'):find('%fa')", "error: case:8: missing '[' after '%f' in pattern"},
        {"unbalanced %b", "local _ = ('abc'):find('%b')", "error: case:8: unbalanced pattern"},
        {"unfinished capture", "local _ = ('abc'):match('(a')", "error: case:8: unfinished capture"},
        {"closing no capture", "local _ = ('abc'):match('a)')", "error: case:8: invalid pattern capture"},
        {"back reference to an open capture", "local _ = ('aa'):find('(a%1)')", "error: case:8: invalid capture index"},
        {"too many captures", "local _ = ('abc'):find(('(a?)'):rep(33))", "error: case:8: too many captures"},
        {"pattern too complex", "local _ = ('a'):rep(300):find(('a?'):rep(250))", "error: case:8: pattern too complex"},
        {"bad subject", "local _ = string.find()",
         "error: case:8: bad argument #1 to 'find' (string expected, got no value)"},
        {"bad pattern", "local _ = string.match('x', {})",
         "error: case:8: bad argument #2 to 'match' (string expected, got table)"},
        {"bad init", "local _ = string.find('x', 'x', 'y')",
         "error: case:8: bad argument #3 to 'find' (number expected, got string)"},
        {"bad method call", "local s = 'x' local _ = s:gsub({}, 'y')",
         "error: case:8: bad argument #1 to 'gsub' (string expected, got table)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [ours, luajit] = Both(c.code);
        // The reference is checked against the table too, so a wrong entry in the table shows up
        // here and isn't taken for a difference in the engine's functions.
        EXPECT_EQ(luajit, c.expected) << "LuaJIT's own result";
        EXPECT_EQ(ours, c.expected);
    }
}

// Patterns built at random from pieces of every kind, over subjects of the bytes they name: each
// function, with its options, gives in our state what it gives in LuaJIT's, line for line.
TEST_F(LuaPatternTest, RandomPatternsGiveLuaJITsResults) {
    // The sweep is one Lua chunk that both states run whole. Its own generator starts from a fixed
    // seed, so both build the same 3000 cases in each run: the first step gives (12345 *
    // 1103515245 + 12345) % 2^31 = 1406932606, and random(4) makes that 1406932606 % 4 + 1 = 3, a
    // first pattern of three pieces.
    const std::string sweep = R"(
        local pieces = {'a', 'b', '.', '%a', '%d', '%s', '%W', '[ab]', '[^a]', '[a-c%d]', '[]]', 'a*', 'b+',
          'a-', '.?', '.-', '%d*', '(a)', '()', '(.-)', '(%a+)', '%1', '%2', '^', '$', '%bab', '%b()', '%f[%a]',
          '%f[%A]', '%f[%z]', '%%', '%z', '(', ')', '%', '[', '[%]', 'x', ' ', '%g', '%c', '%x+', '%p'}
        local bytes = {'a', 'b', 'a', 'b', '1', ' ', '(', ')', '%', ']', '\0', 'x', '\200'}
        local seed = 12345
        local function random(n)
          seed = (seed * 1103515245 + 12345) % 2147483648
          return seed % n + 1
        end
        local function show(ok, ...)
          if not ok then return 'error: ' .. tostring((...)) end
          local t = {}
          for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end
          return table.concat(t, ',')
        end
        local function gmatched(s, p)
          local t, n = {}, 0
          for a, b in s:gmatch(p) do
            n = n + 1
            t[n] = tostring(a) .. '|' .. tostring(b)
            if n == 20 then break end
          end
          return table.concat(t, ';')
        end
        local lines = {}
        for case = 1, 3000 do
          local p, s = {}, {}
          for i = 1, random(4) do p[i] = pieces[random(#pieces)] end
          for i = 1, random(11) - 1 do s[i] = bytes[random(#bytes)] end
          p, s = table.concat(p), table.concat(s)
          local init = ({1, 2, -3, 0, 30, -30})[random(6)]
          lines[#lines + 1] = string.format('%q %q %d: %s / %s / %s / %s / %s / %s / %s', s, p, init,
            show(pcall(string.find, s, p, init)), show(pcall(string.find, s, p, init, true)),
            show(pcall(string.match, s, p, init)), show(pcall(gmatched, s, p)),
            show(pcall(string.gsub, s, p, '<%0>')), show(pcall(string.gsub, s, p, '%1', 2)),
            show(pcall(string.gsub, s, p, function(a, b) return b and a .. b end)))
        end
        return table.concat(lines, '\n')
    )";
    // Each case becomes one line: subject, pattern and init, then the results of seven calls.
    // Malformed patterns are wanted too, so the calls run under pcall and their error texts are
    // compared. gmatch is cut off after 20 matches, so one that failed to advance would still end.
    // No piece or byte is a newline, so lines and cases stay in step.
    const auto [ours, luajit] = Both(sweep);
    std::istringstream oursLines(ours), luajitLines(luajit);
    std::string a, b;
    int line = 0, differ = 0;
    while (std::getline(luajitLines, b)) {
        ++line;
        std::getline(oursLines, a);
        // `differ` goes up only when the lines differ, because && skips its right side otherwise.
        // The first five differences are printed in full and later ones are just counted, which
        // keeps a broad failure readable.
        if (a != b && ++differ <= 5) ADD_FAILURE() << "case " << line << "\nours:   " << a << "\nLuaJIT: " << b;
    }
    // The lines are joined with 2999 newlines and getline also gives the last piece, so a full run
    // counts 3000. If the sweep itself raised an error, the text would be that error instead, and
    // its first 200 characters are shown.
    EXPECT_EQ(line, 3000) << luajit.substr(0, 200);
    EXPECT_EQ(differ, 0);
}

// Each case would hold the main thread for minutes or for ever inside one native call, where the
// watchdog's count hook never runs: it stops with the watchdog's error at its own line instead.
TEST_F(LuaPatternTest, RunawayPatternsAreStoppedAndTheStateGoesOn) {
    // Lowers the limit for this test and puts the default back when the scope ends. A failed
    // ASSERT returns from the test early, so the restoring has to sit in a destructor. The setter
    // takes no state, so the limit doesn't go away with the fixture's state.
    struct Limit {
        // The expected message below spells out this number, so the two change together.
        Limit() { engine::lua::SetScriptTimeLimit(0.3); }
        ~Limit() { engine::lua::SetScriptTimeLimit(engine::lua::kDefaultScriptTimeLimit); }
    } limit;
    // The work grows in different ways. The lazy patterns look for a 'b' that the subject lacks,
    // so each way to split the text is tried in vain. Twenty-six 'a?' can each take a letter or
    // not, up to 2^26 = 67,108,864 combinations. The plain search has 2,000,000 - 1,000,001 + 1 =
    // 1,000,000 possible starts, each agreeing for a million letters before the 'b' fails. The
    // LPeg span runs to the end from one position after another and finds no 'b' there either.
    struct Case {
        const char* name;
        const char* code;
        // Looked for inside the first logged exception. The loop's entry gives the chunk name
        // without a line, since pcall catches the error inside the loop and the stop that finally
        // ends the script may be raised at another line.
        const char* where;  // the line the error names
    } cases[] = {
        {"find with lazy repetitions", "local s = ('a'):rep(300000)\nlocal i = s:find('.-.-.-.-b')", "pattern:2:"},
        {"gsub with lazy repetitions", "local s = ('a'):rep(200000)\nlocal r = s:gsub('a-a-a-a-b', 'x')", "pattern:2:"},
        {"exponential backtracking", "local i = string.find(('a'):rep(26), ('a?'):rep(26) .. ('a'):rep(26))",
         "pattern:1:"},
        {"match", "local s = ('a'):rep(30)\nlocal m = s:match(('a?'):rep(30) .. ('a'):rep(30))", "pattern:2:"},
        {"gmatch", "local n = 0\nfor w in ('a'):rep(300000):gmatch('.-.-.-.-b') do n = n + 1 end", "pattern:2:"},
        {"greedy repetitions", "local i = (('a'):rep(200000)):find('a*a*a*a*b')", "pattern:1:"},
        {"a plain search", "local s = ('a'):rep(2000000)\nlocal i = s:find(('a'):rep(1000000) .. 'b', 1, true)",
         "pattern:2:"},
        {"a stopped pattern caught in a loop",
         "local s = ('a'):rep(300000)\nwhile true do\n  pcall(string.find, s, '.-.-.-.-b')\nend", "pattern:"},
        {"an exponential LPeg grammar",
         "local P, V = lpeg.P, lpeg.V\n"
         "local g = P{'S', S = P'a' * V'S' * P'b' + P'a' * V'S' * P'c' + P''}\n"
         "local m = g:match(('a'):rep(40) .. ('c'):rep(40))",
         "pattern:3:"},
        {"an LPeg span from every position",
         "local p = (lpeg.S'a'^0 * 'b' + 1)^0\nlocal m = lpeg.match(p, ('a'):rep(1000000))", "pattern:2:"},
        // A tail call leaves no script line to name.
        {"a pattern call in a tail call", "return ('a'):rep(300000):find('.-.-.-.-b')", ""},
    };
    // The LPeg cases use `lpeg` as a global, so it is loaded into the state once, before the loop.
    ASSERT_TRUE(state->DoString("lpeg = require 'lpeg'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The '=' tells Lua to use the rest of the chunk name as it stands, so positions read
        // "pattern:2:" and not [string "..."].
        EXPECT_FALSE(state->DoString(c.code, "=pattern"));
        auto errors = log.Lines(LogType::Exception);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(std::string(c.where)), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("script call ran longer than 0.3 s: stopped"), std::string::npos)
            << errors.front();
        // Uses a pattern function again in the state that was just stopped, under the same short
        // limit, so it passes only if the time of the stopped call isn't counted against the next
        // one.
        ASSERT_TRUE(state->DoString("after = ('x = 42'):match('%d+')"));
        EXPECT_EQ(state->GetTable("_G").Get("after").AsString(), "42");
        // The stop leaves by way of an error, so the count of running script calls has to come
        // back to zero on that path as well as on a normal return.
        EXPECT_EQ(engine::lua::ScriptDepth(state->L()), 0);
    }
}

}  // namespace

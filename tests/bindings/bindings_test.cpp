// The registered binding units seen from a script: Util, GameObject and Transform, the value
// types and the confinement of script-given paths.
#include "bindings/Bindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaState.h"
#include "foundation/Util.h"
#include "tests/support/EngineTest.h"

namespace {

// Gives each test a new script state with the bindings installed and compares what scripts see
// with expected text. Eval turns a snippet's result into a string by way of a script global, so
// one table of cases can mix numbers, booleans, objects and nil. The path test also puts real
// files inside and outside the data folder and checks the log along with the script results.
class BindingsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        state = std::make_unique<engine::lua::LuaState>();
        engine::lua::LuaBinder::BindAll(state->L());
    }
    void TearDown() override {
        // The script state closes before the base fixture is torn down, so finalizers of bound
        // values still run with that fixture in place.
        state.reset();
        EngineTest::TearDown();
    }
    std::string Eval(const std::string& code) {
        // The snippet becomes a function body and must return a value, since tostring raises an
        // error when given none. A nil result reads back as "nil" and a second result is dropped.
        EXPECT_TRUE(state->DoString("__result = tostring((function() " + code + " end)())")) << code;
        return state->GetTable("_G").Get("__result").AsString();
    }
    std::unique_ptr<engine::lua::LuaState> state;
};

TEST_F(BindingsTest, UtilFromScripts) {
    // 90061 seconds is 86400 + 3600 + 60 + 1, hence "01D01H" in one row and "01:01:01" in another.
    // The halves 2.5 and 3.5 become 2 and 4, so ties go to the even number.
    struct Case {
        const char* code;
        // A std::string rather than a literal, because the first row is put together at run time
        // from the persistent data path.
        std::string expected;
    } cases[] = {
        {"return Util.DataPath", engine::Application::persistentDataPath() + "/qvprj/"},
        {"return Util.VersionCompare('1.0.2', '1.0.10', 3)", "-1"},
        {"return Util.VersionCompare('1.a', '1.0', 2)", "nil"},
        {"return Util.ConvertSecondToString(90061, false)", "01D01H"},
        {"return Util.ConvertSecondToFormatString('{0:HH:mm:ss}', 90061)", "01:01:01"},
        {"return Util.Int(2.5) .. ' ' .. Util.Int(3.5)", "2 4"},
        {"return Util.md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {"return Util.EncryptBuff(Util.EncryptBuff('secret', 300), 44)", "secret"},
        {"return Util.Uid('player_12345')", "12345"},
        {"return Util.NetAvailable and Util.IsWifi", "true"},
        {"local r = Util.Random(3, 4); return r", "3"},
        {"return select('#', Util.CallMethod('Nobody', 'Home'))", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

TEST_F(BindingsTest, ObjectsAndValueTypesFromScripts) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"local g = GameObject.New('Hero'); return GameObject.Find('Hero') == g", "true"},
        {"local p = GameObject.New('P'); local c = GameObject.New('C'); c.transform:SetParent(p.transform);"
         " return Util.GetObjectNodePath(c) .. ' ' .. p.transform.childCount",
         "P/C 1"},
        {"local o = Util.GetOrCreateObjByPath('A/B'); return Util.Child(GameObject.Find('A'), 'B') == o", "true"},
        {"local v = Vector3(1, 2, 3) + Vector3.one * 2; return v.x .. ',' .. v.y .. ',' .. v.z", "3,4,5"},
        {"return Vector3.Dot(Vector3(1, 0, 0), Vector3(0, 1, 0))", "0"},
        {"local t = GameObject.New('T').transform; t.localPosition = Vector3(1, 1, 0); return t.localPosition.y", "1"},
        {"local v = Vector3(0, 0, 0); v.z = 9; return tostring(v)", "(0.00, 0.00, 9.00)"},
        {"return Color(1, 0, 0) == Color.red", "true"},
        {"local g = GameObject.New('Gone'); GameObject.DestroyImmediate(g); return IsNull(g) and g.name == nil",
         "true"},
        {"local g = GameObject.New('Gone2'); GameObject.DestroyImmediate(g);"
         " local ok, e = pcall(function() g:SetActive(false) end); return e:match('destroyed GameObject') ~= nil",
         "true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

TEST_F(BindingsTest, ScriptPathsStayInsideTheDataFolders) {
    std::string inside = qv::Util::DataPath() + "note.txt";
    engine::Files::CreateDirectories(qv::Util::DataPath());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a script reads it.
    std::ofstream(inside) << "hello";
    std::string outside = tempDir + "/outside.txt";
    std::ofstream(outside) << "private";

    EXPECT_EQ(Eval("return Util.GetFileText('" + inside + "')"), "hello");
    // Drops earlier lines, so that the count of two below covers just the two refused reads.
    log.Clear();
    EXPECT_EQ(Eval("return Util.GetFileText('" + outside + "')"), "nil");
    // Starts inside the data folder, then climbs out of qvprj and out of the persistent data path,
    // so a plain prefix check would let it through.
    EXPECT_EQ(Eval("return Util.GetFileText('" + qv::Util::DataPath() + "../../outside.txt')"), "nil");
    EXPECT_EQ(log.Count("path outside the data folders"), 2u);
    // The refused deletion raises no script error; the surviving outside file is the proof that
    // nothing was removed.
    EXPECT_TRUE(state->DoString("Util.CheckAndDeleteAllFilesInDir('" + tempDir + "')"));
    EXPECT_TRUE(engine::Files::FileExists(outside));
}

}  // namespace

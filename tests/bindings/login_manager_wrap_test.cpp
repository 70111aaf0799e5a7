// The login road from a script: the account form's fields, the handlers a script sets (one per
// event, replaced by the next), the verify codes, and the role module's requests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "login/LoginManager.h"
#include "login/RoleController.h"
#include "net/Net.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"

namespace {

// Drives the login manager and the role module from script chunks and checks on the native side
// what arrived, then the other way round. The manager is created before the scripts open, and they
// reach it through LoginManager.Instance. TearDown closes the scripts first, then the shared Net
// instance, in which the role test leaves queued requests.
class LoginManagerWrapTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = engine::GameObject::Create("LoginManager")->AddComponent<qv::LoginManager>();
        scripts.Open();
    }
    void TearDown() override {
        scripts.Close();
        qv::Net::Instance().Close();
        EngineTest::TearDown();
    }
    // A Lua assert that fails inside the chunk raises, so it surfaces here as a failed run with
    // the chunk's text printed. The test itself goes on, since this is an EXPECT.
    void Run(const std::string& code) { EXPECT_TRUE(scripts.Run(code)) << code; }
    qv::LoginManager* manager = nullptr;
    qvtest::BoundScripts scripts;
};

TEST_F(LoginManagerWrapTest, ScriptsSetTheFormAndTheHandlersAndReadTheCodes) {
    Run(R"(
        local m = LoginManager.Instance
        m.Account = "ana"
        m.Password = "pw"
        verdicts = ""
        m.LoginVerifiedHandler = function(ok) verdicts = verdicts .. "a" .. tostring(ok) end
        m.LoginVerifiedHandler = function(ok) verdicts = verdicts .. "b" .. tostring(ok) end
        succeeded = 0
        m.LoginSuccessHandler = function() succeeded = succeeded + 1 end
        accid = m.Accid
        overload = LoginManager.VERIFY_ERROR_GAME_OVERLOAD
    )");
    EXPECT_EQ(manager->Account, "ana");
    EXPECT_EQ(manager->Password, "pw");
    // The second handler assigned took the place of the first, so one false verdict leaves
    // "bfalse"; were both kept, the text would also hold "afalse".
    manager->OnLoginVerifyRep(false, nullptr);
    manager->LoginSuccessHandler();
    // Set natively so that the next chunk can read it back, where the enum value arrives as the
    // plain number 5.
    manager->errorcode_verify = qv::LoginManager::ErrorCodeVerify::VERIFY_ERROR_GAME_VERIFY;
    Run(R"(
        assert(verdicts == "bfalse", verdicts)
        assert(succeeded == 1)
        assert(accid == 0)
        assert(overload == 6)
        assert(LoginManager.Instance.errorcode_verify == 5)
        assert(LoginManager.Instance.Password == "pw")
        assert(not LoginManager.Instance:IsInGame())
    )");
    EXPECT_EQ(manager->LoginVerifiedHandler.Count(), 1u);
}

TEST_F(LoginManagerWrapTest, ScriptsSendRoleRequests) {
    Run(R"(
        RoleController.Instance:CreateRole("Hero", 2)
        RoleController.Instance:RemoveRole(77)
    )");
    // Not connected: the kept requests wait in the cache for the next link.
    const auto& kept = qv::Net::Instance().retransQueue();
    // The queue keeps sending order: the create request comes before the remove request.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]._head._id, Packet::CREATEROLE_REQ);
    EXPECT_EQ(kept[1]._head._id, Packet::REMOVEROLE_REQ);
}

}  // namespace

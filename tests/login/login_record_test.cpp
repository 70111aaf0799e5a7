/*
 * Checks what the login code keeps in PlayerPrefs between runs: a JSON list of zone and level
 * pairs, and the remembered account with its password. The fixture resets PlayerPrefs and
 * LoginRecord around each test, so no stored value carries over. LoginRecord also holds its list
 * in memory, so a test that writes the stored text itself calls Reset to make the next read start
 * from that text. The password tests compare what Password() answers with the raw stored value,
 * and some also with the saved file and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "engine/prefs/KeyStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "login/LoginRecord.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::LoginRecord;
using qv::RememberedLogin;
using Records = std::vector<LoginRecord::Data>;

class LoginRecordTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Reset();
        LoginRecord::Reset();
    }
    void TearDown() override {
        LoginRecord::Reset();
        engine::PlayerPrefs::Reset();
        EngineTest::TearDown();
    }
    // Saves first so that the file matches the values in memory; an unreadable file comes back as
    // an empty string.
    std::string SettingsFile() {
        EXPECT_TRUE(engine::PlayerPrefs::Save());
        return engine::Files::ReadAllText(engine::Application::persistentDataPath() + "/" +
                                          engine::PlayerPrefs::kFileName)
            .value_or("");
    }
};

TEST_F(LoginRecordTest, StoredValuesReadUpToTheFirstDamage) {
    struct Case {
        const char* stored;
        Records expected;
    };
    // Reading stops at the first bad entry and keeps what came before it. In the third row the
    // zone "7" is a string, so {3, 4} stays and the valid zone 8 is lost. The outermost value must
    // be an array: a lone object gives no records although it has both fields.
    const Case cases[] = {
        {nullptr, {}},
        {R"([{"zone":3,"level":4},{"zone":7,"level":1}])", {{3, 4}, {7, 1}}},
        {R"([{"zone":3,"level":4},{"zone":"7","level":1},{"zone":8,"level":1}])", {{3, 4}}},
        {R"([{"zone":3,"level":4},{"zone":9},{"zone":8,"level":1}])", {{3, 4}}},
        {R"([{"zone":3,"level":4},5])", {{3, 4}}},
        {R"([{"zone":3,"level":4.5}])", {}},
        {R"([{"zone":99999999999,"level":1}])", {}},
        {R"({"zone":3,"level":4})", {}},
        {R"(not json)", {}},
        {R"("text")", {}},
    };
    for (const Case& c : cases) {
        engine::PlayerPrefs::DeleteAll();
        LoginRecord::Reset();
        // Written after Reset and still seen by GetAll, so the text is read on demand and not
        // during Reset.
        if (c.stored) engine::PlayerPrefs::SetString(LoginRecord::kKey, c.stored);
        EXPECT_EQ(LoginRecord::GetAll(), c.expected) << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F(LoginRecordTest, AddReplacesTheLevelInPlaceOrAppendsAndSavesAtOnce) {
    EXPECT_EQ(LoginRecord::Get(3), std::nullopt);
    LoginRecord::Add({5, 2});
    EXPECT_EQ(engine::PlayerPrefs::GetString(LoginRecord::kKey), R"([{"level":2,"zone":5}])");
    LoginRecord::Add({3, 4});
    // A lower level replaces a higher one too, and zone 3 keeps its second place.
    LoginRecord::Add({3, 1});
    EXPECT_EQ(LoginRecord::GetAll(), (Records{{5, 2}, {3, 1}}));
    EXPECT_EQ(LoginRecord::Get(3), (LoginRecord::Data{3, 1}));

    // A damaged value is replaced by the next save with what was read.
    engine::PlayerPrefs::SetString(LoginRecord::kKey, R"([{"zone":1,"level":1},{"bad":true}])");
    LoginRecord::Reset();
    LoginRecord::Add({2, 1});
    // Forgets the list in memory, so the check below proves what was stored.
    LoginRecord::Reset();
    EXPECT_EQ(LoginRecord::GetAll(), (Records{{1, 1}, {2, 1}}));

    LoginRecord::Show();
    EXPECT_TRUE(log.Contains("zone = 2, level = 1"));
}

TEST_F(LoginRecordTest, PasswordIsRememberedOnlyProtected) {
    RememberedLogin::SaveLogin("ana", "pw-Sesame-42", true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RememberedLogin::kIsRemember), 1);
    const std::string stored = engine::PlayerPrefs::GetString(RememberedLogin::kPassword);
    // rfind with position 0 tries the start alone, so 0 means the value begins with the prefix.
    EXPECT_EQ(stored.rfind(RememberedLogin::kSealPrefix, 0), 0u);
    const std::string file = SettingsFile();
    // Finding the account proves the file was read, which gives the missing password below its
    // meaning.
    EXPECT_NE(file.find("ana"), std::string::npos);
    EXPECT_EQ(file.find("pw-Sesame-42"), std::string::npos);
    EXPECT_EQ(RememberedLogin::Account(), "ana");
    EXPECT_EQ(RememberedLogin::Password(), "pw-Sesame-42");

    // The toggle off removes it.
    RememberedLogin::SaveLogin("ana", "pw-Sesame-42", false);
    // The default 7 tells a stored 0 from an absent key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(RememberedLogin::kIsRemember, 7), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(RememberedLogin::kPassword));
    EXPECT_EQ(RememberedLogin::Password(), "");
    EXPECT_FALSE(log.Contains("pw-Sesame-42"));
}

TEST_F(LoginRecordTest, LegacyPlainPasswordIsAnsweredOnceAndRewrittenProtected) {
    engine::PlayerPrefs::SetString(RememberedLogin::kPassword, "old-plain-pw");
    // This read also rewrites the value, so the second Password() call below has to open the
    // sealed form.
    EXPECT_EQ(RememberedLogin::Password(), "old-plain-pw");
    const std::string stored = engine::PlayerPrefs::GetString(RememberedLogin::kPassword);
    EXPECT_EQ(stored.rfind(RememberedLogin::kSealPrefix, 0), 0u);
    EXPECT_EQ(SettingsFile().find("old-plain-pw"), std::string::npos);
    EXPECT_EQ(RememberedLogin::Password(), "old-plain-pw");
    EXPECT_FALSE(log.Contains("old-plain-pw"));
}

TEST_F(LoginRecordTest, PasswordThatDoesNotOpenCountsAsAbsent) {
    RememberedLogin::SaveLogin("ana", "pw", true);
    // A new key (the key store was reset): the stored value no longer opens.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(engine::KeyStore::KeyPath(),
                                               std::vector<uint8_t>(engine::KeyStore::kKeyBytes, 9), 0600));
    EXPECT_EQ(RememberedLogin::Password(), "");
    // Taken for old plain passwords, these would be answered as they stand; the empty answer shows
    // that a prefixed value which fails to open is not passed on.
    for (const char* damaged : {"v1:", "v1:!!notbase64!!", "v1:QUJD"}) {
        engine::PlayerPrefs::SetString(RememberedLogin::kPassword, damaged);
        EXPECT_EQ(RememberedLogin::Password(), "") << damaged;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "foundation/ChannelConfig.h"
#include "foundation/Client.h"
#include "foundation/ClientConfig.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::Client;
using qv::ClientConfig;

class ClientConfigTest : public qvtest::EngineTest {
protected:
    // Writes the package's client configuration record.
    void WriteRecord(const std::string& json) {
        ASSERT_TRUE(qvtest::WriteText(Client::ConfigResourcePath(), std::string_view(json)));
    }
};

TEST_F(ClientConfigTest, DefaultsOfTheRecord) {
    const ClientConfig c;
    EXPECT_EQ(c.Version, "1.0.0.1");
    EXPECT_EQ(c.GameID, "default");
    EXPECT_EQ(c.LoadingGroupID, 1);
    EXPECT_EQ(c.Sdkid, 0);
    EXPECT_EQ(c.LogoID, 0);
    EXPECT_EQ(c.LogoType, 0);
    EXPECT_EQ(c.XORKey, 0);
    EXPECT_FALSE(c.IncludeAssetBundle);
    EXPECT_TRUE(c.FileServerUrl.empty());
    EXPECT_FALSE(c.Languages.has_value());
    // No cipher key is compiled in: the package's configuration sets them.
    EXPECT_TRUE(c.DefaultDESKey.empty());
    EXPECT_TRUE(c.DefaultDESIV.empty());
    EXPECT_TRUE(c.StringCipherKey.empty());
    EXPECT_TRUE(c.StringCipherIV.empty());
    EXPECT_TRUE(c.NetCipherKey.empty());
}

TEST_F(ClientConfigTest, RecordToStringKeepsValuesAsTheyAre) {
    ClientConfig c;
    c.FileServerUrl = "http://a/{0}";
    c.AnalyticsAppID = "td";
    c.Sdkid = -3;
    c.LogoText = "{1} notice";
    EXPECT_EQ(c.ToString(),
              "ver[1.0.0.1],url[http://a/{0}],tdappid[td],sdkid[-3],gameid[default],LoadingGroupID[1],LogoID[0],"
              "LogoType[0],LogoText[{1} notice]");
}

TEST_F(ClientConfigTest, RecordIsLoadedOnceAndSharedByEveryReader) {
    WriteRecord(R"({"Version":"2.3.4.5","FileServerUrl":"http://files/","Sdkid":9,"Languages":["en","de"],
                    "DefaultDESKey":"override"})");
    auto first = Client::Client_Config();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Version, "2.3.4.5");
    EXPECT_EQ(first->Sdkid, 9);
    EXPECT_EQ(first->Languages, (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(first->DefaultDESKey, "override");
    EXPECT_EQ(first->GameID, "default");  // absent members keep their defaults
    first->FileServerUrl = "http://changed/";
    EXPECT_EQ(Client::Client_Config(), first);
    EXPECT_EQ(Client::FileServerUrl(), "http://changed/");
    EXPECT_EQ(Client::sdkid(), 9);
}

TEST_F(ClientConfigTest, MissingOrDamagedRecordIsLoggedAndRetried) {
    EXPECT_EQ(Client::Client_Config(), nullptr);
    EXPECT_TRUE(log.Contains("[Client]"));
    EXPECT_EQ(Client::GameID(), "default");  // readers fall back to the defaults
    WriteRecord(R"({"Sdkid":"seven"})");
    EXPECT_EQ(Client::Client_Config(), nullptr);
    EXPECT_TRUE(log.Contains("[Client] ClientConfig resource is damaged"));
    WriteRecord(R"({"Sdkid":7})");
    ASSERT_NE(Client::Client_Config(), nullptr);
    EXPECT_EQ(Client::sdkid(), 7);
}

TEST_F(ClientConfigTest, ChannelArithmetic) {
    struct Case {
        int32_t sdkChannel;
        int32_t groupSuffix;
        int32_t channel;
        int32_t goods;
    };
    const Case cases[] = {{0, 10, 50000, 51000}, {7, 10, 50007, 51007}, {7, 3, 50007, 50307}, {123, 0, 50123, 50123}};
    for (const Case& c : cases) {
        Client::SetSDKChannelSource([&] { return c.sdkChannel; });
        Client::groupSuffix = c.groupSuffix;
        EXPECT_EQ(Client::SDKChannel(), c.sdkChannel);
        EXPECT_EQ(Client::Channel(), c.channel) << c.sdkChannel;
        EXPECT_EQ(Client::ChannelToGetGoodsId(), c.goods) << c.sdkChannel << " " << c.groupSuffix;
    }
    Client::SetSDKChannelSource(nullptr);
    EXPECT_EQ(Client::Channel(), 50000);  // no SDK report yet
}

TEST_F(ClientConfigTest, EncipheredFileSwitches) {
    struct Case {
        const char* key;
        const char* iv;
        const char* desKey;
        bool files;
        bool bundleNames;
    };
    const Case cases[] = {
        {"", "", "", false, false},  {"k", "", "d", false, false}, {"", "i", "d", false, false},
        {"k", "i", "", true, false}, {"k", "i", "d", true, true},
    };
    for (const Case& c : cases) {
        WriteRecord(
            nlohmann::json{{"FileDESEncryptorKey", c.key}, {"FileDESEncryptorIV", c.iv}, {"DESKey", c.desKey}}.dump());
        engine::Runtime::Shutdown();  // a new process reads the record again
        engine::Runtime::Initialize();
        engine::Application::SetPackagePath(tempDir + "/package");
        EXPECT_EQ(Client::CheckFileIsEncryptor(), c.files) << c.key << "/" << c.iv;
        EXPECT_EQ(Client::CheckABDESFlieIsEncrypt(), c.bundleNames) << c.key << "/" << c.iv << "/" << c.desKey;
    }
}

TEST_F(ClientConfigTest, EncipheredNamesComeFromTheRecord) {
    WriteRecord(R"({"encryptFileListName":"a","encryptFileListMD5Name":"b","encryptExtraName":"c",
                    "encryptPkgCustomCfgName":"d","encrypABDESName":"e","encrypServerJsonName":"f",
                    "FileDESEncryptorKey":"K","FileDESEncryptorIV":"V"})");
    EXPECT_EQ(Client::GetEncryptorFileListName(), "a");
    EXPECT_EQ(Client::GetEncryptorFileListMD5Name(), "b");
    EXPECT_EQ(Client::GetEncryptorExtraFileName(), "c");
    EXPECT_EQ(Client::GetEncryptorPkgCustomCfgFileName(), "d");
    EXPECT_EQ(Client::GetABDESFileName(), "e");
    EXPECT_EQ(Client::GetServerJsonName(), "f");
    EXPECT_EQ(Client::GetFileDESKey(), "K");
    EXPECT_EQ(Client::GetFileDESIV(), "V");
}

TEST_F(ClientConfigTest, CheckOnlineUrlUsesOneBaseUrlOfTheList) {
    engine::Application::identifier = "com.example.game";
    struct Case {
        const char* list;
        const char* expected;
    };
    const Case cases[] = {
        {"http://a/", "http://a/packages/com.example.game"},
        {"http://a/;http://b/", "http://a/packages/com.example.game"},
        {" ; http://b/ ;http://c/", "http://b/packages/com.example.game"},
        {"", "packages/com.example.game"},
    };
    WriteRecord("{}");
    for (const Case& c : cases) {
        Client::Client_Config()->FileServerUrl = c.list;
        EXPECT_EQ(Client::CheckOnlineUrl(), c.expected) << c.list;
    }
}

TEST_F(ClientConfigTest, TostringIsOneValuePerLine) {
    WriteRecord(R"({"FileServerUrl":"http://a/{0};http://b/","AnalyticsAppID":"td{1}","Sdkid":12,"GameID":"g",
                    "LoadingGroupID":3,"LogoID":-1,"LogoType":2,"LogoText":"(c) {2}"})");
    Client::SetVersion("3.1.0.7");
    EXPECT_EQ(Client::Tostring(),
              "ver[3.1.0.7]\nurl[http://a/{0};http://b/]\ntdappid[td{1}]\nsdkid[12]\nGameID[g]\nLoadingGroupID[3]\n"
              "LogoID[-1]\nLogoType[2]\nLogoText[(c) {2}]");
    // A change to the record is what every reader returns afterwards.
    Client::Client_Config()->FileServerUrl = "http://c/";
    EXPECT_NE(Client::Tostring().find("url[http://c/]"), std::string::npos);
    EXPECT_EQ(Client::CheckOnlineUrl().rfind("http://c/packages/", 0), 0u);
}

TEST_F(ClientConfigTest, RuntimeValuesStartFreshInEachSession) {
    Client::SetClientVersion("9.9.9");
    Client::Zone = 5;
    Client::ZoneName = "five";
    Client::LoginUrls = {"l"};
    Client::OnlineState = 2;
    Client::ChannelToLocateGroup = 51234;
    EXPECT_EQ(Client::Version(), "9.9.9");
    engine::Runtime::Shutdown();
    engine::Runtime::Initialize();
    EXPECT_EQ(Client::Version(), "1.0.0.1");
    EXPECT_EQ(Client::Zone, 0);
    EXPECT_TRUE(Client::ZoneName.empty());
    EXPECT_TRUE(Client::LoginUrls.empty());
    EXPECT_EQ(Client::OnlineState, 1);
    EXPECT_EQ(Client::groupSuffix, 10);
    EXPECT_EQ(Client::ChannelToLocateGroup, 0);
}

TEST(SpecialChannelTest, ToStringJoinsThePartsWithoutSeparators) {
    qv::SpecialChannel c{42, "atlas", "sprite"};
    EXPECT_EQ(c.ToString(), "[ID]:42[reviewUpdateBgAtals]:atlas[reviewUpdateBgSprite]:sprite");
    EXPECT_EQ(qv::SpecialChannel{}.ToString(), "[ID]:0[reviewUpdateBgAtals]:[reviewUpdateBgSprite]:");
}

}  // namespace

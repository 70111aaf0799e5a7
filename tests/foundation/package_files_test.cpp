#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/io/Files.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/Client.h"
#include "foundation/DESHelper.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::BundleConfigLoader;
using qv::Client;
using qv::PackageCustomSystem::PackageCustomCfgMgr;
using qv::PackageCustomSystem::PkgCustomCfg;

// The file key and IV of the enciphered fixture (see data/ciphers/make_vectors.sh).
constexpr const char* kFileKey = "k3mNq8RtVw2yZb5dFh7jLp0sWx4cYe6g";
constexpr const char* kFileIV = "Xc4vB9nM1qA=";

std::string Fixture(const std::string& name) {
    return engine::Files::ReadAllText(std::string(QV_TEST_DATA_DIR) + "/ciphers/" + name).value_or("");
}

class PackageFilesTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteRecord(R"({"FileServerUrl":"http://record/","Sdkid":99,"AnalyticsAppID":"rec","LoadingGroupID":5,
                        "LogoType":3,"LogoText":"record text","LogoID":8})");
    }
    void WriteRecord(const std::string& json) {
        ASSERT_TRUE(qvtest::WriteText(Client::ConfigResourcePath(), std::string_view(json)));
        engine::Runtime::Shutdown();  // a fresh process reads the new record
        engine::Runtime::Initialize();
        engine::Application::SetPersistentDataPath(tempDir + "/persistent");
        engine::Application::SetPackagePath(tempDir + "/package");
    }
    void WritePackageFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(qvtest::WriteText(BundleConfigLoader::FolderPath() + name, std::string_view(text)));
    }
    void Encipher() {
        WriteRecord(std::string(R"({"FileServerUrl":"http://record/","FileDESEncryptorKey":")") + kFileKey +
                    R"(","FileDESEncryptorIV":")" + kFileIV +
                    R"(","encryptExtraName":"e1.dat","encryptPkgCustomCfgName":"e2.dat"})");
    }
};

TEST_F(PackageFilesTest, AbsentMembersCopyTheRecordDefaults) {
    WritePackageFile("PkgCustomCfg.json", R"({"sdkid": 7})");
    PackageCustomCfgMgr mgr;
    auto c = Client::Client_Config();
    EXPECT_EQ(c->FileServerUrl, "");
    EXPECT_EQ(c->Sdkid, 7);
    EXPECT_EQ(c->AnalyticsAppID, "");
    EXPECT_EQ(c->LoadingGroupID, 1);
    EXPECT_EQ(c->LogoType, 0);
    EXPECT_EQ(c->LogoText, "");
    EXPECT_EQ(c->LogoID, 0);
    EXPECT_EQ(mgr.LoginLogoImgName(), "");
    ASSERT_TRUE(mgr.GetPkgCustomCfg().has_value());
    EXPECT_FLOAT_EQ(mgr.SplashShowTime(), 1.0f);
    EXPECT_EQ(mgr.LogoHealthAnnText1(), "0");
    EXPECT_TRUE(log.Contains("ReadExtraJson error,can't load extra file form extra.json"));
}

TEST_F(PackageFilesTest, LoginLogoIsANumberOrAPictureName) {
    struct Case {
        const char* value;
        int32_t logoId;
        const char* picture;
    };
    const Case cases[] = {
        {"12", 12, ""}, {" -3 ", -3, ""}, {"logo.png", 0, "logo.png"}, {"", 0, ""}, {"12a", 0, "12a"}};
    for (const Case& c : cases) {
        WritePackageFile("PkgCustomCfg.json", nlohmann::json{{"loginLogoImg", c.value}}.dump());
        PackageCustomCfgMgr mgr;
        EXPECT_EQ(Client::LogoID(), c.logoId) << c.value;
        EXPECT_EQ(mgr.LoginLogoImgName(), c.picture) << c.value;
    }
}

TEST_F(PackageFilesTest, MembersMatchIgnoringCaseAfterExactNames) {
    WritePackageFile("PkgCustomCfg.json", R"({"URLS": "http://upper/", "urls": "http://exact/", "SdkID": 3,
                                              "splashshowtime": 2.5, "unknown": 1})");
    PackageCustomCfgMgr mgr;
    EXPECT_EQ(Client::FileServerUrl(), "http://exact/");
    EXPECT_EQ(Client::sdkid(), 3);
    EXPECT_FLOAT_EQ(mgr.SplashShowTime(), 2.5f);
}

TEST_F(PackageFilesTest, ExtraJsonOverridesUrlAndSdkId) {
    WritePackageFile("PkgCustomCfg.json", R"({"urls": "http://pkg/", "sdkid": 7})");
    struct Case {
        const char* extra;
        const char* url;
        int32_t sdk;
    };
    const Case cases[] = {
        {R"({"FileServerUrl": "  http://a/;http://b/ \n", "SdkId": "x"})", "http://a/;http://b/", 0},
        {R"({"FileServerUrl": "ftp://files/", "SdkId": 12})", "http://pkg/", 12},
        {R"({"FileServerUrl": "HTTP://upper/", "SdkId": " 5 "})", "http://pkg/", 5},
        {R"({"FileServerUrl": null, "SdkId": null})", "http://pkg/", 7},
        {R"({"SdkId": 1.5})", "http://pkg/", 0},
    };
    for (const Case& c : cases) {
        WritePackageFile("extra.json", c.extra);
        PackageCustomCfgMgr mgr;
        EXPECT_EQ(Client::FileServerUrl(), c.url) << c.extra;
        EXPECT_EQ(Client::sdkid(), c.sdk) << c.extra;
    }
    EXPECT_TRUE(log.Contains("Set Client_Config.FileServerUrl:[http://a/;http://b/]"));
    EXPECT_TRUE(log.Contains("Set SdkidFromSPath:Url[12]"));
}

TEST_F(PackageFilesTest, FailedFetchNamesTheFolderOnly) {
    std::string error;
    EXPECT_FALSE(BundleConfigLoader::LoadBundleConfig<PkgCustomCfg>("PkgCustomCfg.json", error).has_value());
    const std::string prefix = "加载包体配置失败，路径：" + BundleConfigLoader::FolderPath() + "，错误：";
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    PackageCustomCfgMgr mgr;
    EXPECT_FALSE(mgr.GetPkgCustomCfg().has_value());
    EXPECT_TRUE(log.Contains("LoadConfig error,can't load PkgCustomCfgFileName form PkgCustomCfg.json," + prefix));
    EXPECT_EQ(Client::FileServerUrl(), "http://record/");  // the record keeps its own values
    EXPECT_EQ(Client::sdkid(), 99);
}

TEST_F(PackageFilesTest, MalformedFileIsLoggedAndChangesNothing) {
    WritePackageFile("PkgCustomCfg.json", R"({"sdkid": "seven"})");
    WritePackageFile("extra.json", "[1]");
    PackageCustomCfgMgr mgr;
    EXPECT_FALSE(mgr.GetPkgCustomCfg().has_value());
    EXPECT_TRUE(log.Contains("LoadConfig error,can't load PkgCustomCfgFileName form PkgCustomCfg.json,"));
    EXPECT_TRUE(log.Contains("ReadExtraJson error,can't load extra file form extra.json,"));
    EXPECT_EQ(Client::sdkid(), 99);
}

TEST_F(PackageFilesTest, EncipheredFilesAreReadUnderTheirNamesAndNotLoggedInFull) {
    Encipher();
    // Written by openssl with 64-character lines and a final line feed.
    WritePackageFile("e2.dat", Fixture("wrapped.b64"));
    auto extra = qv::DESHelper::Encryptor(R"({"SdkId": 31})", kFileKey, kFileIV);
    ASSERT_TRUE(extra.has_value());
    WritePackageFile("e1.dat", *extra);
    WritePackageFile("PkgCustomCfg.json", R"({"sdkid": 1})");  // a plain file of the same name is not read
    WritePackageFile("SdkId.json", R"({"SdkId": 44})");

    PackageCustomCfgMgr mgr;
    ASSERT_TRUE(mgr.GetPkgCustomCfg().has_value());
    EXPECT_EQ(mgr.LoginLogoImgName(), "logo.png");
    EXPECT_EQ(mgr.LoginPrivacyDesc().rfind("Privacy {0} text", 0), 0u);
    EXPECT_EQ(Client::sdkid(), 31);
    const std::string folder = BundleConfigLoader::FolderPath();
    EXPECT_TRUE(log.Contains("加密后的PkgCustomCfg.json文件路径:" + folder + "e2.dat"));
    EXPECT_TRUE(log.Contains("加密后的extra.json文件路径:" + folder + "e1.dat"));
    const std::string plain = Fixture("wrapped.txt");
    EXPECT_TRUE(log.Contains(folder + "e2.dat (deciphered, " + std::to_string(plain.size()) + " bytes)"));
    EXPECT_FALSE(log.Contains("Privacy {0} text"));
    EXPECT_FALSE(log.Contains("SdkId\": 31"));

    mgr.ReadSdkIdConfig();  // other files stay plain
    EXPECT_EQ(Client::sdkid(), 44);
    EXPECT_TRUE(log.Contains("ReadSdkIdConfig,sdkid:44"));
    EXPECT_TRUE(log.Contains("{\"SdkId\": 44}"));  // plain files are logged as they are
}

TEST_F(PackageFilesTest, UndecipherableFileIsAFailedLoad) {
    Encipher();
    WritePackageFile("e2.dat", "not*base64");
    WritePackageFile("e1.dat", *qv::DESHelper::Encryptor("x", "Rb7pQe2WnV8kTz4cYh6mLs0dFj3gNa5u", kFileIV));
    PackageCustomCfgMgr mgr;
    EXPECT_FALSE(mgr.GetPkgCustomCfg().has_value());
    EXPECT_TRUE(log.Contains("LoadConfig error,can't load PkgCustomCfgFileName form PkgCustomCfg.json,"));
    EXPECT_TRUE(log.Contains("ReadExtraJson error,can't load extra file form extra.json,"));  // wrong key
}

TEST_F(PackageFilesTest, WebServerUrlFileSetsTheUrl) {
    WritePackageFile("FileServerUrl.json", R"({"FileServerUrl": "http://w/"})");
    PackageCustomCfgMgr& mgr = PackageCustomCfgMgr::GetInst();
    EXPECT_EQ(&PackageCustomCfgMgr::GetInst(), &mgr);
    mgr.ReadWebServerUrlConfig();
    EXPECT_EQ(Client::FileServerUrl(), "http://w/");
    EXPECT_TRUE(log.Contains("ReadWebServerUrlConfig,FileServerUrl:http://w/"));
    engine::Files::Delete(BundleConfigLoader::FolderPath() + "FileServerUrl.json");
    mgr.ReadWebServerUrlConfig();
    EXPECT_TRUE(log.Contains("ReadWebServerUrlConfig error,can't load FileServerUrlFileName form FileServerUrl.json,"));
}

TEST_F(PackageFilesTest, LocalServerListSwitchFollowsTheLimitTime) {
    auto clock = engine::Clock::InstallManual();
    // 2026-01-01 12:00:00 local.
    clock->SetUtcTicks(engine::ManualClock::kDefaultUtcTicks + 12LL * 3600 * engine::Clock::kTicksPerSecond);
    struct Case {
        int32_t flag;
        const char* limit;
        double advance;  // seconds after 12:00:00 when asked
        bool expected;
    };
    const Case cases[] = {
        {1, "2026-01-01 12:01:00", 0, true},
        {1, "2026-01-01 12:00:00", 0, true},
        {1, "2026-01-01 12:00:00", 0.5, false},
        {1, "2026-01-01T11:59", 0, false},
        {1, "2026-01-02", 0, true},
        {1, "2026-01-01", 0, false},
        {1, "next week", 0, false},
        {1, "", 0, false},
        {2, "2027-01-01", 0, false},
        {0, "2027-01-01", 0, false},
    };
    for (const Case& c : cases) {
        WritePackageFile(
            "PkgCustomCfg.json",
            nlohmann::json{{"isReadLocalServerJson", c.flag}, {"ReadLocalServerJsonLimitTime", c.limit}}.dump());
        PackageCustomCfgMgr mgr;
        clock->Advance(c.advance);
        EXPECT_EQ(mgr.CheckIsReadLoadServerJson(), c.expected) << c.flag << " " << c.limit << " +" << c.advance;
        clock->SetUtcTicks(engine::ManualClock::kDefaultUtcTicks + 12LL * 3600 * engine::Clock::kTicksPerSecond);
    }
    EXPECT_TRUE(log.Contains("[PackageCustomCfgMgr] ReadLocalServerJsonLimitTime is no date: next week"));
}

TEST_F(PackageFilesTest, ImagesGoThroughTheUiHookWithRawFilePaths) {
    std::string shown;
    PackageCustomCfgMgr::SetImageByLocalPath() = [&](engine::Object*, const std::string& path) {
        shown = path;
        return true;
    };
    {
        PackageCustomCfgMgr none;
        EXPECT_FALSE(none.SetLoginLogoImage(nullptr));
        EXPECT_FALSE(none.SetReviewSetupLoadingImage(nullptr));
    }
    WritePackageFile("PkgCustomCfg.json", R"({"loginLogoImg": "12", "reviewLoadingImg": "review.png"})");
    PackageCustomCfgMgr mgr;
    EXPECT_FALSE(mgr.SetLoginLogoImage(nullptr));  // a numeric logo has no picture
    EXPECT_TRUE(mgr.SetReviewSetupLoadingImage(nullptr));
    EXPECT_EQ(shown, BundleConfigLoader::FolderPath() + "review.png");
    mgr.SetLoginLogoImgName("logo.png");
    EXPECT_TRUE(mgr.SetLoginLogoImage(nullptr));
    EXPECT_EQ(shown, BundleConfigLoader::FolderPath() + "logo.png");
    PackageCustomCfgMgr::SetImageByLocalPath() = nullptr;
    EXPECT_FALSE(mgr.SetLoginLogoImage(nullptr));
}

TEST(PkgCustomCfgTest, TextFormKeepsBracesAndShortNumbers) {
    PkgCustomCfg c;
    c.privacyDesc = "see {0} and {{1}}";
    c.splashShowTime = 1.5f;
    c.urls = "not shown";
    EXPECT_EQ(c.ToString(),
              "SplashType[0],SplashShowTime[1.5],SplashCopyRight[],ReviewLoadingImg[],LoginLogoImg[0]healthAnn1[0]"
              "healthAnn2[0]isShowPrivacy[0]PrivacyDesc[see {0} and {{1}}]isReadLocalServerJson[0]"
              "ReadLocalServerJsonLimitTime[]isShowAgeTips[0]ageTipsConfigName[]isShowPrivacyWin[0]privacyConfigName[]"
              "needShowPermisson[0]androidPermissions[]loginHealthInfo[]loginRightInfo[]");
    c.splashShowTime = 1.0f;
    EXPECT_NE(c.ToString().find("SplashShowTime[1],"), std::string::npos);
    nlohmann::ordered_json j = c;
    EXPECT_EQ(j.begin().key(), "urls");
    EXPECT_EQ((--j.end()).key(), "loginRightInfo");
}

}  // namespace

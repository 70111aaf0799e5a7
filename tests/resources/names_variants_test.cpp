// Bundle names, download locations and the variant choice by the four active variants.
#include <gtest/gtest.h>

#include "tests/resources/BundleFixture.h"

namespace {

using qv::AssetBundleModule;

class NamesTest : public qvtest::BundleTest {};

TEST_F(NamesTest, FirstExtensionGivenForANameWins) {
    EXPECT_EQ(AssetBundleModule::GetABFileName("se", ".vanta3d"), "se.vanta3d");
    // Depends on the call before it: the extension given there is remembered for "se", so an empty
    // one now gives the same file name. Swapping the two lines would change what is tested.
    EXPECT_EQ(AssetBundleModule::GetABFileName("se", ""), "se.vanta3d");
    EXPECT_EQ(AssetBundleModule::GetABFileName("x.vanta3d", ""), "x.vanta3d");
}

TEST_F(NamesTest, SourceUrlGetsSchemeSlashAndPlatformFolder) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/data/x", "file:///data/x/Linux/"}, {"assets/x/", "assets/x/Linux/"}, {"http://h/p", "http://h/p/Linux/"}};
    for (const auto& c : cases) {
        AssetBundleModule::SetSourceAssetBundleURL(c.in);
        EXPECT_EQ(AssetBundleModule::BaseDownloadingURL(), c.out) << c.in;
    }
}

TEST_F(NamesTest, RemapPicksTheBestActiveVariant) {
    struct Case {
        std::array<std::string, 4> active;
        std::string request, expected;
        bool ambiguous;
    } cases[] = {
        {{"", "v1", "", ""}, "skin.vanta3d", "skin.vanta3d.v1", false},
        {{"v2", "v1", "", ""}, "skin.vanta3d", "skin.vanta3d.v2", false},
        {{"", "", "v3", "v1"}, "skin.vanta3d", "skin.vanta3d.v3", false},
        {{"", "", "", "v2"}, "Skin.Vanta3d", "skin.vanta3d.v2", false},
        {{"", "v1", "", ""}, "skin.vanta3d.v2", "skin.vanta3d.v1", false},  // a variant request remaps from its base
        {{"", "", "", ""}, "skin.vanta3d", "skin.vanta3d.v1", true},        // none matches: the first, logged
        {{"", "v1", "", ""}, "Lua_Base.vanta3d", "lua_base.vanta3d", false},
        {{"", "v1", "", ""}, "ski.vanta3d", "ski.vanta3d", false},  // a prefix is no base
    };
    // The four slots are config, language, review UI and review art, and the rows show an earlier
    // slot winning: with v2 as config and v1 as language, the result is v2.
    for (const auto& c : cases) {
        // Fetched anew for every row, since results are cached by name and most rows ask for the
        // same bundle.
        AssetBundleModule* m = Module();
        m->SetConfigVariantName(c.active[0]);
        m->SetLanguageVariantName(c.active[1]);
        m->SetReviewUIVariantName(c.active[2]);
        m->SetReviewArtVariantName(c.active[3]);
        log.Clear();
        EXPECT_EQ(m->RemapVariantName(c.request), c.expected) << c.request;
        // Compared in both directions: the message must appear when no active variant matches and
        // must be absent in the other rows.
        EXPECT_EQ(log.Contains("[RemapVariantName]Ambigious asset bundle variant chosen"), c.ambiguous) << c.request;
    }
}

TEST_F(NamesTest, RemapResultsStayCachedUntilTheReset) {
    AssetBundleModule* m = Module();
    m->SetLanguageVariantName("v1");
    EXPECT_EQ(m->RemapVariantName("skin.vanta3d"), "skin.vanta3d.v1");
    m->SetLanguageVariantName("v2");
    // The language is v2 by now, yet the answer is still v1. Changing a variant does not touch
    // names already remapped.
    EXPECT_EQ(m->RemapVariantName("skin.vanta3d"), "skin.vanta3d.v1");
    m->AssetBundleModuleReset();
    // After the reset the manifest and the language are set again before the next remap, which
    // then works out v2 afresh.
    m->SetAssetBundleManifestObject(update.manifest);
    m->SetLanguageVariantName("v2");
    EXPECT_EQ(m->RemapVariantName("skin.vanta3d"), "skin.vanta3d.v2");
}

TEST_F(NamesTest, ReviewVariantsAreStoredLowerCased) {
    AssetBundleModule* m = Module();
    m->SetReviewUIVariantName("RevUI");
    m->SetReviewArtVariantName("ArtX");
    m->SetConfigVariantName("CfgA");
    EXPECT_EQ(m->ReviewUIVariantName(), "revui");
    EXPECT_EQ(m->ReviewArtVariantName(), "artx");
    // Only the two review names are lowered: "RevUI" becomes "revui", while "CfgA" keeps its
    // capitals.
    EXPECT_EQ(m->ConfigVariantName(), "CfgA");
}

TEST_F(NamesTest, InitializeTakesTheManifestAndWarnsOfAnEmptyConfigType) {
    AssetBundleModule* m = Module();
    EXPECT_EQ(m->AssetBundleManifestObject(), update.manifest);
    EXPECT_TRUE(log.Contains("[AssetBundleModule.Initialize]config type is empty"));
    EXPECT_EQ(qv::AssetBundleModule::DownloadTaskCount(), 0u);
    EXPECT_EQ(AssetBundleModule::ReleaseMode(), qv::AssetBundleReleaseMode::IMMEDIATELY);
    memoryLevel = qv::DeviceLevel::High;
    // The release mode is chosen while the module is set up, so the new memory level takes effect
    // only through this second call.
    Module();
    EXPECT_EQ(AssetBundleModule::ReleaseMode(), qv::AssetBundleReleaseMode::DELAY);
}

}  // namespace

// The bundle container: opening from file and memory, asset lookup and types, async requests,
// unloading, refusal of a second open of the same name, and scene bundles as scene sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RawZip.h"

namespace {

using engine::AssetBundle;

// Ends in a slash so that a bundle's file name can be appended directly. The fixtures are read
// from the build directory, not the source tree.
const std::string kDir = std::string(QV_BINARY_DIR) + "/fixtures/plain/Linux/";

// Reads the raw bytes of a whole file. A file that cannot be opened gives an empty vector rather
// than an error, so a missing fixture shows up later as a bundle that does not open.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BundleFormatTest : public qvtest::EngineTest {};

TEST_F(BundleFormatTest, OpensFromFileWithHeaderFacts) {
    // The variant is the last part of the bundle's name, and name() keeps it: "skin.vanta3d.v2"
    // has variant "v2".
    auto bundle = AssetBundle::LoadFromFile(kDir + "skin.vanta3d.v2");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "skin.vanta3d.v2");
    EXPECT_EQ(bundle->variant(), "v2");
    EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());
    // LoadAsset returns the base asset type, so the cast gives null both for a missing asset and
    // for one of another kind; the assert after it covers both.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset("which.txt"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "v2\n");
    EXPECT_EQ(text->bundleName(), "skin.vanta3d.v2");
}

TEST_F(BundleFormatTest, LooksAssetsUpWithoutCaseAndFiltersByType) {
    auto bundle = AssetBundle::LoadFromMemory(ReadAll(kDir + "top.vanta3d"));
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("TOP_ITEM"));
    EXPECT_TRUE(bundle->Contains("top_item"));
    EXPECT_FALSE(bundle->Contains("nothing"));
    // A third spelling of the same asset, now with a type filter. The name reported back is the
    // stored one, "top_item", not the one asked for.
    auto prefab = std::dynamic_pointer_cast<engine::Template>(bundle->LoadAsset("Top_Item", "GameObject"));
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->name(), "top_item");
    // The name exists but is no sprite, so the filter gives null instead of an asset of the wrong
    // type.
    EXPECT_EQ(bundle->LoadAsset("top_item", "Sprite"), nullptr);
    // The same asset again is the same object.
    EXPECT_EQ(bundle->LoadAsset("TOP_ITEM"), prefab);
    engine::GameObject* copy = prefab->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->childCount(), 1);
}

TEST_F(BundleFormatTest, DecodesEveryAssetKind) {
    auto atlas = AssetBundle::LoadFromFile(kDir + "atlas.vanta3d");
    ASSERT_TRUE(atlas);
    auto b = std::dynamic_pointer_cast<engine::Sprite>(atlas->LoadAsset("icon_b"));
    ASSERT_TRUE(b);
    // The texture is 16 wide and each icon 8, so the second icon covers x from 8 to 16. The pivot
    // is in the same units as the rect, not a fraction: 8 is its full height.
    EXPECT_EQ(b->rect(), (engine::Rect{8, 0, 8, 8}));
    EXPECT_EQ(b->pivot(), glm::vec2(0, 8));
    EXPECT_EQ(b->texture()->width(), 16);
    // Compares pointers: the texture the sprite brought in must be the very object that a direct
    // load returns, not a second copy.
    EXPECT_EQ(b->texture(), atlas->LoadAsset("icons", "Texture2D"));

    auto se = AssetBundle::LoadFromFile(kDir + "se.vanta3d");
    ASSERT_TRUE(se);
    auto clip = std::dynamic_pointer_cast<engine::AudioClip>(se->LoadAsset("201"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 8000);
    // Half a second at 8000 Hz stands for 4000 samples per channel.
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);

    auto effects = AssetBundle::LoadFromFile(kDir + "effects.vanta3d");
    auto gray = std::dynamic_pointer_cast<engine::Material>(effects->LoadAsset("Gray"));
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->shaderName(), "UI/Gray");
    EXPECT_FLOAT_EQ(gray->GetFloat("_Progress"), 0.25f);
    EXPECT_EQ(gray->GetColor("_Color"), glm::vec4(1, 0, 0, 1));

    auto manifestBundle = AssetBundle::LoadFromFile(kDir + "Linux");
    ASSERT_TRUE(manifestBundle);
    // The file is named "Linux", but a bundle's name is given in lower case.
    EXPECT_EQ(manifestBundle->name(), "linux");
    auto manifest =
        std::dynamic_pointer_cast<engine::AssetBundleManifest>(manifestBundle->LoadAsset("AssetBundleManifest"));
    ASSERT_TRUE(manifest);
    // The top bundle depends directly on mid alone and reaches base through it. The full list
    // therefore holds both, with base ahead of mid, and leaves out the bundle itself.
    EXPECT_EQ(manifest->GetDirectDependencies("top.vanta3d"), std::vector<std::string>{"mid.vanta3d"});
    EXPECT_EQ(manifest->GetAllDependencies("top.vanta3d"), (std::vector<std::string>{"base.vanta3d", "mid.vanta3d"}));
    EXPECT_EQ(manifest->GetAllAssetBundlesWithVariant(),
              (std::vector<std::string>{"skin.vanta3d.v1", "skin.vanta3d.v2", "skin.vanta3d.v3"}));
    EXPECT_EQ(manifest->GetAssetBundleHash("base.vanta3d").size(), 32u);
}

TEST_F(BundleFormatTest, LoadAllAssetsOfATypeGivesEverySprite) {
    auto atlas = AssetBundle::LoadFromFile(kDir + "atlas.vanta3d");
    std::vector<std::string> names;
    for (auto& a : atlas->LoadAllAssets("Sprite")) names.push_back(a->name());
    // The comparison fixes the order as well as the set, so the sprites must come back in this
    // sequence on every run.
    EXPECT_EQ(names, (std::vector<std::string>{"Icon_A", "Icon_B", "Icon_C"}));
    // Without a type filter all five assets come back, the three sprites among them.
    EXPECT_EQ(atlas->LoadAllAssets().size(), 5u);
}

TEST_F(BundleFormatTest, AsyncRequestsCompleteOnALaterFrameOnly) {
    auto open = AssetBundle::LoadFromFileAsync(kDir + "base.vanta3d");
    bool called = false;
    // The callback must not run while it is being added; the flag is checked again before the
    // first frame passes.
    open->AddCompleted([&](engine::AsyncOperation&) { called = true; });
    EXPECT_FALSE(open->isDone());
    EXPECT_FALSE(called);
    Tick();
    ASSERT_TRUE(open->isDone());
    ASSERT_TRUE(open->assetBundle);
    // Requests on the opened bundle follow the same rule as the open itself: they are pending when
    // returned and complete in the next frame. The name is matched without case here too, and the
    // type filter leaves the two text assets.
    auto load = open->assetBundle->LoadAssetAsync("A.TXT");
    auto all = open->assetBundle->LoadAllAssetsAsync("TextAsset");
    EXPECT_FALSE(load->isDone());
    Tick();
    ASSERT_TRUE(load->isDone());
    ASSERT_TRUE(load->asset);
    EXPECT_EQ(load->asset->name(), "a.txt");
    EXPECT_EQ(all->allAssets.size(), 2u);
}

TEST_F(BundleFormatTest, RefusesASecondOpenOfTheSameNameUntilUnloaded) {
    auto first = AssetBundle::LoadFromFile(kDir + "base.vanta3d");
    ASSERT_TRUE(first);
    // The clash is found by the name inside the bundle, not by its path, so the same bytes opened
    // from memory are refused as well.
    EXPECT_EQ(AssetBundle::LoadFromMemory(ReadAll(kDir + "base.vanta3d")), nullptr);
    EXPECT_TRUE(log.Contains("is already loaded"));
    EXPECT_EQ(AssetBundle::FindLoaded("BASE.vanta3d"), first);
    // Unloading frees the name even though first still points at the bundle object; the open below
    // then succeeds.
    first->Unload(false);
    EXPECT_EQ(AssetBundle::FindLoaded("base.vanta3d"), nullptr);
    EXPECT_TRUE(AssetBundle::LoadFromFile(kDir + "base.vanta3d"));
}

TEST_F(BundleFormatTest, UnloadTrueInvalidatesLoadedObjectsAndFalseKeepsThem) {
    auto base = AssetBundle::LoadFromFile(kDir + "base.vanta3d");
    auto kept = base->LoadAsset("a.txt");
    base->Unload(false);
    // An asset loaded before the unload stays usable, while the bundle itself hands out nothing
    // more, not even b.txt, which it does contain.
    EXPECT_TRUE(kept->IsValid());
    EXPECT_EQ(base->LoadAsset("b.txt"), nullptr);

    auto top = AssetBundle::LoadFromFile(kDir + "top.vanta3d");
    auto prefab = top->LoadAsset("top_item");
    // A weak reference beside the owning pointer. After Unload(true) prefab still keeps the memory
    // alive, but the object counts as destroyed, so IsValid() is false and the reference tests as
    // empty.
    engine::Ref<engine::Asset> weak(prefab.get());
    top->Unload(true);
    EXPECT_FALSE(prefab->IsValid());
    EXPECT_FALSE(weak);
}

TEST_F(BundleFormatTest, DamagedOrMissingFilesGiveNull) {
    EXPECT_EQ(AssetBundle::LoadFromFile(kDir + "missing.vanta3d"), nullptr);
    // Four bytes are too short to be a container, and the open must return null rather than read
    // past them.
    EXPECT_EQ(AssetBundle::LoadFromMemory({1, 2, 3, 4}), nullptr);
    auto bytes = ReadAll(kDir + "base.vanta3d");
    for (auto& b : bytes) b ^= 90;  // a masked file read without unmasking
    EXPECT_EQ(AssetBundle::LoadFromMemory(bytes), nullptr);
    // A failed async open still completes, with a null bundle. Code that waits for isDone()
    // therefore never hangs on a missing file, but must check assetBundle before using it.
    auto failed = AssetBundle::LoadFromFileAsync(kDir + "missing.vanta3d");
    Tick();
    EXPECT_TRUE(failed->isDone());
    EXPECT_EQ(failed->assetBundle, nullptr);
}

// Builds a bundle in memory from a given header text and one asset entry. The default asset
// matches the path in kAssets, so a test can vary the header alone, or pass its own entry to spoil
// the data instead.
std::vector<uint8_t> BundleWithHeader(const std::string& header,
                                      qvtest::RawZipEntry asset = {"assets/a.txt", "alpha"}) {
    return qvtest::RawZip({{AssetBundle::kHeaderEntry, header}, std::move(asset)});
}

// The entry path must equal the one BundleWithHeader writes, or the asset would be listed but have
// no data.
const char* const kAssets = R"("assets": [{"name": "a.txt", "type": "TextAsset", "entry": "assets/a.txt"}])";

// A header member of the wrong type is a failed open reported as damage, never a throw.
TEST_F(BundleFormatTest, HeaderMembersOfTheWrongTypeAreADamagedBundle) {
    // 600 arrays nested in each other: well-formed JSON, but too deep, and it must end as an
    // ordinary failed open.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    // Each string has one thing wrong. The format has to be present and a plain integer, so even
    // 1.0 is refused, and streamedScene has to be a real boolean, so neither 1 nor "true" will do.
    const std::vector<std::string> members = {
        R"("format": 1, "name": "b", "variant": 5)",
        R"("format": "1", "name": "b")",
        R"("format": 1e300, "name": "b")",
        R"("format": 1.0, "name": "b")",
        R"("name": "b")",
        R"("format": 1, "name": "b", "streamedScene": 1)",
        R"("format": 1, "name": "b", "streamedScene": "true")",
        R"("format": 1, "name": ["b"])",
        R"("format": 1, "name": "b", "variant": )" + deep,
    };
    // The valid asset table is added to each case, which leaves the tested member as the only
    // reason to fail.
    for (const auto& m : members) {
        // Without clearing, the message from an earlier case would satisfy the log check of this
        // one.
        log.Clear();
        // Starts at None so that Damaged can only come from the call.
        engine::OpenFailure failure = engine::OpenFailure::None;
        EXPECT_EQ(AssetBundle::LoadFromMemory(BundleWithHeader("{" + m + ", " + kAssets + "}"), &failure), nullptr)
            << m;
        EXPECT_EQ(failure, engine::OpenFailure::Damaged) << m;
        EXPECT_TRUE(log.Contains("has no readable bundle.json")) << m;
    }
    // Now the other members are valid and the table is wrong: not an array, an element that is not
    // an object, and a type that is not a string.
    const std::vector<std::string> tables = {R"("assets": {})", R"("assets": [5])",
                                             R"("assets": [{"name": "a", "type": 1, "entry": "e"}])"};
    for (const auto& t : tables) {
        engine::OpenFailure failure = engine::OpenFailure::None;
        EXPECT_EQ(AssetBundle::LoadFromMemory(BundleWithHeader(R"({"format": 1, "name": "b", )" + t + "}"), &failure),
                  nullptr)
            << t;
        EXPECT_EQ(failure, engine::OpenFailure::Damaged) << t;
    }

    // Starts at Damaged, the reverse of the cases above, to show that a successful open resets the
    // value to None.
    engine::OpenFailure failure = engine::OpenFailure::Damaged;
    auto good = AssetBundle::LoadFromMemory(
        BundleWithHeader(std::string(R"({"format": 1, "name": "B", "variant": "v", "streamedScene": false, )") +
                         kAssets + "}"),
        &failure);
    ASSERT_TRUE(good);
    EXPECT_EQ(failure, engine::OpenFailure::None);
    // The header says "B"; the bundle's name is lower-cased whichever way it was opened.
    EXPECT_EQ(good->name(), "b");
    EXPECT_EQ(good->variant(), "v");
    // The bundle above is still open under the name "b", so this sound header fails for another
    // reason, and the caller can tell a clash from damage.
    EXPECT_EQ(AssetBundle::LoadFromMemory(
                  BundleWithHeader(std::string(R"({"format": 1, "name": "b", )") + kAssets + "}"), &failure),
              nullptr);
    EXPECT_EQ(failure, engine::OpenFailure::AlreadyOpen);
}

// An asset entry whose header understates its data or carries a wrong checksum does not load.
TEST_F(BundleFormatTest, AssetEntriesAreReadToTheirEndAndChecked) {
    const std::string header = std::string(R"({"format": 1, "name": "b", )") + kAssets + "}";
    // The entry claims 5 bytes but holds 14. Opening still succeeds, because the asset's data is
    // only checked when it is loaded; a reader that stopped at 5 would return "alpha" and hide the
    // mismatch.
    auto shortEntry = AssetBundle::LoadFromMemory(BundleWithHeader(header, {"assets/a.txt", "alpha and more", 5}));
    ASSERT_TRUE(shortEntry);
    EXPECT_EQ(shortEntry->LoadAsset("a.txt"), nullptr);
    EXPECT_TRUE(log.Contains("more data than its header says"));
    // Every bundle in this test is called "b", so each has to be unloaded before the next can
    // open.
    shortEntry->Unload(true);

    // The empty size leaves that field alone and 7 replaces the checksum, so only the checksum is
    // wrong.
    auto badCrc = AssetBundle::LoadFromMemory(BundleWithHeader(header, {"assets/a.txt", "alpha", {}, 7}));
    ASSERT_TRUE(badCrc);
    EXPECT_EQ(badCrc->LoadAsset("a.txt"), nullptr);
    EXPECT_TRUE(log.Contains("fails its check"));
    badCrc->Unload(true);

    // The same header with an untouched entry loads, which shows that the two failures came from
    // the entry's fields.
    auto good = AssetBundle::LoadFromMemory(BundleWithHeader(header));
    ASSERT_TRUE(good);
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(good->LoadAsset("a.txt"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "alpha");
}

TEST_F(BundleFormatTest, MaskedPackageFileOpensAfterUnmasking) {
    auto bytes = ReadAll(std::string(QV_BINARY_DIR) + "/fixtures/masked/Linux/base.vanta3d");
    // XOR with the same byte undoes itself, so this restores the original container bytes.
    for (auto& b : bytes) b ^= 90;
    auto bundle = AssetBundle::LoadFromMemory(std::move(bytes));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "base.vanta3d");
}

TEST_F(BundleFormatTest, StreamedSceneBundleFeedsTheSceneManager) {
    EXPECT_FALSE(engine::SceneManager::CanLoad("Arena"));
    // Opening the bundle is enough to make its scene loadable by name; nothing is registered by
    // hand.
    auto bundle = AssetBundle::LoadFromFile(kDir + "scene_arena.vanta3d");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Arena"});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Arena");
    EXPECT_NE(engine::GameObject::Find("ArenaFloor"), nullptr);
    // Unloading withdraws the scene again, so CanLoad goes back to its first answer.
    bundle->Unload(true);
    EXPECT_FALSE(engine::SceneManager::CanLoad("Arena"));
}

}  // namespace

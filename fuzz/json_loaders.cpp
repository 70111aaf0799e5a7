// The JSON loaders of outside files: configuration tables, the launch records (package, group,
// product and enhanced-package lists, the global switches), the bundle file list, the debug
// switches and the client configuration. Properties: a load never throws or crashes, whatever
// the text; what a load accepts is consistent with the text (a table's rows and ids, a group
// found for a package it lists, file-list entries with safe names holding the text's values).
//
// Input: one byte choosing the loader, then the file's bytes.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "foundation/Client.h"
#include "foundation/ConfigTable.h"
#include "foundation/DebugConfig.h"
#include "foundation/EnhancedPackageConfig.h"
#include "foundation/GlobalConfigMgr.h"
#include "foundation/GroupConfig.h"
#include "foundation/JsonManager.h"
#include "foundation/PackageConfig.h"
#include "foundation/ProductConfig.h"
#include "frame/AppConst.h"
#include "fuzz/FuzzSupport.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/AssetBundleMD5.h"
#include "resources/BundlePath.h"
#include "resources/UpdateModuleLink.h"

namespace {

using Bytes = std::span<const uint8_t>;

// One parsed table is checked against itself: its id index, its rows by position, its copied rows,
// and finally the lazy reader run over the same text. A null table means the text was refused, and
// there is nothing left to compare.
void Table(Bytes text) {
    auto table = qv::JsonManager::Parse2Table(text);
    if (!table) return;
    const int count = table->Count();
    // Only a table with an id column ties its row count to one column's length here; for one
    // without, the count is still compared with the lazy rows at the end.
    if (table->HasIdColumn()) {
        QV_FUZZ_CHECK(static_cast<size_t>(count) == table->Columns()[qv::ConfigTable::IdKey].size(),
                      "the row count is not the id column's length");
    }
    const size_t columns = table->Columns().size();
    for (int i = 0; i < count; ++i) {
        const int id = table->GetId(i);
        const int at = table->IndexOf(id);
        // Ids may repeat, and the last row wins. With ids 5, 7, 5, row 0 and row 2 both get index
        // 2, so the index is at or after i for each. An index that kept the first row would give 0
        // for row 2 and fail.
        QV_FUZZ_CHECK(at >= i && table->GetId(at) == id, "IndexOf does not give the last row of an id");
        qv::ConfigRow* row = table->UseRowByIndex(i);
        QV_FUZZ_CHECK(row != nullptr, "a row inside the range is missing");
        QV_FUZZ_CHECK(row->Count() == columns, "a row does not hold one cell per column");
        // The loop walks the cells of a copy, which the range-for keeps alive to its end, while
        // the getters run on the table's own row, so nothing they do to that row can upset the
        // iteration. Their results are dropped: each cell is asked for as a number, a text and a
        // list whatever it holds, and must only survive it.
        for (const auto& [column, cell] : qv::ConfigRow(*row).Cells) {
            row->GetInt(column);
            row->Get<std::string>(column);
            row->Get<double>(column);
            row->GetList(column);
        }
        QV_FUZZ_CHECK(table->GetRowByIndex(i).size() == columns, "a copied row does not hold every column");
        // Only presence is asked, since with repeated ids the row given need not be row i.
        QV_FUZZ_CHECK(table->UseRow(id) != nullptr, "a row is not found by its id");
    }
    // The count is the first index past the end; for an empty table that is index 0.
    QV_FUZZ_CHECK(table->UseRowByIndex(count) == nullptr, "a row past the end was handed out");
    // The lazy reader gives no count up front, so the rows are counted while it walks the text a
    // second time.
    int rows = 0;
    for (auto& row : qv::JsonManager::ParseConfigRows(text)) {
        (void)row;
        ++rows;
    }
    QV_FUZZ_CHECK(rows == count, "the lazy rows and the table disagree on the row count");
}

// A package may stand in more than one group, so the lookup has to find some group, not the one
// being walked.
void Packages(Bytes text) {
    qv::PackageConfig config;
    if (!config.Load(text) || !config.groups) return;
    for (const auto& group : *config.groups) {
        for (const std::string& package : group.packages) {
            const auto* found = config.FindPackage(package);
            QV_FUZZ_CHECK(found != nullptr, "a listed package finds no group: " + package);
        }
    }
}

void Groups(Bytes text) {
    qv::GroupConfig config;
    if (!config.Load(text) || !config.groups) return;
    for (const auto& group : *config.groups) {
        for (const auto& [channel, entry] : group.channels) {
            QV_FUZZ_CHECK(entry.id == channel, "a channel is filed under another id");
            // The group's own version is tried along with two fixed ones, so lookups are also made
            // with versions the text may not mention. Finding nothing is a valid answer; a group
            // that is found must list the channel.
            for (const std::string& version : {group.version, std::string("1.0"), std::string("9.9.9")}) {
                const auto* found = config.FindGroup(version, channel);
                QV_FUZZ_CHECK(!found || found->HasChannel(channel), "the group found does not list the channel");
            }
        }
    }
}

void Products(Bytes text) {
    auto& config = qv::ProductConfig::Instance();
    if (!config.Load(text) || !config.productIds) return;
    for (const auto& [key, id] : *config.productIds) {
        // An empty id stands for none: the key itself is the product.
        QV_FUZZ_CHECK(config.GetProductId(key) == (id.empty() ? key : id), "a product id does not read back: " + key);
    }
}

void Enhanced(Bytes text) {
    auto& config = qv::EnhancedPackageConfig::Instance();
    if (!config.Load(text)) return;
    // No group is a valid answer, for a list that does not name the running package.
    if (const auto* g = config.FindProductPackage()) {
        const std::string& id = engine::Application::identifier;
        bool lists = g->HasPackage(id);
        // A package also counts when it is the identifier followed by an at sign:
        // "com.example.game@2" matches, "com.example.game2" does not.
        for (const std::string& p : g->packages) lists |= p.rfind(id + "@", 0) == 0;
        QV_FUZZ_CHECK(lists, "the product group found does not list this package");
    }
}

void Global(Bytes text) {
    auto& config = qv::GlobalConfigMgr::instance();
    if (!config.Load(text) || !config.reviewSwitch) return;
    for (const auto& rule : config.reviewSwitch->rules) {
        // A rule without channels is still tried once, with channel 0.
        for (int32_t channel : rule.channels.value_or(std::vector<int32_t>{0})) {
            auto [found, name] = config.reviewSwitch->CheckCanSwitch(channel, "com.example.game");
            // The check runs one way: a switch that is found may have an empty name, but a name
            // without a switch is an error.
            QV_FUZZ_CHECK(found || name.empty(), "no switch found, yet a switch name given");
        }
    }
}

// The result of the load is ignored on purpose of coverage: the getters must also answer after a
// refused text.
void Debug(Bytes text) {
    auto& d = qv::DebugConfig::Instance();
    d.Load(text);
    d.LogViewFlag();
    d.GMViewFlag();
    d.PayDebugFlag();
    d.GetPayDebugValue();
    d.BattleErrorUploadIP();
    d.BattleReplayIP();
    d.LoginSceneType();
    d.GetConfigType();
    d.GetDefaultUIConfigType();
    d.HasLanguageType();
    d.IsResLoadingShow();
    // The outs start with values a failed read must overwrite, so one that returns early without
    // clearing them is noticed.
    int32_t type = -1;
    std::string url1 = "x", url2 = "x";
    if (!d.GetResLoadingShowBtnState(type, url1, url2)) {
        QV_FUZZ_CHECK(type == 0 && url1.empty() && url2.empty(), "a failed button-state read left its outs set");
    }
    d.GetResLoadingShowNextImgTime();
    d.GetPayCallbackUrl();
    d.GetCWRequestUrl();
    d.IsThirdPayOpen();
    d.IsWebActivityOpen();
    d.IsOpenInternalPay();
    d.IsGiftCenterActivityOpen();
    d.GetMGPayOpenLevel();
    d.ShowLoginScene2DBG();
    d.TolvaSamsungPayMode();
    d.GetTolvaSamsungPayPassThroughParam();
}

void ClientConfiguration(Bytes text) {
    // The text has to be in place before the reset and the read that follows it. The folder is the
    // path up to its last slash.
    const std::string path = qv::Client::ConfigResourcePath();
    engine::Files::CreateDirectories(path.substr(0, path.rfind('/')));
    engine::Files::WriteFileAtomic(path, text);
    qv::Client::Reset();
    if (auto record = qv::Client::Client_Config()) record->ToString();
    qv::Client::Settings();
}

void FileList(Bytes text) {
    auto* update = qv::ResourceUpdateModule::Create();
    const std::string folder = qv::ResourceUpdateModuleLink::SPath_Url() + qv::Utility::GetPlatformName() + "/";
    engine::Files::CreateDirectories(folder);
    engine::Files::WriteFileAtomic(folder + qv::AppConst::FilesSizeName, text);
    // The digest is taken from the very text written beside it, so the pair agrees and the content
    // of the list is what gets tested.
    engine::Files::WriteFileAtomic(folder + qv::AppConst::FilesMD5Name, qv::AssetBundleMD5::Md5Hex(text));
    update->TryDownloadFileTxt(true);
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // Only an object can pass; one with a bad entry is refused whole.
    QV_FUZZ_CHECK(!update->IsFileListMd5Ok() || json.is_object(), "a file list that is no object was taken");
    QV_FUZZ_CHECK(update->IsFileListMd5Ok() || update->ABNameAndFileSizeList().empty(),
                  "a refused file list left entries behind");
    for (const auto& [name, size] : update->ABNameAndFileSizeList()) {
        QV_FUZZ_CHECK(qv::BundlePath::IsSafeRelative(name), "a file-list entry with an unsafe name was kept: " + name);
        auto entry = update->GetVerifiedFileListEntry(name);
        QV_FUZZ_CHECK(entry.has_value(), "a listed bundle has no verified entry");
        // This stands before the at() below, which throws on a missing key.
        QV_FUZZ_CHECK(json.contains(name), "a file-list entry that is not in the text: " + name);
        auto expected = qv::AssetBundleMD5::FromJson(json.at(name));
        // The expected entry is tested first, so text that gives no entry fails the check instead
        // of being dereferenced.
        QV_FUZZ_CHECK(
            expected && entry->MD5 == expected->MD5 && entry->size == expected->size && entry->name == expected->name,
            "a file-list entry does not hold the text's values: " + name);
    }
}

// A commit record left by a stopped patch: finishing it moves only staged files into the cache,
// and leaves no record behind (carried out, or the cache wiped when it does not read).
void CommitRecord(Bytes text) {
    auto* update = qv::ResourceUpdateModule::Create();
    const std::string staging = update->StagingFolder();
    engine::Files::CreateDirectories(staging);
    // A real staged file gives a record that names it something to move.
    engine::Files::WriteFileAtomic(staging + "a.vanta3d", std::string_view("staged"));
    engine::Files::WriteFileAtomic(staging + qv::ResourceUpdateModule::CommitRecordName, text);
    update->CompletePendingCommit();
    QV_FUZZ_CHECK(!engine::Files::Exists(staging + qv::ResourceUpdateModule::CommitRecordName),
                  "a commit record was left after its completion");
    const std::string cache = update->DPath_Url_WithPlatformName();
    const std::string root = engine::Application::persistentDataPath();
    for (const std::string& file : engine::Files::List(root, engine::ListMode::FilesOnly, true)) {
        const std::string path = root + "/" + file;
        // The slash after the cache path matters: without it a sibling folder whose name merely
        // begins like the cache's would pass. The preferences file in the root is the one
        // exception.
        QV_FUZZ_CHECK(path.rfind(cache + "/", 0) == 0 || file == "PlayerPrefs.json",
                      "a commit wrote outside the cache: " + file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from a fresh engine: the records are process-wide.
    qvfuzz::EnsureEngine(true);
    // Set after the engine starts and before the dispatch, because Enhanced compares the groups
    // with this identifier.
    engine::Application::identifier = "com.example.game";
    qvfuzz::Input in(data, size);
    const uint8_t which = in.U8();
    const std::vector<uint8_t> bytes = in.Rest();
    // The span only views the vector, which therefore has to live until the chosen loader returns.
    const Bytes text(bytes);
    // Every byte value picks a loader: 25 gives 5 and runs Global, while a remainder of 9 falls to
    // the default.
    switch (which % 10) {
        case 0:
            Table(text);
            break;
        case 1:
            Packages(text);
            break;
        case 2:
            Groups(text);
            break;
        case 3:
            Products(text);
            break;
        case 4:
            Enhanced(text);
            break;
        case 5:
            Global(text);
            break;
        case 6:
            Debug(text);
            break;
        case 7:
            ClientConfiguration(text);
            break;
        case 8:
            FileList(text);
            break;
        default:
            CommitRecord(text);
            break;
    }
    return 0;
}

/*
 * Saves and restores the battle settings. One template walks the plain fields as key and reference
 * pairs, and Serialize and Deserialize each pass it a lambda, so both directions use the same
 * keys; the object references and the HP bar list are handled separately because they go through
 * the writer and reader.
 */
#include "diagnostics/harness/TestBattle.h"

#include "engine/core/Serialization.h"
#include "ui/HpBarFollow3DGameObject.h"

namespace qv {
namespace {

// The plain fields by name, so that reading and writing stay one list.
template <class Fn>
void ForEachPlain(TestBattle& b, Fn&& fn) {
    // A new plain field needs one line here to be both saved and loaded. The key is the stored
    // name, so changing it makes existing data miss the field. The callback must accept bool, int,
    // string and int list alike.
    fn("ShowGroup1", b.ShowGroup1);
    fn("ShowDeck1", b.ShowDeck1);
    fn("ShowGroup2", b.ShowGroup2);
    fn("ShowDeck2", b.ShowDeck2);
    fn("SelfTamerID", b.SelfTamerID);
    fn("SelfDeckList", b.SelfDeckList);
    fn("SelfDeckLevelList", b.SelfDeckLevelList);
    fn("SelfQuorvelId1", b.SelfQuorvelId1);
    fn("SelfQuorvelId2", b.SelfQuorvelId2);
    fn("SelfQuorvelId3", b.SelfQuorvelId3);
    fn("SelfQuorvelId4", b.SelfQuorvelId4);
    fn("SelfQuorvelLv1", b.SelfQuorvelLv1);
    fn("SelfQuorvelLv2", b.SelfQuorvelLv2);
    fn("SelfQuorvelLv3", b.SelfQuorvelLv3);
    fn("SelfQuorvelLv4", b.SelfQuorvelLv4);
    fn("EnemyTamerID", b.EnemyTamerID);
    fn("EnemyQuorvelId1", b.EnemyQuorvelId1);
    fn("EnemyQuorvelId2", b.EnemyQuorvelId2);
    fn("EnemyQuorvelId3", b.EnemyQuorvelId3);
    fn("EnemyQuorvelId4", b.EnemyQuorvelId4);
    fn("EnemyQuorvelLv1", b.EnemyQuorvelLv1);
    fn("EnemyQuorvelLv2", b.EnemyQuorvelLv2);
    fn("EnemyQuorvelLv3", b.EnemyQuorvelLv3);
    fn("EnemyQuorvelLv4", b.EnemyQuorvelLv4);
    fn("NormalSkill", b.NormalSkill);
    fn("SuperSkill", b.SuperSkill);
    fn("MoreHP", b.MoreHP);
    fn("Config_Type", b.Config_Type);
    fn("language_Type", b.language_Type);
    fn("ShowUI", b.ShowUI);
    fn("ShowHP", b.ShowHP);
}

}  // namespace

void TestBattle::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    // The cast is needed because the shared walk takes a non-const object; this lambda only reads
    // the values, so the object stays unchanged.
    ForEachPlain(const_cast<TestBattle&>(*this), [&](const char* key, auto& value) { out[key] = value; });
    out["Canvas"] = writer.WriteRef(Canvas.get());
    out["HPPanel"] = writer.WriteRef(HPPanel.get());
    nlohmann::json hps = nlohmann::json::array();
    for (const auto& hp : HPS) hps.push_back(writer.WriteRef(hp.get()));
    out["HPS"] = std::move(hps);
}

void TestBattle::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    // The current value is passed as the fallback for each key.
    ForEachPlain(*this, [&](const char* key, auto& value) { value = reader.Read(in, key, value); });
    // A reference is replaced only if its key is present, so data without it keeps the existing
    // one.
    if (in.contains("Canvas")) Canvas = engine::Ref<engine::GameObject>(reader.ReadRef<engine::GameObject>(in, "Canvas"));
    if (in.contains("HPPanel"))
        HPPanel = engine::Ref<engine::GameObject>(reader.ReadRef<engine::GameObject>(in, "HPPanel"));
    auto it = in.find("HPS");
    if (it != in.end() && it->is_array()) {
        // Cleared only once an array is found: without one the current bars stay, while an empty
        // array removes them all.
        HPS.clear();
        for (const auto& item : *it) HPS.emplace_back(reader.ReadRef<HpBarFollow3DGameObject>(item));
    }
}

}  // namespace qv

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "foundation/JsonSerialization.h"
#include "foundation/ListPool.h"
#include "tests/support/LogCapture.h"

namespace {

using nlohmann::json;
using qv::ConfigRow;
using qv::ConfigTable;
using qv::JsonManager;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/tables/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ConfigTableTest : public ::testing::Test {
protected:
    qvtest::LogCapture log;
};

TEST_F(ConfigTableTest, ReadsRowsByIdAndIndex) {
    auto table = JsonManager::Parse2Table(Fixture("items.json"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 4);
    EXPECT_EQ(table->GetId(0), 101);
    EXPECT_EQ(table->GetId(3), 102);
    EXPECT_EQ(table->GetId(-1), 0);
    EXPECT_EQ(table->GetId(4), 0);
    EXPECT_EQ(table->IndexOf(103), 2);
    EXPECT_EQ(table->IndexOf(999), -1);

    ConfigRow* row = table->UseRow(103);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Get<std::string>("name"), "Potion");
    EXPECT_EQ(row->GetInt("price"), 10);
    auto tags = row->GetList("tags");
    ASSERT_TRUE(tags);
    EXPECT_EQ(*tags, (std::vector<json>{"consumable", "heal"}));
    EXPECT_EQ(table->UseRow(999), nullptr);
    EXPECT_EQ(table->UseRowByIndex(4), nullptr);
    EXPECT_TRUE(log.Contains("[ConfigTable] row index 4"));
    EXPECT_TRUE(log.Lines(engine::LogType::Error).size() == 1);
}

TEST_F(ConfigTableTest, DuplicateIdsResolveToTheLastRow) {
    auto table = JsonManager::Parse2Table(Fixture("items.json"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->IndexOf(102), 3);
    EXPECT_EQ(table->UseRow(102)->Get<std::string>("name"), "Shield+");
    auto copy = table->GetRow(102);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->at("name"), "Shield+");
    EXPECT_EQ(copy->at("extra"), json({{"slot", 2}}));
    EXPECT_FALSE(table->GetRow(5).has_value());
    // The first of the duplicates is still reachable by index.
    EXPECT_EQ(table->GetRowByIndex(1).at("name"), "Shield");
}

TEST_F(ConfigTableTest, GetIntConversions) {
    auto table = JsonManager::Parse2Table(R"({
        "id": [1],
        "half_down": [2.5], "half_up": [3.5], "neg_half": [-2.5], "zero_half": [0.5], "one_half": [1.5],
        "near": [2.4999], "int": [7], "neg": [-7], "text": ["42"], "padded": [" 12 "], "signed": ["-3"],
        "yes": [true], "no": [false], "null": [null],
        "big": [3000000000], "big_float": [3.0e9], "word": ["abc"], "frac_text": ["2.5"], "list": [[1]]
    })");
    ASSERT_TRUE(table);
    ConfigRow* row = table->UseRowByIndex(0);
    ASSERT_TRUE(row);
    struct Case {
        const char* column;
        int want;
        bool logs;
    };
    const Case cases[] = {
        {"half_down", 2, false}, {"half_up", 4, false}, {"neg_half", -2, false}, {"zero_half", 0, false},
        {"one_half", 2, false},  {"near", 2, false},    {"int", 7, false},       {"neg", -7, false},
        {"text", 42, false},     {"padded", 12, false}, {"signed", -3, false},   {"yes", 1, false},
        {"no", 0, false},        {"null", 0, false},    {"missing", 0, false},   {"big", 0, true},
        {"big_float", 0, true},  {"word", 0, true},     {"frac_text", 0, true},  {"list", 0, true},
    };
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_EQ(row->GetInt(c.column), c.want) << c.column;
        EXPECT_EQ(log.Lines(engine::LogType::Error).size(), c.logs ? 1u : 0u) << c.column;
    }
}

TEST_F(ConfigTableTest, TypedGettersAreStrict) {
    auto table = JsonManager::Parse2Table(Fixture("items.json"));
    ConfigRow* row = table->UseRowByIndex(0);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->Get<std::string>("id").has_value());
    EXPECT_TRUE(log.Contains("[ConfigRow] column \"id\""));
    const json* id = (*row)["id"];
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->is_number_integer());
    EXPECT_EQ(id->get<int64_t>(), 101);
    EXPECT_EQ(row->Get<int64_t>("id"), 101);
    EXPECT_FALSE(row->Get<int64_t>("price").has_value());  // 2.5 is not an integer
    EXPECT_EQ(row->Get<double>("price"), 2.5);
    EXPECT_EQ(row->Get<json>("extra"), json({{"slot", 1}}));
    EXPECT_FALSE(row->Get<std::string>("nothing").has_value());
    EXPECT_TRUE(row->Contains("extra"));
    EXPECT_FALSE(row->Contains("nothing"));

    ConfigRow* second = table->UseRowByIndex(1);
    EXPECT_EQ((*second)["extra"], nullptr);  // null cell
    EXPECT_TRUE(second->Contains("extra"));
    log.Clear();
    EXPECT_FALSE(second->GetList("missing").has_value());
    EXPECT_TRUE(log.Contains("missing Can't convert to array."));
    EXPECT_FALSE(table->UseRowByIndex(3)->GetList("tags").has_value());
    EXPECT_TRUE(log.Contains("tags Can't convert to array."));
}

TEST_F(ConfigTableTest, MissingIdGivesEmptyTable) {
    auto table = JsonManager::Parse2Table(Fixture("no_id.json"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(log.Contains("数据表中没有id列！！"));
    EXPECT_EQ(table->Count(), 0);
    EXPECT_FALSE(table->HasIdColumn());
    EXPECT_EQ(table->UseRow(1), nullptr);
    EXPECT_EQ(table->IndexOf(1), -1);
    EXPECT_EQ(table->GetId(0), 0);
    int rows = 0;
    for (auto& row : JsonManager::ParseConfigRows(Fixture("no_id.json"))) rows += static_cast<int>(row.Count());
    EXPECT_EQ(rows, 0);
}

TEST_F(ConfigTableTest, EmptyIdColumnHasNoRows) {
    auto table = JsonManager::Parse2Table(Fixture("empty.json"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(table->UseRow(0), nullptr);
    int rows = 0;
    for ([[maybe_unused]] auto& row : table->Iterate()) ++rows;
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(log.Lines(engine::LogType::Error).empty());
}

TEST_F(ConfigTableTest, TablesFailingTheChecksAreRejected) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"shorter column", Fixture("ragged.json"), "column \"name\" has 2 cells, \"id\" has 3"},
        {"longer column", R"({"id":[1],"name":["a","b"]})", "column \"name\" has 2 cells, \"id\" has 1"},
        {"text id", R"({"id":[1,"2"],"name":["a","b"]})", "id \"2\" in row 1"},
        {"fractional id", R"({"id":[1.5]})", "id 1.5 in row 0"},
        {"null id", R"({"id":[null]})", "id null in row 0"},
        {"id beyond 32 bits", R"({"id":[4294967296]})", "id 4294967296 in row 0"},
        {"id not a list", R"({"id":5})", "column \"id\" is not an array"},
        {"column not a list", R"({"id":[1],"name":"a"})", "column \"name\" is not an array"},
        {"not an object", R"([1,2])", "not an object"},
    };
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_EQ(JsonManager::Parse2Table(c.text), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_TRUE(log.Contains("table rejected")) << c.name;

        int rows = 0;
        for ([[maybe_unused]] auto& row : JsonManager::ParseConfigRows(c.text)) ++rows;
        EXPECT_EQ(rows, 0) << c.name;

        ConfigTable table;
        EXPECT_FALSE(table.ResetData(json::parse(c.text))) << c.name;
        EXPECT_EQ(table.Count(), 0) << c.name;
        EXPECT_EQ(table.UseRowByIndex(0), nullptr) << c.name;
        EXPECT_EQ(table.GetRowByIndex(2).size(), 0u) << c.name;
    }
}

TEST_F(ConfigTableTest, ResetDataReplacesAnEarlierTable) {
    ConfigTable table;
    ASSERT_TRUE(table.ResetData(json::parse(R"({"id":[1,2],"v":["a","b"]})")));
    ConfigRow* row = table.UseRow(2);
    ASSERT_TRUE(row);
    EXPECT_FALSE(table.ResetData(json::parse(R"({"id":[1,2],"v":["a"]})")));
    EXPECT_EQ(row->Count(), 0u);  // the shared row no longer points into the old columns
    EXPECT_EQ(table.Count(), 0);
    ASSERT_TRUE(table.ResetData(json::parse(R"({"id":[7],"v":["z"]})")));
    EXPECT_EQ(table.UseRow(7)->Get<std::string>("v"), "z");
}

TEST_F(ConfigTableTest, MalformedOrNullJsonGivesNoTable) {
    EXPECT_EQ(JsonManager::Parse2Table(R"({"id":[1,)"), nullptr);
    EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 2u);  // the reader's error and the failed set-up
    log.Clear();
    EXPECT_EQ(JsonManager::Parse2Table("null"), nullptr);
    EXPECT_TRUE(log.Contains(JsonManager::kNullMessage));
    log.Clear();
    EXPECT_EQ(JsonManager::Parse2Table("   "), nullptr);
    EXPECT_TRUE(log.Contains(JsonManager::kNullMessage));
}

// A cell of nested lists is copied whenever a row is read; the reader bounds its depth, so a
// hostile table fails to load instead of overflowing the stack later.
TEST_F(ConfigTableTest, DeeplyNestedCellGivesNoTable) {
    const auto table = [](int depth) {
        return R"({"id": [1], "cell": [)" + std::string(depth, '[') + std::string(depth, ']') + "]}";
    };
    EXPECT_EQ(JsonManager::Parse2Table(table(200000)), nullptr);
    EXPECT_TRUE(log.Contains("nested deeper than 512 levels"));
    auto shallow = JsonManager::Parse2Table(table(100));
    ASSERT_NE(shallow, nullptr);
    auto* row = shallow->UseRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Get<nlohmann::json>("cell").has_value());
}

TEST_F(ConfigTableTest, ParseConfigRowsSharesOneRefilledRow) {
    const std::string text = Fixture("items.json");
    auto rows = JsonManager::ParseConfigRows(text);
    std::vector<std::string> names;
    ConfigRow* first = nullptr;
    for (auto& row : rows) {
        if (!first) first = &row;
        EXPECT_EQ(first, &row);  // every step hands out the same row, refilled
        names.push_back(*row.Get<std::string>("name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sword", "Shield", "Potion", "Shield+"}));

    // A second walk parses the text again.
    int count = 0;
    for (auto& row : rows) count += row.GetInt("id") > 0;
    EXPECT_EQ(count, 4);

    // A row kept from one step shows the next step's cells.
    auto again = JsonManager::ParseConfigRows(text);
    auto it = again.begin();
    ConfigRow& kept = *it;
    EXPECT_EQ(kept.GetInt("id"), 101);
    ++it;
    EXPECT_EQ(kept.GetInt("id"), 102);
}

TEST_F(ConfigTableTest, MalformedRowsTextYieldsNothing) {
    int rows = 0;
    for ([[maybe_unused]] auto& row : JsonManager::ParseConfigRows(std::string_view("{\"id\": [1"))) ++rows;
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 1u);
}

TEST_F(ConfigTableTest, IterateWalksRowsInOrder) {
    auto table = JsonManager::Parse2Table(Fixture("items.json"));
    std::vector<int> ids;
    for (auto& row : table->Iterate()) ids.push_back(row.GetInt("id"));
    EXPECT_EQ(ids, (std::vector<int>{101, 102, 103, 102}));
}

TEST_F(ConfigTableTest, RowAddRefusesASecondCellForAName) {
    json a = 1, b = 2;
    ConfigRow row;
    EXPECT_TRUE(row.Add("x", a));
    EXPECT_FALSE(row.Add("x", b));
    EXPECT_EQ(row.GetInt("x"), 1);
    row.Clear();
    EXPECT_FALSE(row.Contains("x"));
}

struct Point {
    int x = 0;
    std::string label;
};
void from_json(const json& j, Point& p) {
    j.at("x").get_to(p.x);
    j.at("label").get_to(p.label);
}
void to_json(json& j, const Point& p) { j = json{{"x", p.x}, {"label", p.label}}; }

TEST_F(ConfigTableTest, DeserializeAndSerialize) {
    auto p = JsonManager::Deserialize<Point>(std::string_view("\xEF\xBB\xBF{\"x\":3,\"label\":\"a\"}"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(JsonManager::Serialize(*p), R"({"label":"a","x":3})");
    EXPECT_FALSE(JsonManager::Deserialize<Point>(std::string_view("{\"x\":\"no\"}")).has_value());
    EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 1u);
    EXPECT_FALSE(JsonManager::Deserialize<Point>(std::string_view("null")).has_value());
    EXPECT_TRUE(log.Contains(JsonManager::kNullMessage));
    // Invalid UTF-8 is replaced rather than thrown.
    EXPECT_EQ(JsonManager::Serialize(json("a\xFF")), "\"a\xEF\xBF\xBD\"");
}

TEST_F(ConfigTableTest, DeserializeFileLogsPathOnFailure) {
    auto ok = JsonManager::DeserializeFile<json>(std::string(QV_TEST_DATA_DIR) + "/tables/empty.json");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->contains("id"));
    std::string missing = std::string(QV_TEST_DATA_DIR) + "/tables/none.json";
    EXPECT_FALSE(JsonManager::DeserializeFile<json>(missing).has_value());
    EXPECT_TRUE(log.Contains(missing));
}

TEST(JsonSerializationTest, RoundTrips) {
    qv::JsonSerialization<int> list({1, 2, 3});
    json j = list;
    EXPECT_EQ(j, json::parse(R"({"list":[1,2,3]})"));
    EXPECT_EQ(j.get<qv::JsonSerialization<int>>().ToList(), (std::vector<int>{1, 2, 3}));

    qv::JsonSerialization<std::string, int> map({{"a", 1}, {"b", 2}});
    j = map;
    EXPECT_EQ(j, json::parse(R"({"keys":["a","b"],"values":[1,2]})"));
    // Pairs up to the shorter list.
    auto back = json::parse(R"({"keys":["a","b","c"],"values":[1,2]})").get<qv::JsonSerialization<std::string, int>>();
    EXPECT_EQ(back.ToDictionary(), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

    qv::JsonSerializationBitArray bits({true, false, false, true, true});
    j = bits;
    EXPECT_EQ(j, json::parse(R"({"flags":"11001"})"));
    auto read = json::parse(R"({"flags":"10x"})").get<qv::JsonSerializationBitArray>();
    EXPECT_EQ(read.ToBitArray(), (std::vector<bool>{false, false, true}));
}

TEST(ListPoolTest, ReleasedListIsHandedOutEmptyWithItsStorage) {
    auto list = qv::ListPool<int>::Get();
    list.assign(100, 7);
    const int* storage = list.data();
    qv::ListPool<int>::Release(std::move(list));
    EXPECT_EQ(qv::ListPool<int>::CountInPool(), 1u);
    auto again = qv::ListPool<int>::Get();
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.data(), storage);
    EXPECT_GE(again.capacity(), 100u);
    EXPECT_EQ(qv::ListPool<int>::CountInPool(), 0u);
    EXPECT_EQ(qv::ListPool<int>::Get().capacity(), 0u);  // an empty pool makes a new list
}

}  // namespace

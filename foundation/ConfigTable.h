// Column-oriented configuration tables: a JSON object of equal-length column arrays with a
// mandatory integer "id" column, and the row view with typed getters. A row handed out by
// UseRow, UseRowByIndex or Iterate is the table's one shared row, refilled by every access:
// copy the cells you need before the next access. Main thread only; no locks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// One row: column name -> cell. The cells belong to the table that filled the row; a row is valid
// until the next access to that table or its destruction. Errors log to the engine console.
class ConfigRow {
public:
    using Cell = std::pair<std::string_view, const nlohmann::json*>;

    ConfigRow() = default;

    // The cell, or null when the column is absent or the cell is JSON null.
    const nlohmann::json* operator[](std::string_view column) const;
    // The cell as T (std::string, nlohmann::json, int64_t, double, bool). Empty when the column is
    // absent or null; a cell of another type logs an error and gives empty.
    template <class T>
    std::optional<T> Get(std::string_view column) const;
    // 0 when absent or null; integers with an overflow check, doubles rounded half to even,
    // numeric texts parsed, bools 1/0. A cell that does not convert logs an error and gives 0.
    int GetInt(std::string_view column) const;
    // The array cell's values; absent or null logs "<column> Can't convert to array." and gives empty.
    std::optional<std::vector<nlohmann::json>> GetList(std::string_view column) const;
    bool Contains(std::string_view column) const;
    void Clear() { Cells.clear(); }
    // REQUIRES: the cell and the name outlive the row's use. A second cell for a name is refused
    // (logged, false).
    bool Add(std::string_view column, const nlohmann::json& cell);
    size_t Count() const { return Cells.size(); }

    std::vector<Cell> Cells;

private:
    const nlohmann::json* Find(std::string_view column) const;
};

template <>
std::optional<std::string> ConfigRow::Get<std::string>(std::string_view column) const;
template <>
std::optional<nlohmann::json> ConfigRow::Get<nlohmann::json>(std::string_view column) const;
template <>
std::optional<int64_t> ConfigRow::Get<int64_t>(std::string_view column) const;
template <>
std::optional<double> ConfigRow::Get<double>(std::string_view column) const;
template <>
std::optional<bool> ConfigRow::Get<bool>(std::string_view column) const;

class ConfigTable {
public:
    static constexpr const char* IdKey = "id";
    using RowMap = std::map<std::string, nlohmann::json>;

    ConfigTable() = default;
    ConfigTable(const ConfigTable&) = delete;
    ConfigTable& operator=(const ConfigTable&) = delete;

    // Takes a JSON object of column arrays. Without "id": logs "数据表中没有id列！！", false. A member
    // that is not an array, a column whose length differs from "id", or an id that is not a 32-bit
    // integer: logged with "[ConfigTable]", false. A table that fails holds no rows.
    bool ResetData(nlohmann::json columns);

    int Count() const;
    // The id at the index; 0 outside 0 .. Count-1.
    int GetId(int index) const;
    // The last index holding the id (the last of duplicates wins); -1 when none.
    int IndexOf(int id) const;
    // The shared row refilled with the index's cells; null (logged) outside 0 .. Count-1.
    ConfigRow* UseRowByIndex(int index);
    // The shared row for the id; null when absent.
    ConfigRow* UseRow(int id);
    // Copies owned by the caller; empty map outside the range / empty optional when absent.
    RowMap GetRowByIndex(int index) const;
    std::optional<RowMap> GetRow(int id) const;

    // Every row in order, each as the refilled shared row. The count is taken at the first step.
    class RowRange;
    RowRange Iterate();

    const nlohmann::json& Columns() const { return columns_; }
    bool HasIdColumn() const { return idColumn_ != nullptr; }

private:
    void Fill(ConfigRow& row, size_t index) const;

    nlohmann::json columns_ = nlohmann::json::object();
    const nlohmann::json* idColumn_ = nullptr;  // points into columns_
    ConfigRow sharedRow_;
};

class ConfigTable::RowRange {
public:
    class iterator {
    public:
        using value_type = ConfigRow;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        ConfigRow& operator*() const { return *row_; }
        ConfigRow* operator->() const { return row_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return row_ == nullptr; }

    private:
        friend class RowRange;
        iterator(ConfigTable* table, int count);
        ConfigTable* table_ = nullptr;
        int count_ = 0;
        int index_ = 0;
        ConfigRow* row_ = nullptr;
    };

    explicit RowRange(ConfigTable* table) : table_(table) {}
    iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

private:
    ConfigTable* table_;
};

}  // namespace qv

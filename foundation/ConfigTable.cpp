/*
 * Serves rows out of a JSON object of column arrays. ResetData checks the shape once and sets
 * idColumn_ only on success; while idColumn_ is null Count() is 0, so the index checks refuse
 * every access to a rejected table. Past those checks, Fill and GetRowByIndex index each column
 * without testing its length. A lookup by id goes through IndexOf to an index, and from there
 * either into the shared row, which holds pointers into columns_, or into a map of copies. The
 * row's getters convert a cell on demand and log what they cannot read.
 */
#include "foundation/ConfigTable.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"

namespace qv {
namespace {

using nlohmann::json;

constexpr const char* kNoIdMessage = "数据表中没有id列！！";

void LogCast(std::string_view column, const json& cell, const char* wanted) {
    engine::Debug::LogError("[ConfigRow] column \"" + std::string(column) + "\": a " + cell.type_name() +
                            " cell cannot be read as " + wanted);
}

bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the floating-point rounding mode.
double RoundHalfEven(double x) {
    // The distance to the floor decides, also below zero: -2.5 has floor -3 and distance 0.5, and
    // since -3 is odd the result is -2. NaN and the infinities fail both comparisons and come out
    // as themselves.
    double f = std::floor(x);
    double diff = x - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Decimal digits with an optional sign, blanks around allowed.
std::optional<int64_t> ParseInteger(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars reads a leading minus but not a plus, so one plus is taken off by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int64_t value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at the letter and is refused, as is a number too
    // large for 64 bits.
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// ---- ConfigRow ----

const json* ConfigRow::Find(std::string_view column) const {
    for (const auto& [name, cell] : Cells) {
        if (name == column) return cell;
    }
    return nullptr;
}

const json* ConfigRow::operator[](std::string_view column) const {
    const json* cell = Find(column);
    return cell && !cell->is_null() ? cell : nullptr;
}

template <>
std::optional<std::string> ConfigRow::Get<std::string>(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) return std::nullopt;
    if (!cell->is_string()) {
        LogCast(column, *cell, "a text");
        return std::nullopt;
    }
    return cell->get<std::string>();
}

template <>
std::optional<json> ConfigRow::Get<json>(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) return std::nullopt;
    return *cell;
}

template <>
std::optional<int64_t> ConfigRow::Get<int64_t>(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) return std::nullopt;
    // Tested ahead of the read because the library converts an unsigned value with a plain cast:
    // 9223372036854775808 would come back negative.
    if (cell->is_number_unsigned() && cell->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
        LogCast(column, *cell, "a 64-bit integer");
        return std::nullopt;
    }
    // True for unsigned cells too. A float cell is refused even when whole, so 3.0 gives empty
    // here while GetInt reads it as 3.
    if (!cell->is_number_integer()) {
        LogCast(column, *cell, "an integer");
        return std::nullopt;
    }
    return cell->get<int64_t>();
}

template <>
std::optional<double> ConfigRow::Get<double>(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) return std::nullopt;
    if (!cell->is_number()) {
        LogCast(column, *cell, "a number");
        return std::nullopt;
    }
    return cell->get<double>();
}

template <>
std::optional<bool> ConfigRow::Get<bool>(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) return std::nullopt;
    if (!cell->is_boolean()) {
        LogCast(column, *cell, "a bool");
        return std::nullopt;
    }
    return cell->get<bool>();
}

int ConfigRow::GetInt(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) return 0;
    auto overflow = [&] {
        engine::Debug::LogError("[ConfigRow] column \"" + std::string(column) + "\": " + cell->dump() +
                                " does not fit a 32-bit integer");
        return 0;
    };
    switch (cell->type()) {
        case json::value_t::number_integer: {
            int64_t v = cell->get<int64_t>();
            return FitsInt32(v) ? static_cast<int>(v) : overflow();
        }
        case json::value_t::number_unsigned: {
            uint64_t v = cell->get<uint64_t>();
            return v <= uint64_t(std::numeric_limits<int32_t>::max()) ? static_cast<int>(v) : overflow();
        }
        case json::value_t::number_float: {
            // Rounding comes before the range test: 2147483647.4 becomes 2147483647 and fits,
            // while 2147483647.5 goes up to the even 2147483648 and overflows.
            double r = RoundHalfEven(cell->get<double>());
            // Written as a negated range so that NaN, which fails both comparisons, also ends in
            // overflow() and never reaches the cast.
            if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
                return overflow();
            }
            return static_cast<int>(r);
        }
        case json::value_t::string: {
            auto v = ParseInteger(cell->get_ref<const std::string&>());
            if (!v) {
                LogCast(column, *cell, "an integer (the text is not a whole number)");
                return 0;
            }
            return FitsInt32(*v) ? static_cast<int>(*v) : overflow();
        }
        case json::value_t::boolean:
            return cell->get<bool>() ? 1 : 0;
        default:
            LogCast(column, *cell, "an integer");
            return 0;
    }
}

std::optional<std::vector<json>> ConfigRow::GetList(std::string_view column) const {
    const json* cell = (*this)[column];
    if (!cell) {
        engine::Debug::LogError(std::string(column) + " Can't convert to array.");
        return std::nullopt;
    }
    if (!cell->is_array()) {
        LogCast(column, *cell, "an array");
        return std::nullopt;
    }
    // A copy, so the list outlives the next refill of the row.
    return cell->get<std::vector<json>>();
}

// Asks Find, not operator[], so a column whose cell is JSON null still counts as present.
bool ConfigRow::Contains(std::string_view column) const { return Find(column) != nullptr; }

bool ConfigRow::Add(std::string_view column, const json& cell) {
    if (Find(column)) {
        engine::Debug::LogError("[ConfigRow] a cell for column \"" + std::string(column) + "\" is already in the row");
        return false;
    }
    Cells.emplace_back(column, &cell);
    return true;
}

// ---- ConfigTable ----

bool ConfigTable::ResetData(json columns) {
    // The old row and id pointer lead into columns_, so they go before it is replaced. From here
    // until the last lines the table counts as empty, and a rejected one stays that way.
    sharedRow_.Clear();
    idColumn_ = nullptr;
    columns_ = json::object();

    auto reject = [](const std::string& why) {
        engine::Debug::LogError("[ConfigTable] " + why + ": table rejected");
        return false;
    };
    if (!columns.is_object()) return reject(std::string("the text is a ") + columns.type_name() + ", not an object");
    auto id = columns.find(IdKey);
    if (id == columns.end()) {
        engine::Debug::LogError(kNoIdMessage);
        columns_ = std::move(columns);
        return false;
    }
    if (!id->is_array()) return reject("column \"id\" is not an array");
    const size_t rows = id->size();
    // Equal lengths are what lets one row index serve all columns. An empty "id" array passes with
    // zero rows, provided the other columns are empty too.
    for (const auto& [name, column] : columns.items()) {
        if (!column.is_array()) return reject("column \"" + name + "\" is not an array");
        if (column.size() != rows) {
            return reject("column \"" + name + "\" has " + std::to_string(column.size()) + " cells, \"id\" has " +
                          std::to_string(rows));
        }
    }
    for (size_t i = 0; i < rows; ++i) {
        const json& cell = (*id)[i];
        // An unsigned value is compared as unsigned: 18446744073709551615 would turn into -1 as
        // int64_t and pass. Whole floats such as 1.0 are refused, so GetId and IndexOf can read
        // ids as integers directly.
        bool ok = cell.is_number_integer() &&
                  (cell.is_number_unsigned() ? cell.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                             : FitsInt32(cell.get<int64_t>()));
        if (!ok) return reject("id " + cell.dump() + " in row " + std::to_string(i) + " is not a 32-bit integer");
    }
    columns_ = std::move(columns);
    // Looked up again in the member once the move is done, so the pointer follows columns_ and not
    // the parameter, which dies on return.
    idColumn_ = &columns_[IdKey];
    return true;
}

int ConfigTable::Count() const { return idColumn_ ? static_cast<int>(idColumn_->size()) : 0; }

int ConfigTable::GetId(int index) const {
    if (index < 0 || index >= Count()) return 0;
    return (*idColumn_)[static_cast<size_t>(index)].get<int>();
}

int ConfigTable::IndexOf(int id) const {
    // Walking backwards meets the last duplicate first: ids 5, 7, 5 give index 2 for id 5. The
    // search is linear in the row count.
    for (int i = Count() - 1; i >= 0; --i) {
        if ((*idColumn_)[static_cast<size_t>(i)].get<int64_t>() == id) return i;
    }
    return -1;
}

// The caller must have checked the index, as operator[] on a const JSON array does no bounds test.
// Names and cells are stored as views and pointers into columns_, so no cell is copied. Object
// keys are unique, so the duplicate test of Add is not needed.
void ConfigTable::Fill(ConfigRow& row, size_t index) const {
    row.Clear();
    for (const auto& [name, column] : columns_.get_ref<const json::object_t&>()) {
        row.Cells.emplace_back(name, &column[index]);
    }
}

ConfigRow* ConfigTable::UseRowByIndex(int index) {
    if (index < 0 || index >= Count()) {
        engine::Debug::LogError("[ConfigTable] row index " + std::to_string(index) + " outside 0.." +
                                std::to_string(Count() - 1));
        return nullptr;
    }
    Fill(sharedRow_, static_cast<size_t>(index));
    return &sharedRow_;
}

ConfigRow* ConfigTable::UseRow(int id) {
    int index = IndexOf(id);
    return index < 0 ? nullptr : UseRowByIndex(index);
}

ConfigTable::RowMap ConfigTable::GetRowByIndex(int index) const {
    RowMap row;
    if (index < 0 || index >= Count()) {
        engine::Debug::LogError("[ConfigTable] row index " + std::to_string(index) + " outside 0.." +
                                std::to_string(Count() - 1));
        return row;
    }
    for (const auto& [name, column] : columns_.get_ref<const json::object_t&>()) {
        row.emplace(name, column[static_cast<size_t>(index)]);
    }
    return row;
}

std::optional<ConfigTable::RowMap> ConfigTable::GetRow(int id) const {
    int index = IndexOf(id);
    if (index < 0) return std::nullopt;
    return GetRowByIndex(index);
}

ConfigTable::RowRange ConfigTable::Iterate() { return RowRange(this); }

ConfigTable::RowRange::iterator ConfigTable::RowRange::begin() const { return iterator(table_, table_->Count()); }

// With no rows row_ stays null, which equals the end sentinel at once, so an empty table is never
// filled from index 0.
ConfigTable::RowRange::iterator::iterator(ConfigTable* table, int count) : table_(table), count_(count) {
    if (count_ > 0) {
        table_->Fill(table_->sharedRow_, 0);
        row_ = &table_->sharedRow_;
    }
}

// Both walks of a nested loop over one table refill the same shared row, so after the inner loop
// the outer row shows the inner one's last cells.
ConfigTable::RowRange::iterator& ConfigTable::RowRange::iterator::operator++() {
    ++index_;
    // The count was taken at the first step; a table changed since then ends the walk early.
    if (index_ < count_ && index_ < table_->Count()) {
        table_->Fill(table_->sharedRow_, static_cast<size_t>(index_));
    } else {
        row_ = nullptr;
    }
    return *this;
}

}  // namespace qv

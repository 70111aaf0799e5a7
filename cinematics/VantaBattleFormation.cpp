/*
 * Converts slot ids to grid cells and files each force's positions in a static map keyed by force,
 * then column, then row. SetFormationPos stores through GetCell, and the slot queries look up
 * through the same conversion, so they agree only while the column count stays what it was when
 * the positions were stored. SetFormationSize therefore has to come before the first
 * SetFormationPos.
 */
#include "cinematics/VantaBattleFormation.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace qv {

void VantaBattleFormation::SetFormationSize(int32_t rows, int32_t columns, float defaultDis) {
    if (rows < 1 || columns < 1 || rows > kMaxSide || columns > kMaxSide) {
        engine::Debug::LogError("[VantaBattleFormation.SetFormationSize]bad size " + std::to_string(rows) + " x " +
                                std::to_string(columns));
        return;
    }
    s_RowCount = rows;
    s_ColumnCount = columns;
    s_DefaultDis = defaultDis;
}

// The remainder is 0 for the last column, so 0 is turned into the column count. With 2 columns,
// slot 3 gives column 1, row 2 and slot 4 gives column 2, row 2.
FormationCell VantaBattleFormation::GetCell(int32_t slot) {
    if (slot < 1 || slot > kMaxSlot) return {};
    const int32_t column = slot % s_ColumnCount;
    FormationCell cell;
    cell.Column = column == 0 ? s_ColumnCount : column;
    // Slots up to kMaxSlot and sides up to kMaxSide are exact as floats, so the quotient cannot
    // round onto a neighbouring row.
    cell.Row = static_cast<int32_t>(std::ceil(static_cast<float>(slot) / static_cast<float>(s_ColumnCount)));
    return cell;
}

void VantaBattleFormation::SetFormationPos(int32_t force, int32_t slot, float x, float y, float z) {
    if (slot < 1 || slot > kMaxSlot) {
        engine::Debug::LogError("[VantaBattleFormation.SetFormationPos]bad slot " + std::to_string(slot));
        return;
    }
    const FormationCell cell = GetCell(slot);
    // The force and column entries are created on first use; a second call for the same slot
    // overwrites the first.
    s_FormationPositions[force][cell.Column][cell.Row] = glm::vec3(x, y, z);
}

// Averages the stored cells only, so unfilled slots do not pull the centre toward zero.
glm::vec3 VantaBattleFormation::GetFormationCenterPos(int32_t force) {
    auto it = s_FormationPositions.find(force);
    if (it == s_FormationPositions.end()) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const auto& [column, rows] : it->second) {
        for (const auto& [row, pos] : rows) {
            sum += pos;
            ++count;
        }
    }
    return count == 0 ? glm::vec3(0.0f) : sum / static_cast<float>(count);
}

glm::vec3 VantaBattleFormation::GetRowCenter(int32_t force, int32_t slot) {
    auto it = s_FormationPositions.find(force);
    if (it == s_FormationPositions.end() || slot < 1) return glm::vec3(0.0f);
    const int32_t row = GetCell(slot).Row;
    glm::vec3 sum(0.0f);
    for (const auto& [column, rows] : it->second) {
        if (auto cell = rows.find(row); cell != rows.end()) sum += cell->second;
    }
    // With 2 columns and a single stored position at x = 4 in the row, the result has x = 2.
    return sum / static_cast<float>(s_ColumnCount);
}

glm::vec3 VantaBattleFormation::GetColumnFrontPos(int32_t force, int32_t slot) {
    auto it = s_FormationPositions.find(force);
    if (it == s_FormationPositions.end() || slot < 1) return glm::vec3(0.0f);
    auto column = it->second.find(1);
    if (column == it->second.end()) return glm::vec3(0.0f);
    auto cell = column->second.find(GetCell(slot).Row);
    return cell == column->second.end() ? glm::vec3(0.0f) : cell->second;
}

const std::vector<int32_t>& VantaBattleFormation::GetSameRowIds(int32_t slot) {
    const int32_t row = GetCell(slot).Row;
    s_SameRowIds.resize(static_cast<size_t>(s_ColumnCount));
    // With 2 columns, slot 3 lies in row 2 and yields 3, 4.
    for (int32_t k = 1; k <= s_ColumnCount; ++k) s_SameRowIds[static_cast<size_t>(k - 1)] = GetSlot({k, row});
    return s_SameRowIds;
}

const std::vector<int32_t>& VantaBattleFormation::GetSameColIds(int32_t slot) {
    const int32_t column = GetCell(slot).Column;
    s_SameColIds.resize(static_cast<size_t>(s_RowCount));
    // In a 2 x 2 grid, slot 3 lies in column 1 and yields 1, 3.
    for (int32_t r = 1; r <= s_RowCount; ++r) s_SameColIds[static_cast<size_t>(r - 1)] = GetSlot({column, r});
    return s_SameColIds;
}

void VantaBattleFormation::Reset() {
    s_FormationPositions.clear();
    s_RowCount = 2;
    s_ColumnCount = 2;
    s_SameRowIds.clear();
    s_SameColIds.clear();
    s_PlayerForce = 0;
    s_DefaultDis = 0;
    s_SceneCenter = glm::vec3(0.0f);
}

}  // namespace qv

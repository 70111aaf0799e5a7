// The table of battle positions the battle scripts fill at the start of a battle: the grid
// size, each force's slot positions, the player's force, the scene centre and the default
// camera distance. Commands and cameras ask it for slot cells, centres and the slots sharing a
// row or column. Slots count from 1; a slot maps to column (slot mod c, or c) and row
// (slot / c rounded up). Lives for the process. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec3.hpp>

namespace qv {

struct FormationCell {
    int32_t Column = 0;
    int32_t Row = 0;
};

class VantaBattleFormation {
public:
    // Bounds on what the scripts may ask for: a side of the grid (its row and column lists are
    // that long) and a slot id (so a slot's row and the slot arithmetic stay well inside 32 bits).
    static constexpr int32_t kMaxSide = 256;
    static constexpr int32_t kMaxSlot = 1 << 20;

    // Sizes below 1 or above kMaxSide are refused (logged) and leave the grid as it was.
    static void SetFormationSize(int32_t rows, int32_t columns, float defaultDis);
    static void SetPlayerForce(int32_t force) { s_PlayerForce = force; }
    static void SetSceneCenter(float x, float y, float z) { s_SceneCenter = glm::vec3(x, y, z); }
    // Slots below 1 or above kMaxSlot are refused (logged).
    static void SetFormationPos(int32_t force, int32_t slot, float x, float y, float z);

    // {0, 0} for a slot below 1 or above kMaxSlot.
    static FormationCell GetCell(int32_t slot);
    static int32_t GetSlot(FormationCell cell) { return cell.Column + (cell.Row - 1) * s_ColumnCount; }

    static glm::vec3 GetFormationCenterPos(int32_t force);
    // Sum over the force's columns of the position in the slot's row, divided by ColumnCount;
    // a column without that row adds zero.
    static glm::vec3 GetRowCenter(int32_t force, int32_t slot);
    // Column 1 of the slot's row; zero when that cell is not stored.
    static glm::vec3 GetColumnFrontPos(int32_t force, int32_t slot);
    // Shared result lists, overwritten by the next call; copy to keep.
    static const std::vector<int32_t>& GetSameRowIds(int32_t slot);
    static const std::vector<int32_t>& GetSameColIds(int32_t slot);

    static int32_t RowCount() { return s_RowCount; }
    static int32_t ColumnCount() { return s_ColumnCount; }
    static int32_t PlayerForce() { return s_PlayerForce; }
    static float DefaultDis() { return s_DefaultDis; }
    static glm::vec3 SceneCenter() { return s_SceneCenter; }

    // Back to the defaults of a fresh process.
    static void Reset();

private:
    using Rows = std::map<int32_t, glm::vec3>;
    using Columns = std::map<int32_t, Rows>;
    static inline std::map<int32_t, Columns> s_FormationPositions;
    static inline int32_t s_RowCount = 2;
    static inline int32_t s_ColumnCount = 2;
    static inline std::vector<int32_t> s_SameRowIds;
    static inline std::vector<int32_t> s_SameColIds;
    static inline int32_t s_PlayerForce = 0;
    static inline float s_DefaultDis = 0;
    static inline glm::vec3 s_SceneCenter{0.0f};
};

}  // namespace qv

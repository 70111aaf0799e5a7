// The battle formation table on a 3-column, 2-row grid.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "cinematics/VantaBattleFormation.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::VantaBattleFormation;

// The table is static state shared by the whole process, so it is cleared on both sides of each
// test: before, against what others left behind, and after, to leave nothing for them.
class FormationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VantaBattleFormation::Reset();
        // Rows come first, then columns, then the default distance.
        VantaBattleFormation::SetFormationSize(2, 3, 4.0f);
    }
    void TearDown() override {
        VantaBattleFormation::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(FormationTest, SlotsMapToCellsAndBack) {
    struct Case {
        int slot, column, row;
    };
    // Slots are numbered from 1, row by row. With 3 columns, slot 5 has column (5 - 1) % 3 + 1 = 2
    // and row (5 - 1) / 3 + 1 = 2; GetSlot must undo this exactly.
    for (Case c : {Case{1, 1, 1}, Case{3, 3, 1}, Case{4, 1, 2}, Case{5, 2, 2}, Case{6, 3, 2}}) {
        const qv::FormationCell cell = VantaBattleFormation::GetCell(c.slot);
        EXPECT_EQ(cell.Column, c.column) << c.slot;
        EXPECT_EQ(cell.Row, c.row) << c.slot;
        EXPECT_EQ(VantaBattleFormation::GetSlot(cell), c.slot);
    }
    EXPECT_EQ(VantaBattleFormation::GetSameRowIds(5), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(VantaBattleFormation::GetSameColIds(5), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(VantaBattleFormation::GetSameRowIds(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(VantaBattleFormation::DefaultDis(), 4.0f);
}

TEST_F(FormationTest, CentresAndFrontOfAForce) {
    // Row 2 of force 1 holds columns 1 and 2 only; column 3's missing cell adds nothing but
    // still counts in the divisor.
    VantaBattleFormation::SetFormationPos(1, 1, 0, 0, 3);
    VantaBattleFormation::SetFormationPos(1, 4, 3, 0, 6);
    VantaBattleFormation::SetFormationPos(1, 5, 6, 0, 6);
    VantaBattleFormation::SetFormationPos(1, 5, 9, 0, 6);  // overwrites the cell
    // x is (3 + 9 + 0) / 3 = 4 and z is (6 + 6 + 0) / 3 = 4. The 9 shows that the second write to
    // slot 5 replaced the first.
    EXPECT_EQ(VantaBattleFormation::GetRowCenter(1, 6), glm::vec3(4, 0, 4));
    // The answer is the first cell of the slot's row: slot 6 gives the position of slot 4, and
    // slot 3 further down gives that of slot 1.
    EXPECT_EQ(VantaBattleFormation::GetColumnFrontPos(1, 6), glm::vec3(3, 0, 6));
    // Unlike the row centre, this divides by the filled cells only: x is (0 + 3 + 9) / 3 = 4 and z
    // is (3 + 6 + 6) / 3 = 5.
    EXPECT_EQ(VantaBattleFormation::GetFormationCenterPos(1), glm::vec3(4, 0, 5));
    // A force without cells gives zero instead of a division by zero.
    EXPECT_EQ(VantaBattleFormation::GetFormationCenterPos(2), glm::vec3(0));
    EXPECT_EQ(VantaBattleFormation::GetColumnFrontPos(1, 3), glm::vec3(0, 0, 3));
    EXPECT_EQ(VantaBattleFormation::GetColumnFrontPos(2, 3), glm::vec3(0));  // no such force
}

TEST_F(FormationTest, SizesAndSlotsOutsideTheirBoundsAreRefused) {
    const int32_t huge = std::numeric_limits<int32_t>::max();
    struct Size {
        int32_t rows, columns;
    };
    for (Size size :
         {Size{0, 3}, Size{2, 0}, Size{huge, 3}, Size{2, huge}, Size{VantaBattleFormation::kMaxSide + 1, 1}}) {
        // A refused size must leave the earlier 2 by 3 grid and its distance fully in place, so
        // each bad pair is checked against the old counts.
        VantaBattleFormation::SetFormationSize(size.rows, size.columns, 1.0f);
        EXPECT_EQ(VantaBattleFormation::ColumnCount(), 3) << size.rows << " x " << size.columns;
        EXPECT_EQ(VantaBattleFormation::RowCount(), 2) << size.rows << " x " << size.columns;
    }
    EXPECT_FLOAT_EQ(VantaBattleFormation::DefaultDis(), 4.0f);
    EXPECT_EQ(log.Count("[VantaBattleFormation.SetFormationSize]bad size"), 5u);
    EXPECT_EQ(VantaBattleFormation::GetSameColIds(1).size(), 2u);

    // The largest sides and slots still work out exactly.
    VantaBattleFormation::SetFormationSize(VantaBattleFormation::kMaxSide, 1, 4.0f);
    // With one column the row number equals the slot number, which takes the conversion to its
    // upper limit in both directions.
    const qv::FormationCell last = VantaBattleFormation::GetCell(VantaBattleFormation::kMaxSlot);
    EXPECT_EQ(last.Column, 1);
    EXPECT_EQ(last.Row, VantaBattleFormation::kMaxSlot);
    EXPECT_EQ(VantaBattleFormation::GetSlot(last), VantaBattleFormation::kMaxSlot);
    EXPECT_EQ(VantaBattleFormation::GetSameColIds(1).size(), static_cast<size_t>(VantaBattleFormation::kMaxSide));

    for (int32_t slot : {0, -1, VantaBattleFormation::kMaxSlot + 1, huge}) {
        VantaBattleFormation::SetFormationPos(1, slot, 1, 2, 3);
        // Column 0 and row 0 mean no cell, since valid ones start at 1.
        const qv::FormationCell cell = VantaBattleFormation::GetCell(slot);
        EXPECT_EQ(cell.Column, 0) << slot;
        EXPECT_EQ(cell.Row, 0) << slot;
        EXPECT_TRUE(log.Contains("[VantaBattleFormation.SetFormationPos]bad slot " + std::to_string(slot)));
    }
    // Had one of the refused writes been stored, the centre would be (1, 2, 3).
    EXPECT_EQ(VantaBattleFormation::GetFormationCenterPos(1), glm::vec3(0));
}

}  // namespace
}  // namespace qvtest

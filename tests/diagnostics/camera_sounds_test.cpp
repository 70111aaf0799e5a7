// The follow configurations' sounds reach the audio manager through the render slots the
// diagnostics set-up fills: one play per holder until it is stopped, nothing for an id the
// table lacks.
#include <gtest/gtest.h>

#include "diagnostics/DiagnosticsSetup.h"
#include "render/HeadLookCameraConfig.h"
#include "tests/diagnostics/AudioFixture.h"

namespace qvtest {
namespace {

using CameraSoundsTest = AudioFixture;

TEST_F(CameraSoundsTest, AHolderPlaysItsSoundOnceUntilItStopsIt) {
    qv::RegisterDiagnosticsWithFrame();
    auto* holder = engine::GameObject::Create("Fountain")->AddComponent<qv::HeadLookCameraConfigObj>();
    holder->transform()->SetPosition({3, 0, 4});
    holder->m_Config->m_AudioID = 204;  // loops until stopped
    holder->m_Config->m_MaxDis = 15;
    holder->PlaySound();
    ASSERT_NE(holder->PlayingSound(), 0);
    EXPECT_EQ(audio->PlayingCount(), 1u);
    holder->PlaySound();
    EXPECT_EQ(audio->PlayingCount(), 1u);
    holder->StopSound();
    EXPECT_EQ(holder->PlayingSound(), 0);
    EXPECT_EQ(audio->PlayingCount(), 0u);

    holder->m_Config->m_AudioID = 999;  // not in the table: nothing is held
    holder->PlaySound();
    EXPECT_EQ(holder->PlayingSound(), 0);
}

}  // namespace
}  // namespace qvtest

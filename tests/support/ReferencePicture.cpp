/*
 * Compares a picture, captured from the screen or read from a file, with a stored PNG by its worst
 * channel difference. Both public checks obtain a texture and hand it to one shared helper, which
 * either compares it or, in update mode, writes it as the reference.
 */
#include "tests/support/ReferencePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/io/Files.h"

namespace qvtest {

int LargestChannelDifference(const engine::Texture2D& a, const engine::Texture2D& b) {
    // Fails any tolerance up to 255, and keeps the loop's shared index inside both buffers.
    if (a.width() != b.width() || a.height() != b.height() || a.pixels().size() != b.pixels().size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i)
        worst = std::max(worst, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
    return worst;
}

namespace {

void ExpectMatchesReference(const std::shared_ptr<engine::Texture2D>& shot, const std::string& folder,
                            const std::string& name, int tolerance) {
    // Catches a failed capture as well as a picture file that did not decode, since both callers
    // pass their result on unchecked.
    ASSERT_NE(shot, nullptr);
    const std::string path = folder + "/" + name + ".png";
    // Only the variable's presence counts, so a value of 0 also turns updating on.
    if (std::getenv("QV_UPDATE_REFERENCES")) {
        ASSERT_TRUE(engine::Files::WriteFileAtomic(path, shot->EncodeToPNG()));
        // Returns here, so a fresh reference is not compared with itself.
        GTEST_SKIP() << "reference written: " << path;
    }
    auto bytes = engine::Files::ReadAllBytes(path);
    ASSERT_TRUE(bytes.has_value()) << path;
    auto reference = engine::Texture2D::Decode(name, *bytes);
    ASSERT_NE(reference, nullptr);
    EXPECT_LE(LargestChannelDifference(*shot, *reference), tolerance) << name;
}

}  // namespace

void ExpectScreenMatchesReference(const std::string& folder, const std::string& name, int tolerance) {
    ExpectMatchesReference(engine::ScreenCapture::CaptureScreenshotAsTexture(), folder, name, tolerance);
}

void ExpectPictureMatchesReference(const std::string& picture, const std::string& folder, const std::string& name,
                                   int tolerance) {
    auto bytes = engine::Files::ReadAllBytes(picture);
    ASSERT_TRUE(bytes.has_value()) << picture;
    ExpectMatchesReference(engine::Texture2D::Decode(picture, *bytes), folder, name, tolerance);
}

}  // namespace qvtest

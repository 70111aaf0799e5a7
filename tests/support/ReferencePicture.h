// What the screen shows against committed reference pictures: a small per-channel tolerance
// absorbs rounding differences between compilers. With QV_UPDATE_REFERENCES set the screen is
// written as the new reference instead and the test is skipped. Main thread only.
#pragma once

#include <string>

namespace engine {
class Texture2D;
}

namespace qvtest {

// The largest difference of one channel between two pictures of one size, or 256 when their
// sizes differ.
int LargestChannelDifference(const engine::Texture2D& a, const engine::Texture2D& b);

// Compares the screen with <folder>/<name>.png, at most `tolerance` levels apart in any channel.
void ExpectScreenMatchesReference(const std::string& folder, const std::string& name, int tolerance = 4);
// The same for a picture the client wrote (a PNG file).
void ExpectPictureMatchesReference(const std::string& picture, const std::string& folder, const std::string& name,
                                   int tolerance = 4);

}  // namespace qvtest

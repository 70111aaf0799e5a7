// The command line's taps: what --tap accepts.
#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessTaps.h"

namespace {

using qvdemo::HeadlessTaps;

// Without a suffix the frame reads as 0, and an explicit "@0" is refused, so a parsed 0 can only
// mean that no frame was given.
TEST(HeadlessTapsTest, ParsesAPathAndAnOptionalFrame) {
    struct Case {
        const char* text;
        bool ok;
        const char* path;
        int frame;
    } cases[] = {
        {"UI_My_Panel/Button_Go", true, "UI_My_Panel/Button_Go", 0},
        {"Button_Go@120", true, "Button_Go", 120},
        // The last '@' starts the frame, so a name may hold one.
        {"Mail@Home/Button@5", true, "Mail@Home/Button", 5},
        {"", false, "", 0},
        {"@5", false, "", 0},
        {"Button@", false, "", 0},
        {"Button@0", false, "", 0},
        {"Button@-3", false, "", 0},
        {"Button@12x", false, "", 0},
        {"Button@999999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        // A fresh tap for each case, so no value carries over from the previous one.
        HeadlessTaps::Tap tap;
        EXPECT_EQ(HeadlessTaps::Parse(c.text, tap), c.ok) << c.text;
        // For refused texts only the result counts; the empty path and 0 in those rows are never
        // compared.
        if (!c.ok) continue;
        EXPECT_EQ(tap.path, c.path) << c.text;
        EXPECT_EQ(tap.frame, c.frame) << c.text;
    }
}

}  // namespace

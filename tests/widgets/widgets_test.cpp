// The link event of the rich text the login screens use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "widgets/TextPic.h"

namespace qvtest {
namespace {

class WidgetsTest : public EngineTest {};

TEST_F(WidgetsTest, TextPicRaisesItsLinkEvent) {
    auto* text = engine::GameObject::Create("Text")->AddComponent<qv::TextPic>();
    std::vector<std::string> clicked;
    const int handle = text->onHrefClick.AddListener([&clicked](std::string target) { clicked.push_back(target); });
    text->onHrefClick.Invoke("http://a/");
    text->onHrefClick.RemoveListener(handle);
    text->onHrefClick.Invoke("http://b/");
    EXPECT_EQ(clicked, (std::vector<std::string>{"http://a/"}));
}

}  // namespace
}  // namespace qvtest

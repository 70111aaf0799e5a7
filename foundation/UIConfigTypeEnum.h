// The categories of the UI bundle configuration tables (icon, head and skill sprites, ...), by
// which images name their sprites. Shared by the languages' LanguageImage and the UI frame.
#pragma once

#include <cstdint>

namespace qv {

enum class UIConfigTypeEnum : int32_t { Head = 0, Icon = 1, Skill = 2, UIOther = 3, Review = 4, Num = 5 };

}  // namespace qv

// The two small components of the login panel's server choice: the group option toggle and the
// server item button. The login screen names each object with its group number or server id and
// reads back the class-wide values these set. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace qv {

class UILoginServerOption : public engine::Component {
public:
    std::string TypeName() const override { return "UILoginServerOption"; }
    // The group number of the last option switched on; 0 is the my-servers option.
    static int32_t serverOptionId;
    // Bound to the toggle's change: when the toggle is on, plays the click sound and takes the
    // object's name as the group number when it is a decimal integer.
    void OnServerOptionToggleClick();
};

class UIServerItem : public engine::Component {
public:
    std::string TypeName() const override { return "UIServerItem"; }
    // The server id of the last item pressed.
    static int32_t serverItemId;
    // Bound to the item's press: the object's name read as a decimal integer.
    void OnToggleServerItemClick();
};

}  // namespace qv

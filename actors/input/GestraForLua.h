// Named script taps on scene objects: each registration owns a tap recogniser of the gesture
// kit; a tap that is not over the interface becomes a ray from the chosen camera, and the
// function gets the object of the nearest collider hit. Class-wide state, emptied with the
// runtime. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/lua/LuaFunction.h"

namespace qv {

class GestraForLua {
public:
    // The object's camera (none when it has none); false for no object, changing nothing.
    static bool SetMainCamera(engine::GameObject* go);
    // False for a name already taken: the old registration stays and no recogniser is made.
    static bool AddClick(const std::string& name, engine::lua::LuaFunction fun);
    // An absent name changes nothing.
    static void RemoveClick(const std::string& name);

    static engine::Camera* MainCamera();
    static size_t ClickCount();

private:
    static void OnTap(engine::TapRecognizer& gesture, const engine::lua::LuaFunction& fun);
};

}  // namespace qv

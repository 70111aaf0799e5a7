// How colour and alpha tweens reach the colour an object shows: the UI layer registers, once for
// the process, accessors for its graphics (not reset with the runtime). Without them, or for an
// object they do not serve, colour tweens only record their value. Main thread only.
#pragma once

#include <functional>

#include "engine/graphics/Color.h"

namespace engine {

class GameObject;

class TweenColorBinding {
public:
    // Each returns false when the object shows no colour it can reach.
    using Getter = std::function<bool(GameObject*, Color&)>;
    using Setter = std::function<bool(GameObject*, const Color&)>;

    static void Install(Getter get, Setter set);
    static Getter getter();
    static Setter setter();
    static bool Get(GameObject* go, Color& out);
    static bool Set(GameObject* go, const Color& color);
};

}  // namespace engine

// Primitive objects: a new root object named after its shape ("Cube", "Sphere") with a mesh
// renderer and the matching collider of unit size (box 1 × 1 × 1, sphere of radius 0.5), in the
// active scene. Main thread only.
#pragma once

namespace engine {

class GameObject;

enum class PrimitiveType { Sphere = 0, Cube = 3 };

GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine

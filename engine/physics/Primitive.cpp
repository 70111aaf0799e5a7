/*
 * Creates the object, then its renderer, then the collider that fits the type; both choices test
 * only for Cube, so another value gives a sphere.
 */
#include "engine/physics/Primitive.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

GameObject* CreatePrimitive(PrimitiveType type) {
    GameObject* go = GameObject::Create(type == PrimitiveType::Cube ? "Cube" : "Sphere");
    go->AddComponent<MeshRenderer>();
    if (type == PrimitiveType::Cube)
        go->AddComponent<BoxCollider>();
    else
        go->AddComponent<SphereCollider>();
    return go;
}

}  // namespace engine

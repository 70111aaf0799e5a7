// Places a component on a named engine object (found by name, the given host, or a new
// object), optionally keeps the object across scene loads, and remembers the first object
// registered under each name. Engine-hosted singletons are created through it. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qv {

class MyComponentCtrl {
public:
    template <class T>
    static T* Attach(const std::string& name, bool findByName, engine::GameObject* host = nullptr,
                     bool parentSwitch = true, bool keepAcrossSceneLoads = false) {
        engine::GameObject* object = Place(name, findByName, host, parentSwitch);
        T* component = object->GetComponent<T>();
        if (!component) component = object->AddComponent<T>();
        Finish(name, object, keepAcrossSceneLoads);
        return component;
    }

    static void DestoryObj(const std::string& name);
    static void DestoryAllObj();
    // The registered object, or null (also when it was destroyed by other means).
    static engine::GameObject* Registered(const std::string& name);

private:
    static engine::GameObject* Place(const std::string& name, bool findByName, engine::GameObject* host,
                                     bool parentSwitch);
    static void Finish(const std::string& name, engine::GameObject* object, bool keep);
    static std::map<std::string, engine::Ref<engine::GameObject>>& ObjectRegistry();
};

}  // namespace qv

// ItemViewPool: the recycling lists' hold on one named pool of item views. It opens the pool
// (one use of it counted with the pool module; an already open pool gets all its views back),
// hands out views set up the way every list wants them (at the content's origin, scale 1, named
// after the template and the data index, with a pool control that gives the view back to this
// pool) and gives its use back when closed, so a pool shared by name lives until its last list
// goes. The pool is looked up by name on each use, so a pool cleared from outside reads as
// missing, never as a dangling pointer. Main thread only.
#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace qv {

class GameObjectPool;
class PoolCtrl;

class ItemViewPool {
public:
    // The text form of an object in the lists' messages: "name (Type)", or "null".
    static std::string Describe(const engine::Object* object);

    bool IsOpen() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }
    GameObjectPool* Pool() const;

    // Opens the pool `name` making views from `prefab` under `root` (`preload` made in advance),
    // or returns every view when already open. False (logged by the pool module) when it can't.
    bool Open(const std::string& name, engine::GameObject* prefab, engine::GameObject* root, int preload = 4);
    // A view for data index `index`, with its pool control in `ctrl`; null when the pool is gone.
    engine::GameObject* Take(int index, engine::Ref<PoolCtrl>& ctrl) const;
    // Gives the view of `ctrl` back and names it after the template again; clears `ctrl`.
    void Give(engine::Ref<PoolCtrl>& ctrl) const;
    void GiveAll() const;
    // Gives this holder's use of the pool back.
    void Close();

private:
    std::string name_;
    std::string templateName_;
};

}  // namespace qv

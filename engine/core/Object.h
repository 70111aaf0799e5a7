// Base of every engine object (game objects, components, assets): an instance id, a name and
// a handle that weak references read through, so a destroyed object reads as null everywhere.
// Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object;
class GameObject;
class Transform;

// The control block shared by an object and its weak references.
struct ObjectHandle {
    Object* object = nullptr;
};

// The engine's hide flags, combined as bits: 61 hides the object and keeps it out of saves.
struct HideFlags {
    enum : int {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        DontSaveInEditor = 4,
        NotEditable = 8,
        DontSaveInBuild = 16,
        DontUnloadUnusedAsset = 32,
        DontSave = 52,
        HideAndDontSave = 61,
    };
};

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    int hideFlags = HideFlags::None;
    // True once Destroy was called (the object lives until the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

    // Destroys at the end of the current frame, or after `delay` scaled seconds.
    static void Destroy(Object* obj, float delay = 0);
    // Destroys now. Safe on null and on objects already destroyed.
    static void DestroyImmediate(Object* obj);
    // Moves a game object's root (or a component's object root) to the kept-across-loads scene.
    static void DontDestroyOnLoad(Object* obj);
    // Copies an object tree with its components; references inside the tree point into the copy.
    static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);

    // The live object with the id, or null.
    static Object* FindByInstanceId(int id);

    // Runs the destructions whose time has come; called by the runtime at the end of a frame.
    static void ProcessPendingDestroys();
    // Drops pending destructions without running them (runtime reset).
    static void ClearPendingDestroys();

protected:
    // Performs the destruction for this kind of object; called once.
    virtual void DestroySelf() { delete this; }
    // Makes every weak reference read null, even while the memory lives on (assets unloaded
    // from a bundle while still held).
    void Invalidate();

private:
    friend class GameObject;
    int instanceId_;
    std::string name_;
    std::shared_ptr<ObjectHandle> handle_;
    bool destroyPending_ = false;
};

}  // namespace engine

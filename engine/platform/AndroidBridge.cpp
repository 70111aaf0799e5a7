/*
 * Passes calls to the installed Device and turns each failure into an empty or false result with a
 * logged error. The lookups and calls first go through Need or NeedHandle, which check that a
 * device, and where needed a handle, is there; object calls share DoCall on top of that. Ids that
 * come back are wrapped in a Handle, whose release goes back to the device. All of it depends on
 * the one device pointer behind Current, so Install has to run first.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/core/Debug.h"
#include "engine/core/RuntimeHooks.h"

namespace engine::android {
namespace {

// The slot is allocated on first use and not freed, so handles destroyed late in program exit can
// still read it. The reset handler is registered in that same first call, hence just once.
Device*& Current() {
    static Device** device = [] {
        auto** d = new Device*(nullptr);
        RuntimeHooks::AddResetHandler([d] { *d = nullptr; });
        return d;
    }();
    return *device;
}

// The device, or null after logging the one error of a call without one.
Device* Need(const std::string& what) {
    Device* d = Current();
    if (!d) Debug::LogError("[AndroidBridge] no device installed: " + what);
    return d;
}

// Checks the handle before the device, so a call that lacks both logs one error, not two. A
// non-null result also means h.id() holds a value, which callers rely on when they dereference it.
Device* NeedHandle(const Handle& h, const std::string& what) {
    if (!h) {
        Debug::LogError("[AndroidBridge] " + what + " on an empty handle");
        return nullptr;
    }
    return Need(what);
}

// Logs a failed call here, so callers report only a missing result. The whole answer is returned
// even on failure, because it may carry an object id that the caller has to release.
CallResult DoCall(const Handle& object, const std::string& method, const Args& args) {
    Device* d = NeedHandle(object, "call " + method);
    if (!d) return {};
    CallResult r = d->Call(*object.id(), method, args);
    if (!r.ok) Debug::LogError("[AndroidBridge] call " + method + " failed");
    return r;
}

}  // namespace

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        // The handle's own id is released first, as overwriting it would lose it. The self check
        // above keeps a self-move from releasing the id it should keep.
        Release();
        id_ = other.id_;
        // Moving from an optional does not empty it, so the source is reset by hand; otherwise
        // both handles would release the same id.
        other.id_.reset();
    }
    return *this;
}

void Handle::Release() {
    if (!id_) return;
    if (Device* d = Current()) d->Release(*id_);
    // Once emptied, a second Release or the destructor does nothing.
    id_.reset();
}

void Bridge::Install(Device* device) { Current() = device; }
Device* Bridge::Installed() { return Current(); }

Handle Bridge::FindClass(const std::string& name) {
    Device* d = Need("class " + name);
    if (!d) return {};
    auto id = d->FindClass(name);
    if (!id) {
        Debug::LogError("[AndroidBridge] no class " + name);
        return {};
    }
    return Handle(*id);
}

std::optional<int32_t> Bridge::GetStaticInt(const Handle& cls, const std::string& field) {
    Device* d = NeedHandle(cls, "static field " + field);
    if (!d) return std::nullopt;
    auto v = d->GetStaticInt(*cls.id(), field);
    if (!v) Debug::LogError("[AndroidBridge] no static int field " + field);
    return v;
}

Handle Bridge::GetStaticObject(const Handle& cls, const std::string& field) {
    Device* d = NeedHandle(cls, "static field " + field);
    if (!d) return {};
    auto v = d->GetStaticObject(*cls.id(), field);
    if (!v) {
        Debug::LogError("[AndroidBridge] no static object field " + field);
        return {};
    }
    return Handle(*v);
}

bool Bridge::Call(const Handle& object, const std::string& method, const Args& args) {
    CallResult r = DoCall(object, method, args);
    // The temporary handle releases an unwanted object as soon as this statement ends.
    if (r.object) Handle discard(*r.object);
    return r.ok;
}

std::optional<std::string> Bridge::CallText(const Handle& object, const std::string& method, const Args& args) {
    CallResult r = DoCall(object, method, args);
    if (r.object) Handle discard(*r.object);
    // Only a call that succeeded without text is logged here; a failed one was already logged by
    // DoCall.
    if (r.ok && !r.text) Debug::LogError("[AndroidBridge] call " + method + " answered no text");
    return r.ok ? r.text : std::nullopt;
}

std::optional<int32_t> Bridge::CallInt(const Handle& object, const std::string& method, const Args& args) {
    CallResult r = DoCall(object, method, args);
    if (r.object) Handle discard(*r.object);
    if (r.ok && !r.integer) Debug::LogError("[AndroidBridge] call " + method + " answered no int");
    return r.ok ? r.integer : std::nullopt;
}

Handle Bridge::CallObject(const Handle& object, const std::string& method, const Args& args) {
    CallResult r = DoCall(object, method, args);
    if (!r.ok) {
        // A failed call can still hand over an object, which is released rather than returned.
        if (r.object) Handle discard(*r.object);
        return {};
    }
    if (!r.object) {
        Debug::LogError("[AndroidBridge] call " + method + " answered no object");
        return {};
    }
    return Handle(*r.object);
}

std::optional<int32_t> Bridge::GetInt(const Handle& object, const std::string& field) {
    Device* d = NeedHandle(object, "field " + field);
    if (!d) return std::nullopt;
    auto v = d->GetInt(*object.id(), field);
    if (!v) Debug::LogError("[AndroidBridge] no int field " + field);
    return v;
}

// False means either not granted or no device; only the second logs an error.
bool Bridge::HasUserAuthorizedPermission(const std::string& permission) {
    Device* d = Need("permission " + permission);
    return d && d->HasUserAuthorizedPermission(permission);
}

void Bridge::RequestUserPermission(const std::string& permission) {
    if (Device* d = Need("permission request " + permission)) d->RequestUserPermission(permission);
}

bool Bridge::InternetReachable() {
    Device* d = Need("internet reachability");
    return d && d->InternetReachable();
}

}  // namespace engine::android

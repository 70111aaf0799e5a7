// The bridge to the phone platform's classes and objects: classes by name with static int and
// object fields, objects with named calls (text, bool, int and 64-bit int arguments; text, int
// or object results) and int fields, runtime permissions and internet reachability. Class and
// object handles release themselves when they go out of scope. Failures are results (none,
// false, an empty handle), never exceptions. The device side is an installed `Device`; with
// none installed every call fails with one logged error. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::android {

using Arg = std::variant<std::string, bool, int32_t, int64_t>;
using Args = std::vector<Arg>;
using HandleId = int64_t;

// What a call on the device answered; `ok` false is a failure of the call.
struct CallResult {
    bool ok = false;
    std::optional<std::string> text;
    std::optional<int32_t> integer;
    std::optional<HandleId> object;
};

// The device side of the bridge. Every handle it gives out is released exactly once by the
// bridge.
class Device {
public:
    virtual ~Device() = default;
    virtual std::optional<HandleId> FindClass(const std::string& name) = 0;
    virtual std::optional<int32_t> GetStaticInt(HandleId cls, const std::string& field) = 0;
    virtual std::optional<HandleId> GetStaticObject(HandleId cls, const std::string& field) = 0;
    virtual CallResult Call(HandleId object, const std::string& method, const Args& args) = 0;
    virtual std::optional<int32_t> GetInt(HandleId object, const std::string& field) = 0;
    virtual void Release(HandleId handle) = 0;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
    virtual void RequestUserPermission(const std::string& permission) = 0;
    virtual bool InternetReachable() = 0;
};

// A class or object of the device; empty after a failure. Move-only.
class Handle {
public:
    Handle() = default;
    explicit Handle(HandleId id) : id_(id) {}
    Handle(Handle&& other) noexcept : id_(other.id_) { other.id_.reset(); }
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Release(); }

    explicit operator bool() const { return id_.has_value(); }
    std::optional<HandleId> id() const { return id_; }
    void Release();

private:
    std::optional<HandleId> id_;
};

class Bridge {
public:
    // The device (not owned); null removes it. The runtime reset removes it too.
    static void Install(Device* device);
    static Device* Installed();

    static Handle FindClass(const std::string& name);
    static std::optional<int32_t> GetStaticInt(const Handle& cls, const std::string& field);
    static Handle GetStaticObject(const Handle& cls, const std::string& field);
    // A call without a result.
    static bool Call(const Handle& object, const std::string& method, const Args& args = {});
    static std::optional<std::string> CallText(const Handle& object, const std::string& method, const Args& args = {});
    static std::optional<int32_t> CallInt(const Handle& object, const std::string& method, const Args& args = {});
    static Handle CallObject(const Handle& object, const std::string& method, const Args& args = {});
    static std::optional<int32_t> GetInt(const Handle& object, const std::string& field);

    static bool HasUserAuthorizedPermission(const std::string& permission);
    // Shows the system dialog; answers at once.
    static void RequestUserPermission(const std::string& permission);
    static bool InternetReachable();
};

}  // namespace engine::android

// The value types scripts compute with: Vector2, Vector3, Color and Quaternion, copied into their userdata,
// with fields, constructors and the arithmetic operators.
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Color.h"
#include "engine/lua/LuaClass.h"

namespace qv {
namespace {

// Formats up to four floats into a string for the __tostring handlers. The unused c and d default
// to 0, and printf functions ignore surplus arguments, so a two-number format such as Vector2's
// works. A format must not ask for more than four numbers.
std::string Text(const char* fmt, float a, float b, float c = 0, float d = 0) {
    char buf[96];
    // Writes at most 95 characters plus the terminator, so a longer text is cut, not written past
    // the buffer.
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

}  // namespace

// The operator lambdas take their operands by const reference and return a new value, so a
// script's a + b leaves both a and b as they were.
void BindValueTypes(lua_State* L) {
    using engine::lua::Class;
    using V2 = glm::vec2;
    using V3 = glm::vec3;
    // Lua looks for __mul on either operand, so the product is registered for both orders:
    // Vector2(1, 2) * 3 and 3 * Vector2(1, 2) both give (3, 6). Equality is exact while the text
    // is rounded: x values of 1.001 and 1.002 print alike but compare unequal.
    Class<V2>(L, "Vector2")
        .Constructor<float, float>()
        .Args({"x", "y"})
        .Constructor<>()
        .Field("x", &V2::x)
        .Field("y", &V2::y)
        .Property("magnitude", [](const V2& v) { return glm::length(v); })
        .Meta("__add", [](const V2& a, const V2& b) { return V2(a + b); })
        .Meta("__sub", [](const V2& a, const V2& b) { return V2(a - b); })
        .Meta("__mul", [](const V2& a, float s) { return V2(a * s); })
        .Meta("__mul", [](float s, const V2& a) { return V2(a * s); })
        .Meta("__eq", [](const V2& a, const V2& b) { return a == b; })
        .Meta("__tostring", [](const V2& v) { return Text("(%.2f, %.2f)", v.x, v.y); });

    // The length test in normalized keeps a zero vector from being divided by its length of 0; it
    // comes back as zero. Lerp from (0, 0, 0) to (10, 0, 0) at t 0.25 gives (2.5, 0, 0), and t 1.5
    // is clamped and gives the end point. The __unm handler has a second, unnamed parameter
    // because Lua passes the operand twice to unary metamethods. The getters for zero, one and up
    // build a new vector on each read.
    Class<V3>(L, "Vector3")
        .Constructor<float, float, float>()
        .Args({"x", "y", "z"})
        .Constructor<>()
        .Field("x", &V3::x)
        .Field("y", &V3::y)
        .Field("z", &V3::z)
        .Property("magnitude", [](const V3& v) { return glm::length(v); })
        .Property("normalized", [](const V3& v) { return glm::length(v) > 0 ? V3(glm::normalize(v)) : V3(0); })
        .Static("Dot", [](const V3& a, const V3& b) { return glm::dot(a, b); })
        .Static("Cross", [](const V3& a, const V3& b) { return V3(glm::cross(a, b)); })
        .Static("Distance", [](const V3& a, const V3& b) { return glm::distance(a, b); })
        .Static("Lerp", [](const V3& a, const V3& b, float t) { return V3(a + (b - a) * glm::clamp(t, 0.0f, 1.0f)); })
        .Args({"a", "b", "t"}, "t from 0 (a) to 1 (b), clamped")
        .StaticProperty("zero", [] { return V3(0); })
        .StaticProperty("one", [] { return V3(1); })
        .StaticProperty("up", [] { return V3(0, 1, 0); })
        .Meta("__add", [](const V3& a, const V3& b) { return V3(a + b); })
        .Meta("__sub", [](const V3& a, const V3& b) { return V3(a - b); })
        .Meta("__mul", [](const V3& a, float s) { return V3(a * s); })
        .Meta("__mul", [](float s, const V3& a) { return V3(a * s); })
        .Meta("__div", [](const V3& a, float s) { return V3(a / s); })
        .Meta("__unm", [](const V3& a, const V3&) { return V3(-a); })
        .Meta("__eq", [](const V3& a, const V3& b) { return a == b; })
        .Meta("__tostring", [](const V3& v) { return Text("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); });

    using C = engine::Color;
    // The three-number New fills in an alpha of 1, so New(1, 0, 0) prints as RGBA(1.000, 0.000,
    // 0.000, 1.000). Scaling is registered only with the colour on the left, unlike the vectors.
    Class<C>(L, "Color")
        .Constructor<float, float, float, float>()
        .Args({"r", "g", "b", "a"}, "each from 0 to 1")
        .Static("New", [](float r, float g, float b) { return C(r, g, b, 1.0f); })
        .Args({"r", "g", "b"}, "opaque")
        .Field("r", &C::r)
        .Field("g", &C::g)
        .Field("b", &C::b)
        .Field("a", &C::a)
        .StaticProperty("white", [] { return engine::Colors::white; })
        .StaticProperty("black", [] { return engine::Colors::black; })
        .StaticProperty("red", [] { return engine::Colors::red; })
        .Meta("__mul", [](const C& a, float s) { return C(a * s); })
        .Meta("__eq", [](const C& a, const C& b) { return a == b; })
        .Meta("__tostring", [](const C& c) { return Text("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); });

    // Rotations as the camera properties pass them; Euler angles in the engine's convention.
    using Q = glm::quat;
    // Scripts give x, y, z, w, but the glm constructor takes w first, so New reorders them: New(0,
    // 0, 0, 1) becomes Q(1, 0, 0, 0), the identity. In a product of two rotations the right one
    // acts first; a vector on the right is rotated instead. Equality compares components, so q and
    // its negation, which are the same rotation, are unequal.
    Class<Q>(L, "Quaternion")
        .Static("New", [](float x, float y, float z, float w) { return Q(w, x, y, z); })
        .Args({"x", "y", "z", "w"})
        .Field("x", &Q::x)
        .Field("y", &Q::y)
        .Field("z", &Q::z)
        .Field("w", &Q::w)
        .Property("eulerAngles", [](const Q& q) { return engine::Transform::ToEuler(q); })
        .Static("Euler",
                [](float x, float y, float z) {
                    return engine::Transform::FromEuler({x, y, z});
                })
        .Args({"x", "y", "z"}, "angles in degrees")
        .Static("LookRotation", [](const V3& forward) { return engine::Mathf::LookRotation(forward); })
        .Args({"forward"})
        .StaticProperty("identity", [] { return Q(1, 0, 0, 0); })
        .Meta("__mul", [](const Q& a, const Q& b) { return Q(a * b); })
        .Meta("__mul", [](const Q& a, const V3& v) { return V3(a * v); })
        .Meta("__eq", [](const Q& a, const Q& b) { return a == b; })
        .Meta("__tostring", [](const Q& q) { return Text("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); });
}

}  // namespace qv

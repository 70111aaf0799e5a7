/*
 * Collects immediate-mode calls into per-session state and turns each Begin and End pair into one
 * RenderLog record. Material, pass and the ortho flag persist between pairs, so they must be set
 * before End, which reads them.
 */
#include "engine/graphics/GL.h"

#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/RenderLog.h"

namespace engine {
namespace {

struct State {
    std::vector<bool> orthoStack;
    bool ortho = false;
    bool drawing = false;
    std::string material;
    int pass = -1;
    std::vector<glm::vec3> vertices;
    void reset() { *this = State(); }
};

State& S() { return SessionSlot<State>(); }

}  // namespace

// Only the ortho flag is saved; material and pass are not restored by PopMatrix.
void GL::PushMatrix() { S().orthoStack.push_back(S().ortho); }

void GL::PopMatrix() {
    auto& s = S();
    if (s.orthoStack.empty()) {
        Debug::LogError("[GL] PopMatrix without PushMatrix");
        return;
    }
    s.ortho = s.orthoStack.back();
    s.orthoStack.pop_back();
}

void GL::LoadOrtho() { S().ortho = true; }

void GL::Begin(int /*mode*/) {
    S().drawing = true;
    S().vertices.clear();
}

void GL::TexCoord2(float, float) {}
void GL::Color(const glm::vec4&) {}

void GL::Vertex3(float x, float y, float z) {
    // Vertices given outside Begin and End are dropped.
    if (S().drawing) S().vertices.emplace_back(x, y, z);
}

void GL::End() {
    auto& s = S();
    if (!s.drawing) return;
    s.drawing = false;
    RenderRecord r;
    r.kind = RenderRecord::Kind::Quads;
    r.target = "active";
    r.material = s.material;
    r.pass = s.pass;
    r.vertices = std::move(s.vertices);
    r.ortho = s.ortho;
    // A moved-from vector has an unspecified content, so it is cleared explicitly.
    s.vertices.clear();
    RenderLog::Add(std::move(r));
}

void GL::SetPass(const Material& material, int pass) {
    S().material = material.name();
    S().pass = pass;
}

// A material's pass is GL state: defined here so that the assets below need not know GL.
bool Material::SetPass(int pass) const {
    // With 2 passes only 0 and 1 are accepted; otherwise the previously set material and pass stay
    // in force.
    if (pass < 0 || pass >= passCount()) return false;
    GL::SetPass(*this, pass);
    return true;
}

}  // namespace engine

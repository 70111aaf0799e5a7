// RenderLog: what the headless device was asked to draw, in order: camera renders (target,
// culling mask, clear flags, replacement shader), blits (source, destination, material and a
// copy of its floats, pass) and immediate-mode quads. Tests and tools read it; the most recent
// entries are kept. Main thread only.
#pragma once

#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine {

enum class CameraClearFlags;

struct RenderRecord {
    enum class Kind { Camera, Blit, Quads };
    Kind kind = Kind::Camera;
    int frame = 0;
    // Camera: the camera's object; Blit: the source texture ("none" without one).
    std::string source;
    // A texture's name, or "screen".
    std::string target;
    int cullingMask = 0;
    int clearFlags = 0;
    std::string replacementShader;
    std::string replacementTag;
    std::string material;
    int pass = -1;
    std::map<std::string, float> floats;
    // Quads: the vertices in submission order and whether the ortho projection was loaded.
    std::vector<glm::vec3> vertices;
    bool ortho = false;
};

class RenderLog {
public:
    static constexpr size_t kCapacity = 4096;

    static void Add(RenderRecord record);
    static const std::deque<RenderRecord>& entries();
    // The entries of one kind, oldest first.
    static std::vector<RenderRecord> Of(RenderRecord::Kind kind);
    static void Clear();
};

}  // namespace engine

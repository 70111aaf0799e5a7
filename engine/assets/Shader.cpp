/*
 * Keeps the known shaders in a map by name; Add() and Find() reach the same map through
 * SessionSlot<Known>().
 */
#include "engine/assets/Shader.h"

#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

struct Known {
    std::map<std::string, std::shared_ptr<Shader>> shaders;
    void reset() { shaders.clear(); }
};

}  // namespace

int Shader::globalMaximumLOD = Shader::kDefaultGlobalMaximumLOD;

std::string Shader::GetTag(const std::string& tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? std::string() : it->second;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& known = SessionSlot<Known>().shaders;
    // find() keeps a failed lookup from leaving a null entry behind.
    auto it = known.find(name);
    return it == known.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Add(std::shared_ptr<Shader> shader) {
    // Null is not stored, only returned as it came.
    if (shader) SessionSlot<Known>().shaders[shader->name()] = shader;
    return shader;
}

}  // namespace engine

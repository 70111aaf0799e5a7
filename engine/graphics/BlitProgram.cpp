/*
 * Maps shader names to programs; registering an empty program removes the entry, and looking up an
 * unknown name gives null.
 */
#include "engine/graphics/BlitProgram.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, BlitPrograms::Program>& Programs() {
    // Created on first use and never freed, so static start-up and shutdown code can use it.
    static auto* programs = new std::map<std::string, BlitPrograms::Program>();
    return *programs;
}
}  // namespace

void BlitPrograms::Register(const std::string& shaderName, Program program) {
    if (program)
        Programs()[shaderName] = std::move(program);
    else
        Programs().erase(shaderName);
}

const BlitPrograms::Program* BlitPrograms::Find(const std::string& shaderName) {
    auto it = Programs().find(shaderName);
    return it == Programs().end() ? nullptr : &it->second;
}

}  // namespace engine

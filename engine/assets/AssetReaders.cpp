/*
 * Keeps one map from type name to reader; registering a type again replaces its reader.
 */
#include "engine/assets/AssetReaders.h"

#include <map>

namespace engine {
namespace {

// Built on first use and never destroyed, so static initialisation order does not matter.
std::map<std::string, AssetReaders::Reader, std::less<>>& Table() {
    static auto* table = new std::map<std::string, AssetReaders::Reader, std::less<>>();
    return *table;
}

}  // namespace

void AssetReaders::Register(const std::string& type, Reader reader) { Table()[type] = std::move(reader); }

const AssetReaders::Reader* AssetReaders::Find(const std::string& type) {
    auto it = Table().find(type);
    return it == Table().end() ? nullptr : &it->second;
}

}  // namespace engine

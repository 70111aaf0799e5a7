// SortingLayer: the named draw-order layers of canvases and renderers. "Default" (id 0) always
// exists; a session adds the package's layers by name, each after the last. Names that are not
// known read as the default layer. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SortingLayer {
public:
    // The id of the layer with the name, adding it when new; an empty name is the default.
    static int Add(const std::string& name);
    static int NameToID(const std::string& name);
    static std::string IDToName(int id);
    // The draw position of the layer: lower draws first.
    static int GetLayerValueFromID(int id);
    static std::vector<std::string> layers();
};

}  // namespace engine

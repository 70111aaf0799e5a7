// Serialisable records of function windows for the scripts and tools; the client itself neither
// reads nor writes them. Plain data.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv {

struct JsonWindowConfigNodeM {
    std::string Name;
    std::string Title;
    int32_t Index = 0;
    std::string ScriptString;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(JsonWindowConfigNodeM, Name, Title, Index, ScriptString)
};

struct JsonWindowConfigNodeMList {
    std::vector<JsonWindowConfigNodeM> functionNodeList;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(JsonWindowConfigNodeMList, functionNodeList)
};

}  // namespace qv

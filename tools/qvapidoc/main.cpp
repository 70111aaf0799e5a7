// qvapidoc: writes the scripts' API listing (docs/script-api.md) from the binding registrations
// themselves: it binds every registered unit into a fresh script state with the API catalogue
// recording, and prints the catalogue as Markdown.
//
//   qvapidoc            the listing on standard output
//   qvapidoc --check F  exit 1 (and say so) when the file F differs from the listing
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaApiCatalog.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Runtime.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--help" || (!mode.empty() && (mode != "--check" || argc != 3))) {
        std::cout << "usage: qvapidoc [--check FILE]\n"
                     "  prints the scripts' API listing generated from the binding registrations;\n"
                     "  with --check, exits 1 when FILE differs from it\n";
        return mode == "--help" ? 0 : 2;
    }
    engine::Runtime::Initialize(engine::RuntimeOptions{false});
    engine::Debug::SetConsoleEnabled(false);
    qv::RegisterBindings();
    std::string listing;
    {
        engine::lua::ApiCatalog::SetRecording(true);
        engine::lua::LuaState state;
        engine::lua::LuaBinder::BindAll(state.L());
        engine::lua::ApiCatalog::SetRecording(false);
        listing = engine::lua::ApiCatalog::Markdown();
    }
    const std::vector<std::string> problems = engine::lua::ApiCatalog::Problems();
    engine::Runtime::Shutdown();
    // Names that do not fit their forms would be shown against the wrong parameters.
    if (!problems.empty()) {
        for (const std::string& p : problems) std::cerr << "qvapidoc: " << p << "\n";
        return 1;
    }
    if (mode.empty()) {
        std::cout << listing;
        return 0;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    if (kept.str() == listing) return 0;
    std::cerr << "qvapidoc: " << argv[2] << " differs from the binding registrations; write it again with: qvapidoc > "
              << argv[2] << "\n";
    return 1;
}

// qvbundle: packs a content folder into bundles.
//
//   qvbundle --content DIR --out DIR [--platform Linux] [--xor KEY] [--overlay DIR]
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/qvbundle/Packer.h"

int main(int argc, char** argv) {
    qvbundle::PackOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "qvbundle: " << arg << " needs a value\n";
            return 2;
        }
        std::string value = argv[++i];
        if (arg == "--content")
            options.contentDir = value;
        else if (arg == "--out")
            options.outDir = value;
        else if (arg == "--platform")
            options.platform = value;
        else if (arg == "--overlay")
            options.overlayDir = value;
        else if (arg == "--xor")
            options.xorKey = std::atoi(value.c_str());
        else {
            std::cerr << "qvbundle: unknown argument " << arg << "\n";
            return 2;
        }
    }
    if (options.contentDir.empty() || options.outDir.empty()) {
        std::cerr << "usage: qvbundle --content DIR --out DIR [--platform Linux] [--xor KEY] [--overlay DIR]\n";
        return 2;
    }
    return qvbundle::Pack(options) ? 0 : 1;
}

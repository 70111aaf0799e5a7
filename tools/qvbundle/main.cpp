// qvbundle: packs a content folder into bundles.
//
//   qvbundle --content DIR --out DIR [--platform Linux] [--xor KEY] [--overlay DIR] [--compare DIR] [--help]
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/qvbundle/Packer.h"

namespace {

constexpr const char* kUsage =
    "usage: qvbundle --content DIR --out DIR [--platform Linux] [--xor KEY] [--overlay DIR] [--compare DIR] [--help]\n"
    "  --content DIR   the content folder to pack (see content/README.md for its layout)\n"
    "  --out DIR       where the bundles go: DIR/<platform>/, with the manifest and the file list\n"
    "  --platform NAME the platform folder and manifest name (default Linux)\n"
    "  --xor KEY       mask every bundle file with the key's low byte (non-zero; as the client's configuration says)\n"
    "  --overlay DIR   a folder laid out like the content whose files replace or add to its files\n"
    "  --compare DIR   another packed tree (its --out): warn about each of its scripts that this\n"
    "                  pack changes or lacks (the package, when this pack is the file server's patch)\n"
    "  --help          print this and exit\n";

}  // namespace

// Options come as name and value pairs, and the last use of a repeated option wins. The exit
// status is 0 after a successful pack or --help, 1 when Pack fails and 2 for an unusable command
// line, in which case Pack is not called.
int main(int argc, char** argv) {
    qvbundle::PackOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Tested before the name is looked at, so the argv[++i] below stays inside the array.
        // --help takes no value and so has to be handled above this.
        if (i + 1 >= argc) {
            std::cerr << "qvbundle: " << arg << " needs a value\n";
            return 2;
        }
        // Stepping i here consumes the value, so it is not read as an option itself: "--out
        // --help" names a folder called "--help".
        std::string value = argv[++i];
        if (arg == "--content")
            options.contentDir = value;
        else if (arg == "--out")
            options.outDir = value;
        else if (arg == "--platform")
            options.platform = value;
        else if (arg == "--overlay")
            options.overlayDir = value;
        else if (arg == "--compare")
            options.compareDir = value;
        else if (arg == "--xor")
            options.xorKey = std::atoi(value.c_str());
        else {
            std::cerr << "qvbundle: unknown argument " << arg << "\n";
            return 2;
        }
    }
    if (options.contentDir.empty() || options.outDir.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Pack has already printed the reason for a failure, so only the exit status is left to set.
    return qvbundle::Pack(options) ? 0 : 1;
}

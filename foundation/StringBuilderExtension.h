// Gives a text buffer's storage back: empties it and releases what it had reserved. Works on the
// caller's buffer only; any thread.
#pragma once

#include <string>

namespace qv {

class StringBuilderExtension {
public:
    static void Clear(std::string& builder) { std::string().swap(builder); }
};

}  // namespace qv

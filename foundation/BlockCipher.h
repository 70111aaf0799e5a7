// One pass of a block-cipher mode with PKCS #7 padding over a byte string, shared by the
// DES-family text ciphers. For their source files only: it brings in Crypto++. Stateless: any
// thread may call it.
#pragma once

#include <cryptopp/cryptlib.h>
#include <cryptopp/filters.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"

namespace qv {

class BlockCipher {
public:
    // Builds Mode from the whole key and the first block of iv and runs it over input.
    // REQUIRES: iv holds at least one block of the mode's cipher.
    // Empty optional, logged as "<tag> <what> failed: <reason>", when Crypto++ refuses: a key
    // the cipher does not take, or deciphered text whose padding does not check out.
    template <class Mode>
    static std::optional<std::string> Run(std::string_view key, std::string_view iv, std::string_view input,
                                          const char* tag, const char* what) {
        try {
            Mode mode(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size(),
                      reinterpret_cast<const CryptoPP::byte*>(iv.data()));
            std::string out;
            CryptoPP::StringSource(
                reinterpret_cast<const CryptoPP::byte*>(input.data()), input.size(), true,
                new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(out),
                                                         CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
            return out;
        } catch (const CryptoPP::Exception& e) {
            engine::Debug::LogError(std::string(tag) + " " + what + " failed: " + e.GetWhat());
            return std::nullopt;
        }
    }
};

}  // namespace qv

#pragma once
// SHA-256 through OpenSSL's libcrypto, which uses the processor's SHA instructions where it has
// them.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tolvane {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t bytes);
    // The digest in lower-case hexadecimal; the hash then starts again from nothing.
    std::string HexDigest();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The digest of `bytes`, in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);

} // namespace tolvane

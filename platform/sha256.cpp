#include "platform/sha256.h"

#include <openssl/evp.h>

#include <new>

namespace tolvane {

struct Sha256::Context {
    EVP_MD_CTX* Md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(Md); }
};

namespace {

void Start(EVP_MD_CTX* md) {
    if (md == nullptr || EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

} // namespace

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    Start(context_->Md);
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t bytes) {
    EVP_DigestUpdate(context_->Md, data, bytes);
}

std::string Sha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->Md, digest, &length);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(std::size_t{2} * length);
    for (unsigned int i = 0; i < length; ++i) {
        text += Hex[digest[i] >> 4];
        text += Hex[digest[i] & 15];
    }
    Start(context_->Md);
    return text;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.HexDigest();
}

} // namespace tolvane

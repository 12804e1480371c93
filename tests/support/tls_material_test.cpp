// The test certificates: every signature in them must have r and s of the
// full 32 bytes, or wine's certificate chain check refuses the chain now and
// then (CERT_TRUST_IS_NOT_SIGNATURE_VALID) and the Windows program's tests
// fail at random. A short r or s comes once in 128 signatures, so a few
// hundred certificates show a fault almost surely.
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/loopback_server.h"

namespace gavrel::testing {
namespace {

struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
};
struct EcdsaSigFree {
  void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
};
using Cert = std::unique_ptr<X509, X509Free>;

Cert ReadPem(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                &BIO_free);
  return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// The byte lengths of the signature's r and s; {0, 0} when it is no ECDSA
// signature.
std::pair<int, int> SignatureLengths(const X509* cert) {
  const ASN1_BIT_STRING* signature = nullptr;
  X509_get0_signature(&signature, nullptr, cert);
  const unsigned char* der = signature->data;
  std::unique_ptr<ECDSA_SIG, EcdsaSigFree> ecdsa(d2i_ECDSA_SIG(nullptr, &der, signature->length));
  if (!ecdsa) return {0, 0};
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(ecdsa.get(), &r, &s);
  return {BN_num_bytes(r), BN_num_bytes(s)};
}

TEST(TlsMaterial, EverySignatureHasFullLengthRAndS) {
  for (int i = 0; i < 300; ++i) {
    const TlsMaterial material = MakeTlsMaterial({"mp.weixin.qq.com", "127.0.0.1"});
    const Cert ca = ReadPem(material.caPem);
    const Cert cert = ReadPem(material.certPem);
    ASSERT_TRUE(ca && cert);
    for (const X509* signed_cert : {ca.get(), cert.get()}) {
      EXPECT_EQ(SignatureLengths(signed_cert), std::make_pair(32, 32)) << "material " << i;
    }
    // Still the root's signatures, after any signing again.
    EVP_PKEY* root_key = X509_get0_pubkey(ca.get());
    ASSERT_EQ(X509_verify(ca.get(), root_key), 1);
    ASSERT_EQ(X509_verify(cert.get(), root_key), 1);
  }
}

}  // namespace
}  // namespace gavrel::testing

#pragma once

#include <QByteArray>

// Proof Key for Code Exchange (S256): the verifier stays here, its hash goes with the
// authorization address, and the token request proves that both came from the same client.
namespace Pkce {

// 64 random characters from the unreserved set.
QByteArray makeVerifier();
// base64url(SHA-256(verifier)) without padding.
QByteArray challengeOf(const QByteArray& verifier);

} // namespace Pkce

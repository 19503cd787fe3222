/*
 * Makes a PKCE verifier from the system random generator, and its S256 challenge by hashing the
 * verifier and base64url-encoding the hash.
 */
#include "Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace Pkce {

QByteArray makeVerifier()
{
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QByteArray verifier(64, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : verifier)
        c = kAlphabet[random->bounded(int(sizeof(kAlphabet) - 1))];
    return verifier;
}

QByteArray challengeOf(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace Pkce

/*
 * Creates and checks password records that hold a salted hash instead of the password. A record
 * has four fields separated by $: method, iteration count, salt and hash, the last two in Base64.
 * MakeRecord draws a random salt and derives the hash; Verify derives again with the record's own
 * salt and count and compares.
 */
#include "core/model/CoPasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace CoPasswordHash {

namespace {

const QString kMethod = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds that a stored record may ask for; beyond them a record is damaged or hostile.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// After false, out must not be used, since iterations may already be set.
bool parse(const QString& text, Parsed& out)
{
    const QStringList parts = text.split(u'$');
    if (parts.size() != 4 || parts[0] != kMethod)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < kMinIterations || out.iterations > kMaxIterations)
        return false;
    // Malformed Base64 makes the record invalid; by default the decoder would skip bad characters.
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.size() < 8 || hash.decoded.size() != kHashBytes)
        return false;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

// An empty result means that the derivation failed.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray hash(kHashBytes, 0);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(hash.data())) != 1)
        return {};
    return hash;
}

} // namespace

// The count must lie within the bounds parse checks, or the record cannot be verified later. An
// empty result means no record was made.
QString MakeRecord(const QString& password, int iterations)
{
    if (password.isEmpty())
        return {};
    QByteArray salt(kSaltBytes, 0);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = derive(password, salt, iterations);
    if (hash.isEmpty())
        return {};
    return kMethod + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(hash.toBase64());
}

bool IsRecord(const QString& text)
{
    Parsed p;
    return parse(text, p);
}

bool Verify(const QString& record, const QString& password)
{
    Parsed p;
    if (!parse(record, p))
        return false;
    const QByteArray typed = derive(password, p.salt, p.iterations);
    // A failed derivation has size 0 against 32 and is refused here. CRYPTO_memcmp takes the same
    // time wherever the bytes differ.
    return typed.size() == p.hash.size() &&
           CRYPTO_memcmp(typed.constData(), p.hash.constData(), size_t(typed.size())) == 0;
}

} // namespace CoPasswordHash

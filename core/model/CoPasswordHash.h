#pragma once
#include <QString>

// Salted password-hash records. A record is one text:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// so that the method and its parameters can change while old records still verify.
namespace CoPasswordHash {

// Iterations for new records: tens of milliseconds on an ordinary machine.
constexpr int kIterations = 100000;

// A new record with a fresh random salt; the empty text for an empty password or when the
// system's random source fails.
QString MakeRecord(const QString& password, int iterations = kIterations);

// Whether the text has the record form (anything else is an old plain value).
bool IsRecord(const QString& text);

// Hashes the typed password with the record's method, parameters and salt and compares in
// constant time.
bool Verify(const QString& record, const QString& password);

} // namespace CoPasswordHash

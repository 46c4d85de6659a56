#include "PasswordRecord.h"

#include "PasswordRules.h"

#include <QRegularExpression>

#include <sodium.h>

#include <array>
#include <cstring>

namespace {

bool InitSodium()
{
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

// The parameters are checked here because libsodium verifies whatever cost a string asks for.
bool WithinBounds(quint64 memoryKiB, quint64 passes)
{
    return memoryKiB >= RecordMinMemoryKiB && memoryKiB <= RecordMaxMemoryKiB && passes >= RecordMinPasses &&
           passes <= RecordMaxPasses && memoryKiB * passes <= RecordMaxCost;
}

// libsodium reads a record from a buffer of its full string size; `record` is known to be shorter.
std::array<char, crypto_pwhash_STRBYTES> Padded(const QByteArray& record)
{
    std::array<char, crypto_pwhash_STRBYTES> padded = {};
    std::memcpy(padded.data(), record.constData(), static_cast<size_t>(record.size()));
    return padded;
}

} // namespace

std::optional<QByteArray> HashPassword(const QString& password)
{
    if (!InitSodium())
        return std::nullopt;
    const QByteArray bytes = NormalizedPassword(password).toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> record = {};
    if (::crypto_pwhash_str_alg(record.data(), bytes.constData(),
                                static_cast<unsigned long long>(bytes.size()),
                                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return QByteArray(record.data());
}

RecordShape ExamineRecord(const QByteArray& record)
{
    if (record.startsWith("pbkdf2-sha256$"))
        return RecordShape::OldFormat;
    // A 16-byte salt and a 32-byte hash in unpadded Base64, as libsodium writes them.
    static const QRegularExpression shape(QStringLiteral(
        R"(\A\$argon2id\$v=19\$m=([1-9][0-9]{0,9}),t=([1-9][0-9]{0,9}),p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}\z)"));
    const QRegularExpressionMatch match = shape.match(QString::fromLatin1(record));
    if (!match.hasMatch() || record.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return RecordShape::Malformed;
    if (!WithinBounds(match.captured(1).toULongLong(), match.captured(2).toULongLong()))
        return RecordShape::OutOfBounds;
    // libsodium decodes salt and hash more strictly than the pattern above (no stray bits in the last Base64
    // character); a record it cannot decode would refuse every password as if it were wrong.
    if (!InitSodium() ||
        ::crypto_pwhash_str_needs_rehash(Padded(record).data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return RecordShape::Malformed;
    return RecordShape::Accepted;
}

bool PasswordMatches(const QString& password, const QByteArray& record)
{
    if (ExamineRecord(record) != RecordShape::Accepted || !InitSodium())
        return false;
    const QByteArray bytes = NormalizedPassword(password).toUtf8();
    return ::crypto_pwhash_str_verify(Padded(record).data(), bytes.constData(),
                                      static_cast<unsigned long long>(bytes.size())) == 0;
}

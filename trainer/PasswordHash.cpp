#include "PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int Sha256BlockBytes = 64;
constexpr char RecordPrefix[] = "pbkdf2-sha256";

// SHA-256 written out here rather than through QCryptographicHash: PBKDF2 hashes the same two padded keys
// hundreds of thousands of times, and keeping their state after the first block halves the work and spares
// an allocation per round. Checked against QCryptographicHash and known PBKDF2 results by the tests.
using TSha256State = std::array<quint32, 8>;

constexpr TSha256State Sha256Initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::array<quint32, 64> Sha256Rounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr quint32 RotateRight(quint32 value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

void Sha256Block(TSha256State& state, const unsigned char* block)
{
    std::array<quint32, 64> w = {};
    for (int i = 0; i < 16; ++i)
        w[i] = quint32(block[4 * i]) << 24 | quint32(block[4 * i + 1]) << 16 |
               quint32(block[4 * i + 2]) << 8 | quint32(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const quint32 s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const quint32 s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    quint32 a = state[0], b = state[1], c = state[2], d = state[3];
    quint32 e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const quint32 t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) +
                           ((e & f) ^ (~e & g)) + Sha256Rounds[i] + w[i];
        const quint32 t2 =
            (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// Hashes `message` on from `state`, which has already taken `before` bytes (whole blocks); 32 bytes out.
void Sha256Finish(TSha256State state, quint64 before, QByteArrayView message, unsigned char* digest)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    qsizetype rest = message.size();
    for (; rest >= Sha256BlockBytes; rest -= Sha256BlockBytes, bytes += Sha256BlockBytes)
        Sha256Block(state, bytes);
    std::array<unsigned char, 2 * Sha256BlockBytes> tail = {};
    if (rest > 0) // an empty message may have no data at all, and memcpy must not see a null pointer
        std::memcpy(tail.data(), bytes, size_t(rest));
    tail[size_t(rest)] = 0x80;
    const qsizetype tailSize = rest + 9 <= Sha256BlockBytes ? Sha256BlockBytes : 2 * Sha256BlockBytes;
    const quint64 bits = (before + quint64(message.size())) * 8;
    for (int i = 0; i < 8; ++i)
        tail[size_t(tailSize - 1 - i)] = static_cast<unsigned char>(bits >> (8 * i));
    for (qsizetype offset = 0; offset < tailSize; offset += Sha256BlockBytes)
        Sha256Block(state, tail.data() + offset);
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<unsigned char>(state[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(state[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(state[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(state[i]);
    }
}

// HMAC-SHA256 with the state after each padded key kept, since PBKDF2 runs it again and again with one key.
class THmacSha256
{
public:
    explicit THmacSha256(QByteArray key)
    {
        if (key.size() > Sha256BlockBytes)
            key = Sha256(key);
        key.resize(Sha256BlockBytes, '\0');
        std::array<unsigned char, Sha256BlockBytes> innerPad = {};
        std::array<unsigned char, Sha256BlockBytes> outerPad = {};
        for (int i = 0; i < Sha256BlockBytes; ++i) {
            innerPad[size_t(i)] = static_cast<unsigned char>(key[i] ^ 0x36);
            outerPad[size_t(i)] = static_cast<unsigned char>(key[i] ^ 0x5c);
        }
        Sha256Block(m_inner, innerPad.data());
        Sha256Block(m_outer, outerPad.data());
    }

    void Mac(QByteArrayView message, unsigned char* mac) const
    {
        std::array<unsigned char, PasswordHashBytes> inner = {};
        Sha256Finish(m_inner, Sha256BlockBytes, message, inner.data());
        Sha256Finish(m_outer, Sha256BlockBytes,
                     QByteArrayView(reinterpret_cast<const char*>(inner.data()), PasswordHashBytes), mac);
    }

private:
    TSha256State m_inner = Sha256Initial;
    TSha256State m_outer = Sha256Initial;
};

bool DecodeBase64(const QByteArray& text, QByteArray* bytes)
{
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.isEmpty())
        return false;
    *bytes = result.decoded;
    return true;
}

bool ParseIterations(const QByteArray& text, int* iterations)
{
    if (text.isEmpty() || text.size() > 9 || text.startsWith('0'))
        return false;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return false;
    }
    const int value = text.toInt();
    if (value < MinPasswordIterations || value > MaxPasswordIterations)
        return false;
    *iterations = value;
    return true;
}

} // namespace

QByteArray Sha256(const QByteArray& message)
{
    QByteArray digest(PasswordHashBytes, '\0');
    Sha256Finish(Sha256Initial, 0, message, reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    const THmacSha256 hmac(password);
    QByteArray derived;
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray message = salt;
        message.append(static_cast<char>(block >> 24));
        message.append(static_cast<char>(block >> 16));
        message.append(static_cast<char>(block >> 8));
        message.append(static_cast<char>(block));
        std::array<unsigned char, PasswordHashBytes> u = {};
        hmac.Mac(message, u.data());
        std::array<unsigned char, PasswordHashBytes> sum = u;
        for (int round = 1; round < iterations; ++round) {
            hmac.Mac(QByteArrayView(reinterpret_cast<const char*>(u.data()), PasswordHashBytes), u.data());
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] ^= u[i];
        }
        derived.append(reinterpret_cast<const char*>(sum.data()), PasswordHashBytes);
    }
    derived.truncate(length);
    return derived;
}

TPasswordRecord MakePasswordRecord(const QString& password)
{
    TPasswordRecord record;
    record.Iterations = PasswordIterations;
    record.Salt.resize(PasswordSaltBytes);
    for (char& byte : record.Salt)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    record.Hash = Pbkdf2Sha256(password.toUtf8(), record.Salt, record.Iterations, PasswordHashBytes);
    return record;
}

QByteArray FormatPasswordRecord(const TPasswordRecord& record)
{
    return QByteArray(RecordPrefix) + '$' + QByteArray::number(record.Iterations) + '$' +
           record.Salt.toBase64() + '$' + record.Hash.toBase64();
}

bool ParsePasswordRecord(const QByteArray& text, TPasswordRecord* record)
{
    QByteArray line = text;
    // One line break at the end, also as written on Windows.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const QList<QByteArray> fields = line.split('$');
    if (fields.size() != 4 || fields[0] != RecordPrefix)
        return false;
    TPasswordRecord parsed;
    if (!ParseIterations(fields[1], &parsed.Iterations) || !DecodeBase64(fields[2], &parsed.Salt) ||
        !DecodeBase64(fields[3], &parsed.Hash))
        return false;
    if (parsed.Salt.size() < PasswordSaltBytes || parsed.Hash.size() != PasswordHashBytes)
        return false;
    *record = parsed;
    return true;
}

bool PasswordMatches(const QString& password, const TPasswordRecord& record)
{
    const QByteArray hash =
        Pbkdf2Sha256(password.toUtf8(), record.Salt, record.Iterations, PasswordHashBytes);
    if (hash.size() != record.Hash.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < hash.size(); ++i)
        difference |= static_cast<unsigned char>(hash[i] ^ record.Hash[i]);
    return difference == 0;
}

TAccessFile ReadAccessFile(const QString& path)
{
    TAccessFile result;
    // Only a file that is really not there lets the built-in password apply; a folder that cannot be searched
    // or a dangling link is a broken file, not a missing one.
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
        return result;
    result.State = AccessFileState::Broken;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray text = file.read(MaxAccessFileBytes + 1);
    if (text.size() > MaxAccessFileBytes || file.error() != QFileDevice::NoError)
        return result;
    if (ParsePasswordRecord(text, &result.Record))
        result.State = AccessFileState::Valid;
    return result;
}

QString WriteAccessFile(const QString& path, const TPasswordRecord& record)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString());
    // Readable by everyone, since every user's copy of the program checks against it; writable only by root.
    if (::fchmod(file.handle(), 0644) != 0) {
        file.cancelWriting();
        return QStringLiteral("Die Rechte der Datei %1 können nicht gesetzt werden.").arg(path);
    }
    file.write(FormatPasswordRecord(record) + '\n');
    if (!file.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString());
    return QString();
}

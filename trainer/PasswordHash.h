#pragma once

#include <QByteArray>
#include <QString>

// Passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes, written as one line
// "pbkdf2-sha256$<iterations>$<salt in Base64>$<hash in Base64>". The built-in password and the school's
// password file use the same form.

inline constexpr int PasswordIterations = 200000;
inline constexpr int PasswordSaltBytes = 16;
inline constexpr int PasswordHashBytes = 32;
// Fewer would make the hash cheap to guess; more would let a broken file hang the password dialog.
inline constexpr int MinPasswordIterations = PasswordIterations;
inline constexpr int MaxPasswordIterations = 10000000;
// A password file is one short line; anything much longer is not one.
inline constexpr qint64 MaxAccessFileBytes = 1024;

QByteArray Sha256(const QByteArray& message);
// PBKDF2 with HMAC-SHA256; `length` bytes of derived key.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

struct TPasswordRecord
{
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Hash;
};

// A record for `password` (UTF-8) with a fresh random salt.
TPasswordRecord MakePasswordRecord(const QString& password);
QByteArray FormatPasswordRecord(const TPasswordRecord& record);
// False for anything but exactly one well-formed record (one line break at its end is allowed).
bool ParsePasswordRecord(const QByteArray& text, TPasswordRecord* record);
// Exact comparison: case and blanks count. Takes the same time however much of the hash matches.
bool PasswordMatches(const QString& password, const TPasswordRecord& record);

enum class AccessFileState
{
    Missing, // no file at the path: the built-in password applies
    Valid,
    Broken // present but unreadable, empty, too long or not a record: nothing opens the settings
};

struct TAccessFile
{
    AccessFileState State = AccessFileState::Missing;
    TPasswordRecord Record;
};

TAccessFile ReadAccessFile(const QString& path);

// Replaces the file at `path` atomically with `record`, mode 0644, creating its folder when needed. Returns
// an empty text on success, else a German message saying what went wrong.
QString WriteAccessFile(const QString& path, const TPasswordRecord& record);

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A password is kept only as libsodium's Argon2id hash string in the standard PHC form
// "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>". The built-in password and the school's password file
// use the same form.

// The cost a record may ask of a check. New records use libsodium's interactive limits; a record may ask for
// more, up to twice the memory and four times the work, so that no file can freeze the password dialog for
// much more than a second or take much memory from a pupil's machine.
inline constexpr quint64 RecordMinMemoryKiB = 64 * 1024;
inline constexpr quint64 RecordMaxMemoryKiB = 128 * 1024;
inline constexpr quint64 RecordMinPasses = 2;
inline constexpr quint64 RecordMaxPasses = 8;
inline constexpr quint64 RecordMaxCost = 4 * RecordMinMemoryKiB * RecordMinPasses; // memory × passes

enum class RecordShape
{
    Accepted,
    OldFormat,   // the PBKDF2 lines of earlier versions
    OutOfBounds, // a well-formed Argon2id record asking for too little or too much
    Malformed    // not such a line, or one that libsodium cannot read
};

// A new record for `password` (NFC, as UTF-8) with a fresh random salt; nothing when libsodium cannot get the
// memory.
std::optional<QByteArray> HashPassword(const QString& password);

RecordShape ExamineRecord(const QByteArray& record);

// Exact comparison of the NFC forms: case and blanks count. False for every record that ExamineRecord does
// not accept.
bool PasswordMatches(const QString& password, const QByteArray& record);

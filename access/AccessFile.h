#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The school's password file: one record (PasswordRecord.h) that replaces the built-in password. It is
// world-readable, since every user's copy of the program checks against it, and only root may replace it.
// Whoever could replace the file or the folder that holds it could choose the settings password, so both must
// belong to `trustedOwner` (root in the program) and be writable by nobody else, the same rule on reading as
// on writing.

// A password file is one short line; anything much longer is not one.
inline constexpr qint64 MaxAccessFileBytes = 1024;

enum class AccessFileState
{
    Missing, // no file at the path: the built-in password applies
    Valid,
    Locked // present but not to be trusted or not a record: nothing opens the settings
};

struct TAccessFile
{
    AccessFileState State = AccessFileState::Missing;
    QByteArray Record;
    QString Reason; // for Locked: what is wrong, as a German sentence about the file
};

TAccessFile ReadAccessFile(const QString& path, uid_t trustedOwner = 0);

// Replaces the file at `path` with `record` in one step (mode 0644), creating missing folders with mode 0755.
// Never follows a symbolic link at the path and refuses a folder that someone else could change. On any
// failure the old file stays as it was and nothing else is left behind. Returns an empty text on success,
// else a German message saying what went wrong.
QString WriteAccessFile(const QString& path, const QByteArray& record, uid_t trustedOwner = 0);

// Where the school's password file lives, fixed at build time.
QString ConfiguredAccessFilePath();

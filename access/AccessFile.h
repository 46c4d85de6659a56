#pragma once

#include <QByteArray>
#include <QString>

#include "AccessOwner.h"

#include <functional>

// The school's password file: one record (PasswordRecord.h) that replaces the built-in password. It is
// world-readable, since every user's copy of the program checks against it, and only root may replace it.
// Whoever could replace the file, its folder or any folder above it could choose the settings password (or
// move the file away), so, the same rule on reading as on writing, as sudo and ssh check their files:
// - the file and its folder belong to `trustedOwner` (root in the program) and nobody else may write to them;
// - every folder above belongs to root or `trustedOwner`, and nobody else may write to it unless it is sticky
//   (like /tmp), where others cannot rename or remove what is not theirs;
// - no symbolic link anywhere on the way.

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

TAccessFile ReadAccessFile(const QString& path, TAccessOwner trustedOwner = 0);

// What a writer did: nothing (Error says why), or the new record is in the file and `report` has run.
struct TAccessWrite
{
    QString Error; // empty on success, else a German message saying what went wrong
    // With an error: the old file had already been replaced when the writer found it wrong, so the old
    // record is gone and Error says what the file is now.
    bool Replaced = false;
};

// Replaces the file at `path` with `record` in one step (mode 0644), creating missing folders with mode 0755
// and opening the file's folder to every user (0755) when it is closed to them, since every user's copy of
// the program must read the file. Never follows a symbolic link and refuses a folder that someone else could
// change. Writers take turns: each holds a lock on the folder from before it writes until `report` has run,
// so that what a writer reports is what the file holds when it ends. On any failure before the replacement
// the old file stays as it was. On Windows (AccessFileWindows.cpp) the new file gets its owner and access
// list from the writer, not from the folder or the writer's token, and is checked by the readers' rule before
// it replaces the old one; a writer waits a bounded time for its turn (AccessFileWindows.h).
TAccessWrite WriteAccessFile(const QString& path, const QByteArray& record, TAccessOwner trustedOwner = 0,
                             const std::function<void()>& report = {});

// A file that is present but must not be used, for the reason given as a German sentence about the file.
TAccessFile LockedAccessFile(const QString& reason);

// What the text read from a password file means, once the platform's reader has found the file trustworthy:
// one record and at most a line break after it.
TAccessFile InterpretAccessFileText(QByteArray text);

// Where the school's password file lives: fixed at build time (TAVESSA_ACCESS_FILE); on Windows, when that is
// empty, ProgramData\Tavessa\access on the volume Windows runs from, as the system names it: never from the
// environment, which whoever starts the program sets.
QString ConfiguredAccessFilePath();

// The command with which an administrator sets the school's password here, as the messages name it: with sudo
// on Linux, at a command prompt run as administrator on Windows.
QString SetPasswordCommand();

#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

enum class AccessVerdict
{
    Granted,
    Refused,
    Locked // the password file cannot be trusted or read: no password opens the settings
};

struct TAccessCheck
{
    AccessVerdict Verdict = AccessVerdict::Refused;
    QString Reason; // for Locked: why, as a German sentence
};

// Checks a typed password against the school's password file at `accessFilePath` when there is one, else
// against `builtInRecord`. A file that is present but not to be trusted never falls back to the built-in
// password.
TAccessCheck CheckAccessPassword(const QString& password, const QString& accessFilePath,
                                 const QByteArray& builtInRecord, uid_t trustedOwner = 0);

#pragma once

#include <QByteArray>
#include <QString>

#include "AccessOwner.h"

enum class AccessVerdict
{
    Granted,
    Refused,
    Locked,  // the password file cannot be trusted or read: no password opens the settings
    NotSet,  // no password file and no password built in: the school has not set one yet
    Isolated // running in a user namespace of its own, where the password file may be hidden
};

struct TAccessCheck
{
    AccessVerdict Verdict = AccessVerdict::Refused;
    QString Reason; // for Locked and Isolated: why, as a German sentence
};

// Checks a typed password against the school's password file at `accessFilePath` when there is one, else
// against `builtInRecord` (empty: none built in). A file that is present but not to be trusted never falls
// back to the built-in password, and neither does a process in a user namespace of its own, whatever it sees.
TAccessCheck CheckAccessPassword(const QString& password, const QString& accessFilePath,
                                 const QByteArray& builtInRecord, TAccessOwner trustedOwner = 0);

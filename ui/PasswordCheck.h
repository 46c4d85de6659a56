#pragma once

#include <QString>

enum class AccessVerdict
{
    Granted,
    Refused,
    Locked // the password file is broken: no password opens the settings
};

// Checks a typed password against the school's password file at `accessFilePath` when there is one, else
// against the password built into the program. A broken file never falls back to the built-in password.
AccessVerdict CheckAccessPassword(const QString& password, const QString& accessFilePath);

// Where the school's password file lives, fixed at build time.
QString ConfiguredAccessFilePath();

// The contact for the settings password, configured at build time.
QString ContactAddress();

QString ProgramVersion();

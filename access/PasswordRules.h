#pragma once

#include <QByteArray>
#include <QString>

// What a settings password may be, wherever one is set: at the prompt, from a script, or at build time.
// Lengths count characters (Unicode code points) of the password in its composed form (NFC), the form in
// which it is hashed and checked, so that "ü" typed as one character or as "u" and a combining mark is the
// same password.
inline constexpr int PasswordMinLength = 8;
inline constexpr int PasswordMaxLength = 256;
// The password dialog's field counts UTF-16 units, and a password may reach it decomposed: room for the
// longest accepted password in any form, and still a bound on what a paste keeps in memory.
inline constexpr int PasswordFieldMaxUnits = 4 * PasswordMaxLength;

enum class PasswordRule
{
    Accepted,
    Empty,
    TooShort,
    TooLong,
    ControlCharacter, // NUL, tab, line breaks, escape sequences: nothing the dialog's field can hold
    NotUtf8
};

struct TNewPassword
{
    PasswordRule Rule = PasswordRule::Empty;
    QString Password; // set when Rule is Accepted, in NFC
};

// Reads `bytes` as a new password. `minimumLength` is lowered only for the well-known default of the build
// setting.
TNewPassword CheckNewPassword(const QByteArray& bytes, int minimumLength = PasswordMinLength);

// The form in which a password is hashed and compared: composed (NFC).
QString NormalizedPassword(const QString& password);

// Why a password was refused, as a German sentence; empty for an accepted one.
QString DescribePasswordRule(PasswordRule rule);

#pragma once

#include <QByteArray>
#include <QString>

// What a settings password may be, wherever one is set: at the prompt, from a script, or at build time. The
// password dialog's field takes at most PasswordMaxLength characters, so a longer one could never be typed.
inline constexpr int PasswordMinLength = 8;
inline constexpr int PasswordMaxLength = 256;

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
    QString Password; // set when Rule is Accepted
};

// Reads `bytes` as a new password. Length counts as the dialog's field counts it (UTF-16 code units).
// `minimumLength` is lowered only for the well-known default of the build setting.
TNewPassword CheckNewPassword(const QByteArray& bytes, int minimumLength = PasswordMinLength);

// Why a password was refused, as a German sentence; empty for an accepted one.
QString DescribePasswordRule(PasswordRule rule);

/*
 * Turns raw password bytes into either an accepted NFC string or the first rule they break, and
 * words that rule for the user. The checks run from bytes to text to length, and each one relies
 * on those before it. Nothing is kept between calls.
 */
#include "PasswordRules.h"

#include <QList>
#include <QStringDecoder>

TNewPassword CheckNewPassword(const QByteArray& bytes, int minimumLength)
{
    TNewPassword result;
    // The result starts out with Rule Empty, so returning it untouched already reports empty
    // input.
    if (bytes.isEmpty())
        return result;
    // Stateless makes a multi-byte sequence cut off at the end count as an error; otherwise the
    // decoder would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        result.Rule = PasswordRule::NotUtf8;
        return result;
    }
    for (const QChar character : text) {
        if (character.category() == QChar::Other_Control) {
            result.Rule = PasswordRule::ControlCharacter;
            return result;
        }
    }
    const QString normalized = NormalizedPassword(text);
    // Counting must follow composition: four "u", each with a combining diaeresis, are 8 code
    // points as typed but 4 here, so too short for a minimum of 8. UCS-4 counts a surrogate pair
    // once.
    const qsizetype characters = normalized.toUcs4().size();
    if (characters < minimumLength) {
        result.Rule = PasswordRule::TooShort;
        return result;
    }
    if (characters > PasswordMaxLength) {
        result.Rule = PasswordRule::TooLong;
        return result;
    }
    result.Rule = PasswordRule::Accepted;
    result.Password = normalized;
    return result;
}

QString NormalizedPassword(const QString& password)
{
    return password.normalized(QString::NormalizationForm_C);
}

QString DescribePasswordRule(PasswordRule rule)
{
    switch (rule) {
    case PasswordRule::Accepted:
        return QString();
    case PasswordRule::Empty:
        return QStringLiteral("Das Passwort darf nicht leer sein.");
    case PasswordRule::TooShort:
        return QStringLiteral("Das Passwort ist zu kurz: Es braucht mindestens %1 Zeichen.")
            .arg(PasswordMinLength);
    case PasswordRule::TooLong:
        return QStringLiteral("Das Passwort ist zu lang: Es darf höchstens %1 Zeichen haben.")
            .arg(PasswordMaxLength);
    case PasswordRule::ControlCharacter:
        return QStringLiteral(
            "Das Passwort enthält ein Steuerzeichen (zum Beispiel ein Nullzeichen oder einen "
            "Tabulator), das man im Passwortfeld nicht eingeben kann.");
    case PasswordRule::NotUtf8:
        return QStringLiteral("Das Passwort ist kein gültiger UTF-8-Text. Bitte die Eingabe in UTF-8 "
                              "kodieren.");
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // about an unhandled new rule.
    return QString();
}

#include "PasswordCheck.h"

#include "DeploymentSettings.h"

#include <QCryptographicHash>

bool PasswordMatchesHash(const QString& password, const QString& salt, const QString& hashHex)
{
    const QByteArray digest =
        QCryptographicHash::hash(salt.toUtf8() + password.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QByteArray expected = hashHex.toLatin1().toLower();
    // Compare every byte, so that the time taken does not tell how much of the hash matched.
    if (digest.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < digest.size(); ++i)
        difference |= static_cast<unsigned char>(digest[i] ^ expected[i]);
    return difference == 0;
}

bool IsAccessPassword(const QString& password)
{
    return PasswordMatchesHash(password, QString::fromLatin1(AccessPasswordSalt),
                               QString::fromLatin1(AccessPasswordHash));
}

QString ContactAddress()
{
    return QString::fromUtf8(ContactAddressText);
}

#include "PasswordCheck.h"

#include "BuiltInPassword.h"
#include "DeploymentSettings.h"
#include "trainer/PasswordHash.h"

AccessVerdict CheckAccessPassword(const QString& password, const QString& accessFilePath)
{
    const TAccessFile file = ReadAccessFile(accessFilePath);
    TPasswordRecord record = file.Record;
    switch (file.State) {
    case AccessFileState::Broken:
        return AccessVerdict::Locked;
    case AccessFileState::Missing:
        if (!ParsePasswordRecord(BuiltInPasswordRecord, &record))
            return AccessVerdict::Locked;
        break;
    case AccessFileState::Valid:
        break;
    }
    return PasswordMatches(password, record) ? AccessVerdict::Granted : AccessVerdict::Refused;
}

QString ConfiguredAccessFilePath()
{
    return QString::fromUtf8(AccessFilePathText);
}

QString ContactAddress()
{
    return QString::fromUtf8(ContactAddressText);
}

QString ProgramVersion()
{
    return QString::fromUtf8(ProgramVersionText);
}

#include "ProgramInfo.h"

#include "DeploymentSettings.h"

QString ContactAddress()
{
    return QString::fromUtf8(ContactAddressText);
}

QString ProgramVersion()
{
    return QString::fromUtf8(ProgramVersionText);
}

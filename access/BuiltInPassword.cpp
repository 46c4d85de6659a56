#include "BuiltInPassword.h"

// Generated at configure time by tavessa_hash_password; each target that compiles this file chooses whose.
#include "BuiltInPasswordRecord.h"

QByteArray BuiltInPasswordRecord()
{
    return QByteArray(BuiltInPasswordRecordText);
}

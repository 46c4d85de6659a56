/*
 * Decides what a typed password opens: the namespace check comes first, then the state of the
 * password file, then the built-in record, and the password is compared only once a usable record
 * is chosen.
 */
#include "AccessCheck.h"

#include "AccessFile.h"
#include "PasswordRecord.h"
#include "UserNamespace.h"

TAccessCheck CheckAccessPassword(const QString& password, const QString& accessFilePath,
                                 const QByteArray& builtInRecord, TAccessOwner trustedOwner)
{
    TAccessCheck result;
    result.Reason = UserNamespaceProblem();
    if (!result.Reason.isEmpty()) {
        result.Verdict = AccessVerdict::Isolated;
        return result;
    }
    const TAccessFile file = ReadAccessFile(accessFilePath, trustedOwner);
    if (file.State == AccessFileState::Locked) {
        result.Verdict = AccessVerdict::Locked;
        result.Reason = file.Reason;
        return result;
    }
    const QByteArray& record = file.State == AccessFileState::Valid ? file.Record : builtInRecord;
    if (file.State == AccessFileState::Missing && record.isEmpty()) {
        result.Verdict = AccessVerdict::NotSet;
        return result;
    }
    // A Valid file's record has already passed ExamineRecord in InterpretAccessFileText, so only
    // the built-in one is examined here; a damaged one ends as Locked with a reason and never
    // reaches PasswordMatches.
    if (file.State == AccessFileState::Missing && ExamineRecord(record) != RecordShape::Accepted) {
        result.Verdict = AccessVerdict::Locked;
        result.Reason = QStringLiteral("Das eingebaute Passwort ist beschädigt.");
        return result;
    }
    result.Verdict = PasswordMatches(password, record) ? AccessVerdict::Granted : AccessVerdict::Refused;
    return result;
}

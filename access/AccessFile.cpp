/*
 * Builds the results that the platform readers share: a Locked file with its reason, or the
 * meaning of text already read, which becomes Valid only when ExamineRecord accepts it.
 */
#include "AccessFile.h"

#include "PasswordRecord.h"

TAccessFile LockedAccessFile(const QString& reason)
{
    TAccessFile result;
    result.State = AccessFileState::Locked;
    result.Reason = reason;
    return result;
}

TAccessFile InterpretAccessFileText(QByteArray text)
{
    // One line break at the end, also as written on Windows.
    if (text.endsWith('\n'))
        text.chop(1);
    // Must follow the '\n' step, which uncovers the '\r': "abc\r\n" becomes "abc", while "abc\n\n"
    // keeps one break for ExamineRecord to judge.
    if (text.endsWith('\r'))
        text.chop(1);
    switch (ExamineRecord(text)) {
    case RecordShape::Accepted:
        break;
    case RecordShape::OldFormat:
        return LockedAccessFile(
            QStringLiteral("Die Datei stammt von einer früheren Version und hat ein veraltetes Format."));
    case RecordShape::OutOfBounds:
        return LockedAccessFile(
            QStringLiteral("Ihr Eintrag verlangt eine zu schwache oder eine zu aufwendige Prüfung."));
    case RecordShape::Malformed:
        // Also empty when the file held just a line break.
        return LockedAccessFile(text.isEmpty()
                                    ? QStringLiteral("Die Datei ist leer.")
                                    : QStringLiteral("Die Datei enthält keinen gültigen Passworteintrag."));
    }
    TAccessFile result;
    result.State = AccessFileState::Valid;
    result.Record = text;
    return result;
}

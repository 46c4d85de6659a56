#include "AccessFile.h"

#include <emscripten.h>

#include <cstdlib>

// In the browser the school's record is the file "access" in the page's own folder on the web server. The
// page fetches it once as it starts (dist/web/access-fetch.js, run before main); the reader below looks at
// what that fetch has brought so far, so a slow or missing server never holds up the trainer. Nothing is
// written here: the record is published on the server, made with `tavessa --hash-password` on a desktop.

namespace {

// The fetch's states, in the order of the names in TavessaAccessState.
enum class FetchState
{
    Pending,
    Missing,
    Received,
    TooLong,
    Status,
    Timeout,
    Failed,
    NotServed,
    NotStarted
};

EM_JS(int, TavessaAccessState, (), {
    const access = Module['tavessaAccess'];
    if (!access)
        return 8;
    const state =
        [ 'pending', 'missing', 'received', 'tooLong', 'status', 'timeout', 'failed', 'notServed' ].indexOf(
            access.state);
    return state < 0 ? 6 : state;
})

EM_JS(int, TavessaAccessStatus, (), { return Module['tavessaAccess'].status | 0; })

EM_JS(int, TavessaAccessCopy, (char* buffer, int size), {
    const bytes = Module['tavessaAccess'].bytes;
    const length = Math.min(size, bytes.length);
    HEAPU8.set(bytes.subarray(0, length), buffer);
    return length;
})

EM_JS_DEPS(TavessaAccess, "$stringToNewUTF8");
EM_JS(char*, TavessaAccessAddress, (), {
    const access = Module['tavessaAccess'];
    return stringToNewUTF8(access && access.url ? access.url : 'access');
})

} // namespace

TAccessFile ReadAccessFile(const QString& path, TAccessOwner trustedOwner)
{
    Q_UNUSED(path);
    Q_UNUSED(trustedOwner);
    switch (static_cast<FetchState>(TavessaAccessState())) {
    case FetchState::Pending:
        return LockedAccessFile(
            QStringLiteral("Sie wird noch vom Webserver geladen; bitte gleich noch einmal versuchen."));
    case FetchState::Missing:
        return {};
    case FetchState::Received:
        break;
    case FetchState::TooLong:
        return LockedAccessFile(QStringLiteral("Die Datei ist zu groß für einen Passworteintrag."));
    case FetchState::Status:
        return LockedAccessFile(
            QStringLiteral("Der Webserver antwortet mit dem Status %1.").arg(TavessaAccessStatus()));
    case FetchState::Timeout:
        return LockedAccessFile(
            QStringLiteral("Der Webserver hat sie nicht innerhalb von 15 Sekunden geliefert."));
    case FetchState::Failed:
        return LockedAccessFile(
            QStringLiteral("Sie konnte nicht vom Webserver geladen werden: die Verbindung ist "
                           "gescheitert oder der Webserver leitet auf eine andere Adresse um."));
    case FetchState::NotServed:
        return LockedAccessFile(
            QStringLiteral("Die Seite ist als Datei geöffnet, nicht von einem Webserver; so lädt sie "
                           "keine Passwortdatei."));
    case FetchState::NotStarted:
        return LockedAccessFile(QStringLiteral("Die Seite hat sie nicht angefordert."));
    }
    QByteArray text(MaxAccessFileBytes, '\0');
    text.resize(TavessaAccessCopy(text.data(), static_cast<int>(text.size())));
    // Many servers answer an unknown address with a page of their own (a login, an index) instead of 404.
    if (text.trimmed().startsWith('<'))
        return LockedAccessFile(
            QStringLiteral("Der Webserver liefert unter dieser Adresse eine Webseite statt eines "
                           "Passworteintrags."));
    return InterpretAccessFileText(text);
}

TAccessWrite WriteAccessFile(const QString& path, const QByteArray& record, TAccessOwner trustedOwner,
                             const std::function<void()>& report)
{
    Q_UNUSED(path);
    Q_UNUSED(record);
    Q_UNUSED(trustedOwner);
    Q_UNUSED(report);
    return {QStringLiteral("Im Browser wird keine Passwortdatei geschrieben; sie liegt auf dem Webserver."),
            false};
}

QString ConfiguredAccessFilePath()
{
    char* address = TavessaAccessAddress();
    const QString result = QString::fromUtf8(address);
    std::free(address);
    return result;
}

QString SetPasswordCommand()
{
    return QStringLiteral("„tavessa --hash-password“ (als Datei „access“ neben der Seite auf dem Webserver)");
}

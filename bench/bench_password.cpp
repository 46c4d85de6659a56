// Resident memory of the password dialog while someone pastes long texts into it; run by hand, never as a
// test. Prints the growth for pastes within one showing and for one paste per showing.
#include "passwort.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>

#include <unistd.h>

namespace {

int Pastes = 300;
constexpr int PastedLength = 100000;

qint64 ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE) / 1024;
}

void Report(const char* what, qint64 before, qint64 after)
{
    QTextStream(stdout) << what << ": " << Pastes << " pastes of " << PastedLength << " characters, resident "
                        << before << " KiB -> " << after << " KiB, growth " << (after - before) << " KiB\n";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1)
        Pastes = QByteArray(argv[1]).toInt();
    TPasswordDlg dialog;
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
    QApplication::clipboard()->setText(QString(PastedLength, QLatin1Char('x')));

    // Warm up: the first showings and pastes allocate what any run needs once.
    for (int i = 0; i < 5; ++i) {
        dialog.show();
        field->selectAll();
        field->paste();
        dialog.reject();
        QCoreApplication::processEvents();
    }

    // For comparison: what reading the pasted text from the clipboard alone leaves behind.
    const qint64 clipboardBefore = ResidentKiB();
    for (int i = 0; i < Pastes; ++i)
        QApplication::clipboard()->text();
    Report("clipboard read alone, no dialog", clipboardBefore, ResidentKiB());

    dialog.show();
    QCoreApplication::processEvents();
    const qint64 oneShowingBefore = ResidentKiB();
    for (int i = 0; i < Pastes; ++i) {
        field->selectAll();
        field->paste();
        QCoreApplication::processEvents();
    }
    Report("one showing, each paste replacing the text", oneShowingBefore, ResidentKiB());
    dialog.reject();

    const qint64 showingsBefore = ResidentKiB();
    for (int i = 0; i < Pastes; ++i) {
        dialog.show();
        field->paste();
        dialog.reject();
        QCoreApplication::processEvents();
    }
    Report("a paste per showing, then Cancel", showingsBefore, ResidentKiB());
    return 0;
}

// Input that arrives during the verdict pause is held and handled after it, each event once. Runs on a real X
// server (Xvfb) with xdotool sending real X events, because QTest's direct delivery bypasses the queue that
// the pause holds back.

#include "SDIMAIN.h"
#include "Startup.h"
#include "trainer/TrainerState.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// Long enough for xdotool to start and send everything while the pause lasts, also on a busy machine under
// the sanitizers, where starting it is slowest.
constexpr int PauseMs = 1000;

struct THandledEvent
{
    QEvent::Type Type;
    QString Target; // objectName of the widget under the pointer, or of the focus widget for keys
    qint64 AtMs;    // since the start of the first pause
};

// Logs every mouse press and key press as the platform delivers it: at the top-level window, once per X
// event.
class TInputLog : public QObject
{
public:
    explicit TInputLog(const QElapsedTimer& clock) : m_clock(clock) {}

    QList<THandledEvent> Events;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<QWindow*>(watched))
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            const QWidget* under =
                QApplication::widgetAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            Events.append({event->type(), under ? under->objectName() : QString(), m_clock.elapsed()});
        } else if (event->type() == QEvent::KeyPress) {
            const QWidget* focus = QApplication::focusWidget();
            Events.append({event->type(), focus ? focus->objectName() : QString(), m_clock.elapsed()});
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

QString Centre(QWidget* widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y());
}

} // namespace

class TestQueuedInput : public QObject
{
    Q_OBJECT

private slots:
    void inputDuringThePauseIsHandledAfterIt()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "needs an X server (run under xvfb-run)");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "needs xdotool");
        QElapsedTimer run;
        run.start();

        SetVerdictPauseMs(PauseMs);
        auto windows = CreateApplicationWindows();
        QWidget* main = windows->MainForm.get();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* check = main->findChild<QPushButton*>(QStringLiteral("Button1"));
        auto* draw = main->findChild<QPushButton*>(QStringLiteral("Button2"));
        auto* verdict = main->findChild<QLineEdit*>(QStringLiteral("Edit10"));
        QVERIFY(check && draw && verdict);

        QElapsedTimer clock;
        TInputLog log(clock);
        qApp->installEventFilter(&log);
        QList<qint64> checks, draws;
        connect(check, &QPushButton::clicked, &log, [&] { checks << clock.elapsed(); });
        connect(draw, &QPushButton::clicked, &log, [&] { draws << clock.elapsed(); });

        // The first verdict starts the pause; at that moment xdotool sends the queued input and notes the
        // wall time when it is through.
        QTemporaryDir dir;
        const QString sentAt = dir.filePath(QStringLiteral("sent"));
        qint64 pauseStart = -1;
        qint64 pauseEnd = -1;
        qint64 pauseEndWall = -1;
        const QString script =
            QStringLiteral("xdotool mousemove ") + Centre(check) + QStringLiteral(" click 1 mousemove ") +
            Centre(draw) + QStringLiteral(" click 1 key Tab && date +%s%3N > '") + sentAt + QLatin1Char('\'');
        connect(verdict, &QLineEdit::textChanged, &log, [&](const QString& text) {
            if (!text.isEmpty() && pauseStart < 0) {
                pauseStart = clock.elapsed();
                QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), script});
            } else if (text.isEmpty() && pauseStart >= 0 && pauseEnd < 0) {
                pauseEnd = clock.elapsed();
                pauseEndWall = QDateTime::currentMSecsSinceEpoch();
            }
        });

        // The click that starts the check is a real one too.
        clock.start();
        QCOMPARE(
            QProcess::execute(QStringLiteral("sh"),
                              {QStringLiteral("-c"),
                               QStringLiteral("xdotool mousemove --sync %1 click 1").arg(Centre(check))}),
            0);
        const bool done = QTest::qWaitFor([&] { return draws.size() >= 1 && log.Events.size() >= 4; }, 15000);
        QTest::qWait(300); // anything handled twice would arrive now

        QFile sentFile(sentAt);
        const qint64 sentWall =
            sentFile.open(QIODevice::ReadOnly) ? sentFile.readAll().trimmed().toLongLong() : pauseEndWall;
        const qint64 sentBeforeEndMs = pauseEndWall - sentWall;

        qInfo("queued input: pause %lld..%lld ms, xdotool done %lld ms before its end", pauseStart, pauseEnd,
              sentBeforeEndMs);
        for (const THandledEvent& event : log.Events)
            qInfo("  %s on %s at %lld ms (%+lld ms after the pause)",
                  event.Type == QEvent::KeyPress ? "key press" : "mouse press", qPrintable(event.Target),
                  event.AtMs, event.AtMs - pauseEnd);
        qInfo("queued input: 3 events sent during the pause, %lld handled; OZ prüfen %lld times, neue Formel "
              "%lld times; %.1f s",
              static_cast<qint64>(log.Events.size() - 1), static_cast<qint64>(checks.size()),
              static_cast<qint64>(draws.size()), run.elapsed() / 1000.0);

        QVERIFY2(done, "the queued input was not handled");
        QVERIFY2(sentFile.exists(), "xdotool did not send the queued input");
        QVERIFY2(sentBeforeEndMs > 0, "xdotool was not through before the pause ended");
        // The starting click, then the three queued events, each handled once and only after the pause.
        QCOMPARE(log.Events.size(), 4);
        QCOMPARE(log.Events[1].Type, QEvent::MouseButtonPress);
        QCOMPARE(log.Events[1].Target, QStringLiteral("Button1"));
        QCOMPARE(log.Events[2].Type, QEvent::MouseButtonPress);
        QCOMPARE(log.Events[2].Target, QStringLiteral("Button2"));
        QCOMPARE(log.Events[3].Type, QEvent::KeyPress);
        for (int i = 1; i < 4; ++i)
            QVERIFY2(log.Events[i].AtMs >= pauseEnd, "an event was handled during the pause");
        QCOMPARE(checks.size(), 2);
        QCOMPARE(draws.size(), 1);
        QVERIFY(checks[1] >= pauseEnd);
        QVERIFY(draws[0] > checks[1]);
        QVERIFY(windows->State->CurrentCompound != 0);
    }
};

QTEST_MAIN(TestQueuedInput)
#include "tst_queuedinput.moc"

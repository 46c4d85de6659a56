// The program's start-up, keys and dialogs on whichever platform the suite is run on: offscreen under CTest,
// natively on Wayland (and X11) from scripts/ci/wayland.sh. Each dialog is answered only once it really has
// the focus, so that the compositor's round trips (activation, configure) happen as they do for a learner.

#include "OwnAccessOwner.h"
#include "TestSettings.h"
#include "TopLevel.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

const QString Password = QString::fromUtf8(TestAccessPassword);

// Waits until `dialog` has the focus, then gives the compositor a moment to tell the program so (activation,
// configure), as a learner's reaction would.
bool WaitUntilFocused(QWidget* dialog)
{
    if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
        return false;
    QTest::qWait(200);
    return true;
}

// What the desktop was told about a dialog while it was open.
struct TOpened
{
    bool Focused = false;
    bool TransientForMain = false;
    bool Modal = false;
};

// With TAVESSA_SHOTS_DIR set (scripts/ci/wayland.sh does), a picture of the whole screen as the compositor
// shows it, for a look by eye: taken with grim, or, for a compositor nested in the X display
// TAVESSA_SHOTS_XDISPLAY, as an X window dump of that display.
void TakePicture(const QString& name)
{
    const QString directory = qEnvironmentVariable("TAVESSA_SHOTS_DIR");
    const QString display = qEnvironmentVariable("TAVESSA_SHOTS_XDISPLAY");
    const QString file = directory + QLatin1Char('/') + name;
    if (directory.isEmpty())
        return;
    if (display.isEmpty())
        QProcess::execute(QStringLiteral("grim"), {file + QStringLiteral(".png")});
    else
        QProcess::execute(QStringLiteral("xwd"),
                          {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-display"),
                           display, QStringLiteral("-out"), file + QStringLiteral(".xwd")});
}

TOpened Record(QWidget* dialog, QWidget* main)
{
    TOpened opened;
    opened.Focused = WaitUntilFocused(dialog);
    TakePicture(dialog->objectName());
    opened.TransientForMain = dialog->windowHandle() && main->windowHandle() &&
                              dialog->windowHandle()->transientParent() == main->windowHandle();
    opened.Modal = dialog->isModal() && QApplication::activeModalWidget() == dialog;
    return opened;
}

// With TAVESSA_CLICK_MAIN set to "x y" (scripts/ci/wayland.sh does, on the X display that a nested
// compositor runs in), real input through xdotool: a click there, on a part of the main window that no dialog
// covers, and key presses that reach whichever window the compositor gives the keyboard. Elsewhere the main
// window asks for the focus itself, as the click would give it, and keys go to the focused window.
QStringList RealClickPlace()
{
    const QStringList place = qEnvironmentVariable("TAVESSA_CLICK_MAIN").split(QLatin1Char(' '));
    return place.size() == 2 ? place : QStringList();
}

void ClickMainWindow(QWidget* main)
{
    const QStringList place = RealClickPlace();
    if (place.isEmpty()) {
        main->activateWindow();
        return;
    }
    // Clicked as a hand clicks: the button held a moment, while the program goes on handling what arrives.
    // A click made while the program waits for it to end would reach the program as press and release at
    // once, as no mouse sends them.
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), place.at(0), place.at(1),
                             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                             QStringLiteral("0.15"), QStringLiteral("mouseup"), QStringLiteral("1")});
    // Done once the program has had the press and the release (it sees the buttons of a window a dialog
    // blocks as well), so that what follows answers the click and not the state before it.
    if (!QTest::qWaitFor([] { return QGuiApplication::mouseButtons() != Qt::NoButton; }, 2000))
        qInfo("the program saw the click's press and release at once, or none of it");
    else if (!QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, 2000))
        qInfo("the program saw no release of the click");
}

// With TAVESSA_FROM_TASK_BAR set to a command (scripts/ci/wayland-desktops.sh sets it for KWin 6), a
// minimised dialog is brought back as from the task bar: that compositor minimises the blocked main window
// with its modal dialog, which leaves nothing of the program to click.
QString TaskBarCommand()
{
    return qEnvironmentVariable("TAVESSA_FROM_TASK_BAR");
}

void PressEscape()
{
    if (!RealClickPlace().isEmpty())
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    else if (QWindow* focused = QGuiApplication::focusWindow())
        QTest::keyClick(focused, Qt::Key_Escape);
}

// Whether the platform gives the focus back to the main window when a dialog closes, as every window manager
// and compositor does; the offscreen platform does not.
bool RefocusesMainWindow()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace

class TestNativeWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void newFormulaByAltN();
    void checkHoldsTheVerdict();
    void dialogs_data();
    void dialogs();
    void refusalBelongsToTheMainWindow();
    void blockedMainWindowGivesTheFocusBack_data();
    void blockedMainWindowGivesTheFocusBack();
    void focusedControlIsVisible_data();
    void focusedControlIsVisible();

private:
    QMainWindow* m_main = nullptr;
    std::unique_ptr<TModalGuard> m_guard;
    QTemporaryDir m_noAccessFile;
};

void TestNativeWindows::initTestCase()
{
    SetVerdictPauseMs(3000);
    StartApplication();
    m_main = qobject_cast<QMainWindow*>(TopLevel(QStringLiteral("MainForm")));
    QVERIFY(m_main);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QVERIFY(WaitUntilFocused(m_main));
    TakePicture(QStringLiteral("MainForm"));
    // The built-in (test) password applies, whatever password file this machine has.
    auto* password = static_cast<TPasswordDlg*>(TopLevel(QStringLiteral("PasswordDlg")));
    QVERIFY(password);
    password->SetAccessFile(m_noAccessFile.filePath(QStringLiteral("access")), OwnAccessOwner());
}

void TestNativeWindows::cleanupTestCase()
{
    // The program's windows go when its event loop ends, as at the end of a real run.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(!TopLevel(QStringLiteral("MainForm")));
}

void TestNativeWindows::init()
{
    m_guard = std::make_unique<TModalGuard>();
    if (!RefocusesMainWindow())
        m_main->activateWindow();
    QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == m_main; }));
}

void TestNativeWindows::cleanup()
{
    m_guard.reset();
}

void TestNativeWindows::newFormulaByAltN()
{
    // The access key presses "neue Formel" a moment later, as the toolkit shows the press.
    auto* name = Find<QLineEdit>(m_main, "Edit1");
    const QString example = name->text();
    QTest::keyClick(m_main, Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(name->text() != example);
    QVERIFY(!name->text().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>(m_main, "Button1"));
}

void TestNativeWindows::checkHoldsTheVerdict()
{
    // Unanswered boxes are wrong. The verdict stays on screen through the pause while the window keeps
    // painting (this timer runs in the pause), and is gone after it, with the focus on "neue Formel".
    auto* verdict = Find<QLineEdit>(m_main, "Edit10");
    QElapsedTimer clock;
    qint64 firstShown = -1;
    qint64 lastShown = -1;
    QTimer watch;
    connect(&watch, &QTimer::timeout, verdict, [&] {
        if (verdict->text() == QLatin1String("falsch")) {
            lastShown = clock.elapsed();
            if (firstShown < 0)
                firstShown = lastShown;
        }
    });
    clock.start();
    watch.start(50);
    QTest::keyClick(m_main, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(firstShown >= 0 && verdict->text().isEmpty());
    QVERIFY2(lastShown - firstShown >= 1000, qPrintable(QString::number(lastShown - firstShown)));
    QVERIFY(Find<QPlainTextEdit>(m_main, "Memo1")->toPlainText().contains(QStringLiteral("fehlerhaft")));
    QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>(m_main, "Button2"));
}

void TestNativeWindows::dialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("enter");        // left with Enter, else Esc
    QTest::addColumn<bool>("settingsOpen"); // the right password is typed and the settings open
    QTest::newRow("About box, Enter") << "AboutBox" << true << false;
    QTest::newRow("About box, Esc") << "AboutBox" << false << false;
    QTest::newRow("password, Esc") << "PasswordDlg" << false << false;
    QTest::newRow("settings, Enter") << "ProgEinstForm" << true << true;
    QTest::newRow("settings, Esc") << "ProgEinstForm" << false << true;
}

void TestNativeWindows::dialogs()
{
    QFETCH(QString, dialog);
    QFETCH(bool, enter);
    QFETCH(bool, settingsOpen);
    const Qt::Key key = enter ? Qt::Key_Return : Qt::Key_Escape;
    QMap<QString, TOpened> opened;
    const auto answer = [&](QWidget* shown) {
        opened[shown->objectName()] = Record(shown, m_main);
        if (shown->objectName() == QLatin1String("PasswordDlg") && settingsOpen) {
            auto* field = Find<QLineEdit>(shown, "Password");
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, Password, Qt::NoModifier);
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
    };
    {
        TModalHandler settingsStep(answer, "TProgEinstForm");
        TModalHandler passwordStep(answer, "TPasswordDlg");
        TModalHandler aboutStep(answer, "TAboutBox");
        const char* action = dialog == QLatin1String("AboutBox") ? "HelpAboutItem" : "Einstellungen1";
        m_main->findChild<QAction*>(QLatin1String(action))->trigger();
    }
    QVERIFY2(opened.contains(dialog), qPrintable(QStringList(opened.keys()).join(QLatin1Char(' '))));
    for (auto shown = opened.cbegin(); shown != opened.cend(); ++shown) {
        const QByteArray name = shown.key().toLatin1();
        QVERIFY2(shown->Focused, name.constData());
        QVERIFY2(shown->TransientForMain, name.constData());
        QVERIFY2(shown->Modal, name.constData());
    }
    QVERIFY(TopLevel(dialog)->isHidden());
    if (RefocusesMainWindow())
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == m_main; }));
}

void TestNativeWindows::refusalBelongsToTheMainWindow()
{
    // A wrong password: the "Fehler" box over the password dialog, which belongs to the main window.
    QWindow* refusalTransientFor = nullptr;
    bool refusalFocused = false;
    TModalHandler refusal(
        [&](QWidget* box) {
            refusalFocused = WaitUntilFocused(box);
            refusalTransientFor = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        "QMessageBox");
    TModalHandler passwordStep(
        [&](QWidget* shown) {
            QVERIFY(WaitUntilFocused(shown));
            auto* field = Find<QLineEdit>(shown, "Password");
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QStringLiteral("falsch"),
                                Qt::NoModifier);
            QTest::keyClick(field, Qt::Key_Return);
        },
        "TPasswordDlg");
    m_main->findChild<QAction*>(QStringLiteral("Einstellungen1"))->trigger();
    QCOMPARE(refusal.Handled(), 1);
    QVERIFY(refusalFocused);
    QWidget* passwordDlg = TopLevel(QStringLiteral("PasswordDlg"));
    QVERIFY(refusalTransientFor && refusalTransientFor == passwordDlg->windowHandle());
    QCOMPARE(passwordDlg->windowHandle()->transientParent(), m_main->windowHandle());
}

void TestNativeWindows::blockedMainWindowGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("minimise"); // the dialog is minimised first, as its title bar may offer
    QTest::newRow("About box") << "AboutBox" << false;
    QTest::newRow("About box, minimised") << "AboutBox" << true;
    QTest::newRow("password") << "PasswordDlg" << false;
    QTest::newRow("password, minimised") << "PasswordDlg" << true;
}

void TestNativeWindows::blockedMainWindowGivesTheFocusBack()
{
    // The learner clicks the main window while a dialog is open, or minimises the dialog and clicks the main
    // window or, where that went with it, the program in the task bar: the dialog comes back with the focus,
    // and Esc, sent where the keyboard focus is, closes it.
    QFETCH(QString, dialog);
    QFETCH(bool, minimise);
    bool focusedAgain = false;
    bool shownAgain = false;
    bool closedByEsc = false;
    const auto answer = [&](QWidget* shown) {
        QVERIFY(WaitUntilFocused(shown));
        if (minimise) {
            shown->showMinimized();
            // The desktop takes the keyboard from the window it minimised; the learner acts after that.
            if (RefocusesMainWindow() &&
                !QTest::qWaitFor([shown] { return QApplication::activeWindow() != shown; }))
                qInfo("the desktop left the keyboard with the minimised dialog");
            // A learner's reaction time: where the desktop gives the dialog back at once (KWin 5.27, mutter
            // 48), a click in the very millisecond of its return makes the compositor take the keyboard back
            // and forth before the toolkit has seen it arrive, and no hand clicks that fast.
            QTest::qWait(200);
        }
        if (minimise && !TaskBarCommand().isEmpty())
            QProcess::execute(TaskBarCommand(), {});
        else
            ClickMainWindow(m_main);
        focusedAgain = WaitUntilFocused(shown);
        // A platform may report the restored state a little after the focus (Windows, by a later message).
        shownAgain = QTest::qWaitFor([shown] { return !shown->isMinimized(); });
        TakePicture(shown->objectName() + QStringLiteral("-again"));
        PressEscape();
        closedByEsc = QTest::qWaitFor([shown] { return !shown->isVisible(); });
    };
    {
        TModalHandler passwordStep(answer, "TPasswordDlg");
        TModalHandler aboutStep(answer, "TAboutBox");
        const char* action = dialog == QLatin1String("AboutBox") ? "HelpAboutItem" : "Einstellungen1";
        m_main->findChild<QAction*>(QLatin1String(action))->trigger();
    }
    QVERIFY(focusedAgain);
    QVERIFY(shownAgain);
    QVERIFY(closedByEsc);
}

void TestNativeWindows::focusedControlIsVisible_data()
{
    QTest::addColumn<QSize>("room"); // the size the desktop gives the window; empty: as the program placed it
    QTest::newRow("as placed") << QSize();
    // GNOME at twice the scale on a 1366x768 screen gives the window 683x384 whatever it asked for.
    QTest::newRow("given less room") << QSize(683, 384);
    QTest::newRow("given little room") << QSize(300, 200);
}

void TestNativeWindows::focusedControlIsVisible()
{
    // Tab through the window: every control that takes the focus lies wholly within what is shown of the
    // client area, on a screen too small for the window (where it scrolls) as on a large one, and when the
    // desktop makes the window smaller than it asked. CTest runs this at twice the scale on the offscreen
    // platform's 800x600 screen as well.
    QFETCH(QSize, room);
    const QSize placed = m_main->size();
    const auto restore = qScopeGuard([&] { m_main->resize(placed); });
    if (!room.isEmpty()) {
        // A desktop may keep its own size for the window (GNOME keeps a maximised one); the check holds for
        // whatever size the window has.
        m_main->resize(room);
        if (!QTest::qWaitFor([&] { return m_main->size() == room; }, 2000))
            qInfo("the desktop keeps the window at %dx%d", m_main->width(), m_main->height());
    }
    auto* scroll = m_main->findChild<QScrollArea*>(QStringLiteral("ClientScrollArea"));
    QWidget* shown = scroll ? scroll->viewport() : m_main->centralWidget();
    // From the first answer box through the statistics to the hint list, which keeps Tab for itself.
    QWidget* focus = Find<QWidget>(m_main, "ComboBox1");
    focus->setFocus();
    QStringList hidden;
    QSet<QWidget*> visited;
    while (focus && !visited.contains(focus)) {
        visited.insert(focus);
        QApplication::processEvents();
        const QRect place(focus->mapTo(m_main, QPoint()), focus->size());
        const QRect area(shown->mapTo(m_main, QPoint()), shown->size());
        // Of a control larger than the shown area, its beginning is shown.
        const bool across =
            place.left() >= area.left() && (place.width() > area.width() || place.right() <= area.right());
        const bool down =
            place.top() >= area.top() && (place.height() > area.height() || place.bottom() <= area.bottom());
        if (!across || !down)
            hidden << QStringLiteral("%1 at %2,%3 outside %4,%5 %6x%7")
                          .arg(focus->objectName())
                          .arg(place.x())
                          .arg(place.y())
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height());
        if (focus->objectName() == QLatin1String("Memo1"))
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    QVERIFY(visited.contains(Find<QWidget>(m_main, "Edit8")));
    QVERIFY(visited.contains(Find<QWidget>(m_main, "Memo1")));
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1String("; "))));
}

QTEST_MAIN(TestNativeWindows)
#include "tst_nativewindows.moc"

#pragma once

#include "ABOUT.h"
#include "ProgEinst.h"
#include "SDIMAIN.h"
#include "Startup.h"
#include "TrainerFixture.h"
#include "passwort.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The control `name` of `window`; fails the test when it is missing or of another kind. The dialogs are
// children of the main window and reuse names of its controls (Button1, CheckBox1), so a control inside
// another window does not count, whichever comes first among the children.
template <typename Control> Control* Find(QWidget* window, const char* name)
{
    const auto inOtherWindow = [window](const QObject* control) {
        for (const QObject* parent = control->parent(); parent && parent != window;
             parent = parent->parent()) {
            if (parent->isWidgetType() && static_cast<const QWidget*>(parent)->isWindow())
                return true;
        }
        return false;
    };
    for (Control* control : window->findChildren<Control*>(QLatin1String(name))) {
        if (!inOtherWindow(control))
            return control;
    }
    qFatal("no control %s of the expected kind", name);
}

namespace WindowFixtureDetail {

inline QString ClassName(const QWidget* window)
{
    return QString::fromLatin1(window->metaObject()->className());
}

// Closes a window that is still open, so that its exec() returns.
inline void CloseIfOpen(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

// Fails the running test once for each window named in `windows`.
inline void FailFor(const QStringList& windows, const char* what)
{
    for (const QString& window : windows)
        QTest::qFail(qPrintable(window + QLatin1Char(' ') + QLatin1String(what)), __FILE__, __LINE__);
}

} // namespace WindowFixtureDetail

// Handles the next modal window of class `className` (any class when it is null) from inside that window's
// own event loop: `handle` gets it once it is the active modal widget. A handler only records what it sees
// and acts as the learner would; the test asserts after exec() has returned. A window that `handle` leaves
// open is a fault of the program (or of the test): the test fails for it, and the window is closed so that
// its exec() returns. A modal window that no handler takes and that stays active for StuckMs fails the test
// and is closed too, so a wrong or surplus window fails the test instead of hanging it. Polling stops when
// the handler goes out of scope, so a window that never came cannot reach a later test; the failures are
// reported then.
class TModalHandler : public QObject
{
public:
    // Long enough for a password check (Argon2id, a fifth of a second alone) on a machine that is busy with
    // other builds and tests.
    static constexpr int StuckMs = 10000;

    explicit TModalHandler(std::function<void(QWidget*)> handle, const char* className = nullptr)
        : m_handle(std::move(handle)), m_className(className)
    {
        connect(&m_timer, &QTimer::timeout, this, &TModalHandler::Poll);
        m_timer.start(10);
    }

    ~TModalHandler() override
    {
        WindowFixtureDetail::FailFor(m_leftOpen, "was still open after its handler");
        WindowFixtureDetail::FailFor(m_unexpected, "stayed open while the handler waited for another window");
    }

    int Handled() const { return m_handled; }

private:
    void Poll()
    {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal) {
            m_stuck = nullptr;
            return;
        }
        if (!m_className || modal->inherits(m_className)) {
            m_timer.stop();
            ++m_handled;
            m_handle(modal);
            if (modal && modal->isVisible()) {
                m_leftOpen << WindowFixtureDetail::ClassName(modal);
                WindowFixtureDetail::CloseIfOpen(modal);
            }
            return;
        }
        if (modal != m_stuck) {
            m_stuck = modal;
            m_stuckSince.start();
        } else if (m_stuckSince.elapsed() > StuckMs) {
            m_unexpected << WindowFixtureDetail::ClassName(modal);
            WindowFixtureDetail::CloseIfOpen(modal);
        }
    }

    std::function<void(QWidget*)> m_handle;
    const char* m_className;
    QTimer m_timer;
    int m_handled = 0;
    QPointer<QWidget> m_stuck;
    QElapsedTimer m_stuckSince;
    QStringList m_leftOpen;
    QStringList m_unexpected;
};

// For the whole of a test: a modal window that no handler takes and that stays active for
// TModalHandler::StuckMs fails the test and is closed, so that a test that forgot a handler fails instead of
// hanging. The failures are reported when the guard goes, at the latest in the test's cleanup().
class TModalGuard : public QObject
{
public:
    TModalGuard()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != m_stuck) {
                m_stuck = modal;
                m_stuckSince.start();
            } else if (modal && m_stuckSince.elapsed() > TModalHandler::StuckMs) {
                m_closed << WindowFixtureDetail::ClassName(modal);
                WindowFixtureDetail::CloseIfOpen(modal);
            }
        });
        m_timer.start(50);
    }

    ~TModalGuard() override
    {
        WindowFixtureDetail::FailFor(m_closed, "stayed open with no handler to take it");
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_stuck;
    QElapsedTimer m_stuckSince;
    QStringList m_closed;
};

// What a message box showed; reads the next message box and closes it with its first button.
struct TSeenMessage
{
    TSeenMessage()
        : m_handler(
              [this](QWidget* modal) {
                  auto* box = static_cast<QMessageBox*>(modal);
                  Seen = true;
                  Title = box->windowTitle();
                  Text = box->text();
                  Icon = box->icon();
                  for (QAbstractButton* button : box->buttons())
                      Buttons << button->text();
                  if (QAbstractButton* first = box->buttons().value(0))
                      first->click();
              },
              "QMessageBox")
    {}

    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;

private:
    TModalHandler m_handler;
};

// Waits until `window` is the application's active window. QTest::qWaitForWindowActive does not wait for a
// dialog: a window counts as active while the window it is transient for is, before it has the focus itself.
inline bool WaitForActiveWindow(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// A fresh state with its four windows, the main window shown as at start-up.
inline std::unique_ptr<TApplicationWindows> ShownWindows()
{
    auto windows = CreateApplicationWindows();
    windows->MainForm->show();
    if (!QTest::qWaitForWindowExposed(windows->MainForm.get()))
        qFatal("the main window was never shown");
    return windows;
}

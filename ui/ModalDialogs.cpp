#include "ModalDialogs.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Whether `window` is the modal dialog's own or one of its own windows (a drop-down list, a context menu),
// which the dialog does not block.
bool BelongsTo(const QWindow* window, const QWindow* modal)
{
    for (const QWindow* own = window; own; own = own->transientParent()) {
        if (own == modal)
            return true;
    }
    return false;
}

// The open modal dialog when `focused`, a window it blocks, has the keyboard; null otherwise.
QWidget* DialogBlocking(const QWindow* focused)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!focused || !modal || !modal->windowHandle() || BelongsTo(focused, modal->windowHandle()))
        return nullptr;
    if (focused->type() == Qt::Popup || focused->type() == Qt::ToolTip)
        return nullptr;
    return modal;
}

void AskForDialog(QWidget* modal)
{
    if (modal->isMinimized())
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    // A desktop may give the focus to a window the dialog blocks; activating the dialog asks it to bring the
    // dialog back.
    modal->raise();
    modal->activateWindow();
}

// Asks for the dialog again at a press of a mouse button on a window it blocks, for as long as such a window
// has the keyboard. A desktop may refuse the first request, made when that window took the focus: mutter 43
// brings a window forward only for an input event of the moment, a button or key press, and Qt 6.4 names the
// last input it had, which may be a button's release or the pointer entering. Qt drops every event to a
// blocked window before the program could see it, so the buttons' state is watched while this lasts; it
// never lasts where the desktop grants the first request.
class TPressWatcher : public QObject
{
public:
    explicit TPressWatcher(QObject* owner) : QObject(owner)
    {
        // Well within the time a hand holds a button down.
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, &TPressWatcher::Check);
    }

    void Start()
    {
        m_buttons = QGuiApplication::mouseButtons();
        if (!m_timer.isActive())
            m_timer.start();
    }

private:
    void Check()
    {
        QWidget* modal = DialogBlocking(QGuiApplication::focusWindow());
        if (!modal) {
            m_timer.stop();
            return;
        }
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        if (buttons != Qt::NoButton && m_buttons == Qt::NoButton)
            AskForDialog(modal);
        m_buttons = buttons;
    }

    QTimer m_timer;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};

void BringBackModalDialog(QWindow* focused, TPressWatcher* watcher)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!focused || !modal || !modal->windowHandle())
        return;
    // A desktop may offer to minimise the dialog although its flags ask for no such button (KWin's title bars
    // on Wayland, and the one Qt draws itself under GNOME, show one on every window). Whichever window takes
    // the focus then, the dialog is restored: Windows itself hands the focus of a click on the blocked window
    // to the dialog, minimised or not.
    if (modal->isMinimized())
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    if (!DialogBlocking(focused))
        return;
    AskForDialog(modal);
    watcher->Start();
}

} // namespace

void KeepModalDialogInFront(QWidget* owner)
{
    auto* watcher = new TPressWatcher(owner);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, owner,
                     [watcher](QWindow* focused) { BringBackModalDialog(focused, watcher); });
}

#include "ModalDialogs.h"

#include <QApplication>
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

void BringBackModalDialog(QWindow* focused)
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
    if (BelongsTo(focused, modal->windowHandle()))
        return;
    if (focused->type() == Qt::Popup || focused->type() == Qt::ToolTip)
        return;
    // A desktop may give the focus to a window the dialog blocks; activating the dialog asks it to bring the
    // dialog back.
    modal->raise();
    modal->activateWindow();
}

} // namespace

void KeepModalDialogInFront(QWidget* owner)
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, owner, &BringBackModalDialog);
}

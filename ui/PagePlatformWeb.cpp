#include "PagePlatform.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <emscripten.h>

// The page (dist/web/tavessa.html) holds a polite live region, #announcement, outside the toolkit's elements.
// Emptied first, so that the same text said twice is read twice.
EM_JS(void, TavessaAnnounce, (const char* text), {
    const region = document.getElementById('announcement');
    if (!region)
        return;
    region.textContent = "";
    const words = UTF8ToString(text);
    setTimeout(
        function() { region.textContent = words; }, 50);
})

// Qt 6.8 gives the keyboard focus to one hidden text field of the page (its data-qinputcontext property set)
// whenever a control takes the focus, and a phone or tablet shows its on-screen keyboard for a focused text
// field. With inputmode "none" it shows none, while keys of a real keyboard still arrive. A changed mode
// counts from the next focusing, so the field is focused again; the focus change comes from the tap itself,
// which lets a tablet show the keyboard then.
EM_JS(void, TavessaSetOnScreenKeyboard, (int wanted), {
    const field = Array.prototype.find.call(
        document.querySelectorAll('input'),
        function(input) { return input['data-qinputcontext'] != undefined; });
    if (!field)
        return;
    const mode = wanted ? "text" : "none";
    if (field.getAttribute('inputmode') == mode)
        return;
    field.setAttribute('inputmode', mode);
    if (document.activeElement == field) {
        field.blur();
        field.focus();
    }
})

namespace {

// A password field on the screen. A dialog's controls can take the focus while the dialog is still hidden.
bool NeedsOnScreenKeyboard(const QWidget* widget)
{
    const auto* field = qobject_cast<const QLineEdit*>(widget);
    return field && field->isVisible() && !field->isReadOnly() && field->echoMode() != QLineEdit::Normal;
}

// Follows the focus, and the windows that come and go with their focused controls.
class TOnScreenKeyboard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched->isWidgetType())
                TavessaSetOnScreenKeyboard(NeedsOnScreenKeyboard(QApplication::focusWidget()));
            break;
        default:
            break;
        }
        return false;
    }
};

// A window placed before its main window was shown lies below it on the page; each showing brings it up.
class TRaiseWhenShown : public QObject
{
public:
    explicit TRaiseWhenShown(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            window->raise();
            window->activateWindow();
        }
        return false;
    }
};

} // namespace

void AnnounceInPage(const QString& text)
{
    TavessaAnnounce(text.toUtf8().constData());
}

void AddPageFonts()
{
    // Built into the page from Debian's fonts-liberation (cmake/TavessaWeb.cmake).
    for (const char* face : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(QLatin1String(face)) < 0)
            qWarning("tavessa: the font %s could not be loaded", face);
    }
}

void KeepOnScreenKeyboardForPasswords()
{
    TavessaSetOnScreenKeyboard(false);
    qApp->installEventFilter(new TOnScreenKeyboard(qApp));
}

void PlaceOnPage(QWidget* window)
{
    // Without this, a window given its place at once would make every other child of its parent window (the
    // main window's menu bar, central area and status bar) a window of its own, which the page leaves blank.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // While the window is being made it exists without its place; Qt's bridge must not hear of it then.
    // It learns of every control when the window is shown.
    const bool accessibilityOn = QAccessible::isActive();
    QAccessible::setActive(false);
    window->winId();
    QAccessible::setActive(accessibilityOn);
    new TRaiseWhenShown(window);
}

namespace {

// Places the dialogs once the main window's first frame is on the screen. Qt paints the window in the page's
// animation-frame callback, and a call queued from its paint event runs after the browser has shown that
// frame. Each place takes a window element of its own on the page, made before the first frame until now.
class TDialogsAfterFirstFrame : public QObject
{
public:
    TDialogsAfterFirstFrame(QWidget* main, std::initializer_list<QWidget*> dialogs)
        : QObject(main), m_main(main), m_dialogs(dialogs.begin(), dialogs.end())
    {
        main->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Place(); });
        }
        return false;
    }

private:
    void Place()
    {
        for (QWidget* dialog : m_dialogs)
            PlaceOnPage(dialog);
        // Last: Qt activates each window as it gets its place, the hidden dialogs too.
        m_main->activateWindow();
        deleteLater();
    }

    QWidget* m_main;
    QList<QWidget*> m_dialogs;
};

} // namespace

void StartDialogsOnPage(QWidget* main, std::initializer_list<QWidget*> dialogs)
{
    new TDialogsAfterFirstFrame(main, dialogs);
}

bool MessagesShowInsideDialogs()
{
    return false;
}

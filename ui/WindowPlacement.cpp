#include "WindowPlacement.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The frame that the window manager gives the program's windows: the title bar above and the same border on
// the other sides (another window's bottom resize handle is left out, so that it cannot move a centred
// dialog). Read from another window on screen, because a hidden window's own frame is not known reliably.
QMargins FrameMargins(const QWidget* window)
{
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible())
            continue;
        const QRect frame = other->frameGeometry();
        const QRect client = other->geometry();
        if (frame != client && frame.contains(client)) {
            const int border = client.left() - frame.left();
            return {border, client.top() - frame.top(), border, border};
        }
    }
    return {};
}

// Shrinks a framed window whose frame reaches beyond the area it must stay in, once the window manager has
// framed it; then it is done.
class TFrameKeeper : public QObject
{
public:
    TFrameKeeper(QWidget* window, const QRect& available) : QObject(window), m_available(available)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            auto* window = static_cast<QWidget*>(watched);
            const QRect frame = window->frameGeometry();
            const QRect client = window->geometry();
            if (window->isVisible() && frame != client) {
                if (!m_available.contains(frame)) {
                    const int over = frame.bottom() - m_available.bottom();
                    if (over > 0)
                        window->resize(client.width(), client.height() - over);
                }
                window->removeEventFilter(this);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect m_available;
};

// The client area in a scroll area that keeps the focused control in view: when the focus moves, and when
// the window is made smaller (a desktop may do that at any time) with the focus where it was.
class TClientScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    void ShowFocusedControl()
    {
        // The whole control is scrolled into view: ensureWidgetVisible would show only the text cursor of a
        // field or an answer box, leaving the rest of it under the edge or a scroll bar.
        QWidget* focused = QApplication::focusWidget();
        QWidget* client = widget();
        if (focused && client && client->isAncestorOf(focused)) {
            const QRect place(focused->mapTo(client, QPoint()), focused->size());
            ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                          place.height() / 2 + 1);
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        ShowFocusedControl();
    }
};

// Puts the client area into a scroll area at the first resize that leaves it too little room; then it is
// done.
class TScrollSwitch : public QObject
{
public:
    TScrollSwitch(QMainWindow* window, const QSize& clientSize) : QObject(window), m_clientSize(clientSize)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a resize counts; the window also sends events while it is being destroyed, when it is no
        // longer a QMainWindow.
        auto* window = event->type() == QEvent::Resize ? qobject_cast<QMainWindow*>(watched) : nullptr;
        if (window && window->centralWidget()) {
            const QSize room = window->centralWidget()->size();
            if (room.width() < m_clientSize.width() || room.height() < m_clientSize.height()) {
                window->removeEventFilter(this);
                // Moving the controls into the scroll area hides them for a moment, which moves the focus.
                const QPointer<QWidget> focused = window->focusWidget();
                ScrollClientArea(window, m_clientSize);
                if (focused)
                    focused->setFocus(Qt::OtherFocusReason);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSize m_clientSize;
};

// Qt's own title bar on Wayland: a border of 3 pixels around the window and a bar of 30 pixels above it. The
// title, in a 14-pixel type, is centred on the whole width and shown only where neither the window icon (35
// pixels from the left edge) nor the three buttons (77 pixels from the right edge) are.
constexpr QMargins DrawnTitleBarFrame(3, 30, 3, 3);
constexpr int DrawnTitlePixelSize = 14;
constexpr int DrawnTitleBarButtonsWidth = 77;
// What the bar's own text layout may take beyond the measured width.
constexpr int DrawnTitleSlack = 2;

bool HasDrawnTitleBar(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           handle->frameMargins() == DrawnTitleBarFrame;
}

void WidenForDrawnTitle(QWidget* dialog)
{
    if (!HasDrawnTitleBar(dialog))
        return;
    QFont titleFont = QGuiApplication::font();
    titleFont.setPixelSize(DrawnTitlePixelSize);
    const int titleWidth =
        static_cast<int>(std::ceil(QFontMetricsF(titleFont).horizontalAdvance(dialog->windowTitle())));
    // Centred on the frame, the title clears the buttons when the frame is as wide as the title and the
    // buttons' room on both sides.
    const int frameWidth = titleWidth + DrawnTitleSlack + 2 * DrawnTitleBarButtonsWidth;
    const int extra = frameWidth - DrawnTitleBarFrame.left() - DrawnTitleBarFrame.right() - dialog->width();
    if (extra <= 0)
        return;
    for (QWidget* control : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow())
            control->move(control->x() + extra / 2, control->y());
    }
    dialog->setFixedWidth(dialog->width() + extra);
}

} // namespace

QRect UsableArea(const QScreen& screen)
{
    // A compositor such as sway centres a window on the whole output, so a title bar and border it draws
    // (sway: 27 px) and a panel (swaybar: 21 px) need room above and the panel's room below as well; GNOME
    // and KDE keep windows out of their panels themselves.
    constexpr int WaylandTitleAndPanel = 70;
    const QRect available = screen.availableGeometry();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        available == screen.geometry())
        return available.adjusted(0, WaylandTitleAndPanel, 0, 0);
    return available;
}

QRect PlaceOnScreen(const QSize& size, const QRect& available)
{
    QRect placed(QPoint(), size.boundedTo(available.size()));
    placed.moveCenter(available.center());
    placed.moveTopLeft(
        QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top())));
    return placed;
}

void PlaceWindowFrame(QWidget* window, const QPoint& place)
{
    // The client area is placed, not the frame: Qt reads a position as the frame's only once the window
    // manager has framed the window, so moving the frame would land elsewhere on the first showing.
    const QMargins margins = FrameMargins(window);
    window->setGeometry(QRect(place + QPoint(margins.left(), margins.top()), window->size()));
}

QPoint CentredFramePlace(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect frame(QPoint(), window->size().grownBy(FrameMargins(window)));
    frame.moveCenter(screen->availableGeometry().center());
    return frame.topLeft();
}

int ScrollClientArea(QMainWindow* window, const QSize& clientSize)
{
    auto* scroll = new TClientScrollArea(window);
    scroll->setObjectName(QStringLiteral("ClientScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls only
    QWidget* client = window->takeCentralWidget();
    client->setFixedSize(clientSize);
    scroll->setWidget(client);
    window->setCentralWidget(scroll);
    QObject::connect(qApp, &QApplication::focusChanged, scroll, &TClientScrollArea::ShowFocusedControl);
    return scroll->verticalScrollBar()->sizeHint().width();
}

void ScrollClientAreaWhenSmaller(QMainWindow* window, const QSize& clientSize)
{
    new TScrollSwitch(window, clientSize);
}

void PlaceFrameWithin(QWidget* window, const QRect& placed, const QRect& available)
{
    window->resize(placed.size());
    window->move(placed.topLeft());
    new TFrameKeeper(window, available);
}

void FitTitleIntoDrawnTitleBar(QWidget* dialog)
{
    // The title bar exists once the window is on screen, which is after its show event; a call queued from
    // there comes before its first frame.
    QMetaObject::invokeMethod(
        dialog, [dialog] { WidenForDrawnTitle(dialog); }, Qt::QueuedConnection);
}

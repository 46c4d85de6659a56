#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMainWindow;
class QScreen;
class QWidget;

// The part of `screen` a window of the program may take, title bar included. On Wayland the screen's
// available area is the whole output: a client learns neither the desktop's panels nor the height of a title
// bar the compositor draws, and cannot place itself, so room is left for a title bar and a panel.
QRect UsableArea(const QScreen& screen);

// Where a window of `size` goes in `available`: centred, but never larger than the area and never beyond its
// top or left edge, so that at a large scale on a small screen the title and menu bar stay reachable.
QRect PlaceOnScreen(const QSize& size, const QRect& available);

// Puts a window's frame (title bar and border included) with its top left corner at `place`. Before its first
// showing a window has no frame yet; it is placed as if it had the frame of the program's other framed
// windows, so that it opens at the same place every time, with or without a window manager.
void PlaceWindowFrame(QWidget* window, const QPoint& place);

// The place of a window's frame centred on its screen.
QPoint CentredFramePlace(const QWidget* window);

// Puts `window`'s client area of `clientSize` into a scroll area, for a screen too small for the window: the
// controls keep their sizes and places and scroll, and the focused control is scrolled into view when the
// focus moves and when the window shrinks. Returns the width the vertical scroll bar takes beside the
// controls.
int ScrollClientArea(QMainWindow* window, const QSize& clientSize);

// Does the same once the desktop makes `window` too small for its client area of `clientSize`; until then
// the window and what a screen reader sees of it stay as they are. The focus stays where it was.
void ScrollClientAreaWhenSmaller(QMainWindow* window, const QSize& clientSize);

// Places `window` at `placed` for a screen too small for it: the frame's top left corner, title bar included,
// goes to the corner of `placed`, and once the window manager has framed the window its size shrinks so that
// the frame's bottom stays within `available` as well.
void PlaceFrameWithin(QWidget* window, const QRect& placed, const QRect& available);

// Makes a fixed-size dialog wide enough for its title where Qt draws the title bar itself (on Wayland, where
// the compositor leaves that to the program, as GNOME's does). That bar shows the title only between the
// window icon and three buttons, drawn whatever the window's flags ask for, and cuts a longer one at both
// ends. The controls keep their places to each other, centred in the new width. Called from the dialog's show
// event.
void FitTitleIntoDrawnTitleBar(QWidget* dialog);

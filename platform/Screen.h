// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen facts and window placement, as the settings file records them, and
// the bar window's place on the desktop: its hints, its corner, its
// activation.

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

struct WindowPlacement {
    int flags = 0;
    int showCmd = 1;  // 1 shown normally, 2 minimized, 0 hidden (applied to a window not yet shown)
    int minX = -1, minY = -1, maxX = 0, maxY = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // the normal rectangle
};

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual QSize PrimaryScreenSize() const = 0;  // in pixels
    virtual int LogicalDpi() const = 0;           // of the primary screen
    virtual bool ApplicationMinimized() const = 0;
    virtual WindowPlacement GetPlacement(const QWidget& window) const = 0;
    virtual void SetPlacement(QWidget& window, const WindowPlacement& placement) = 0;
    // Makes `window` a bar of the desktop: no taskbar or pager entry, above
    // other windows, and from now on kept at its corner (PlaceBar). Called
    // before the window is first shown.
    virtual void PrepareBarWindow(QWidget& window) = 0;
    // Calls `touched` whenever the pointer is at the top-left corner while a
    // window of the desktop's own lies over the bar there and takes the
    // pointer, as a screen-edge trigger of the window manager does. Where the
    // desktop has an action of its own on that corner, calls `cornerShared`
    // once for the user, ever, with the text that tells how to free it.
    virtual void WatchCorner(QWidget& bar, std::function<void()> touched,
                             std::function<void(const QString& howToFree)> cornerShared) = 0;
    // Puts the bar window at its place, the top-left corner of the primary
    // monitor, at `size`, and keeps it there, above any panel or dock along
    // that edge: it goes back when a window manager places it elsewhere, and
    // follows the corner when monitors change, folded or open. The corner need
    // not be the screen's origin (another monitor may lie left of it, no
    // monitor may hold the origin). A place and size the bar has already cost
    // nothing: this runs on every pointer movement over the bar.
    virtual void PlaceBar(QWidget& bar, QSize size) = 0;
    // Brings the program to the front: its open modal dialog, else `bar`,
    // becomes the active window, provided it is on the screen, enabled and
    // not active already.
    virtual void BringToFront(QWidget& bar) = 0;
    // Makes `bar` the active window with the keyboard focus, also when the
    // program is active already (a key bound by the desktop asked for it);
    // nothing while a modal dialog of the program is open.
    virtual void GiveKeyboard(QWidget& bar) = 0;
    // Centres `window` in the work area of the monitor that holds the bar;
    // on a monitor too small for it, its top-left corner stays in sight.
    virtual void CentreOnBarMonitor(QWidget& window) = 0;
    // Moves `window` the least distance that puts it inside the work area of
    // the monitor that holds the bar (a position saved on another monitor,
    // or for monitors that are no longer there).
    virtual void KeepOnBarMonitor(QWidget& window) = 0;
    // The folded `bar` is the active window: the window of another program
    // that had the keyboard before BringToFront or GiveKeyboard took it gets
    // it back, if it still exists and is still shown.
    virtual void GiveBackKeyboard(QWidget& bar) = 0;
};

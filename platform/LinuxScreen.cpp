#include "LinuxScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>

QSize LinuxScreen::PrimaryScreenSize() const
{
    const QScreen* screen = application_.primaryScreen();
    return screen ? screen->size() : QSize();
}

int LinuxScreen::LogicalDpi() const
{
    const QScreen* screen = application_.primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool LinuxScreen::ApplicationMinimized() const
{
    // Minimized when every visible window of the program is.
    bool any = false;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (!window->isMinimized())
            return false;
        any = true;
    }
    return any;
}

WindowPlacement LinuxScreen::GetPlacement(const QWidget& window) const
{
    // X11 has no placement flags or minimized and maximized positions: those
    // keys carry fixed values; the normal rectangle is the window's geometry.
    WindowPlacement placement;
    placement.showCmd = window.isMinimized() ? 2 : 1;
    const QRect g = window.geometry();
    placement.left = g.x();
    placement.top = g.y();
    placement.right = g.x() + g.width();
    placement.bottom = g.y() + g.height();
    return placement;
}

void LinuxScreen::SetPlacement(QWidget& window, const WindowPlacement& placement)
{
    window.setGeometry(placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top);
}

void LinuxScreen::PrepareBarWindow(QWidget& window)
{
    auto* x11 = application_.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    Display* display = x11->display();
    const Window id = static_cast<Window>(window.winId());  // creates the X window, still unmapped
    // Qt keeps states that are already on an unmapped window when it maps it.
    Atom states[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                     XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False),
                     XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
    XFlush(display);
}

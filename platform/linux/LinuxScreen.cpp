/*
 * Picks the screen service for the running windowing system and, on X11, writes window-manager
 * states onto the bar's window. The window has to be handed over before it is first shown, because
 * the states are set while it is still unmapped.
 */
#include "platform/linux/LinuxScreen.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

void LinuxScreen::PrepareBarWindow(QWidget& window)
{
    const Window id = static_cast<Window>(window.winId());  // creates the X window, still unmapped
    // Qt keeps states that are already on an unmapped window when it maps it.
    Atom states[] = {XInternAtom(display_, "_NET_WM_STATE_SKIP_TASKBAR", False),
                     XInternAtom(display_, "_NET_WM_STATE_SKIP_PAGER", False),
                     XInternAtom(display_, "_NET_WM_STATE_ABOVE", False)};
    // Format 32 means an array of C longs, which Atom is, even where a long has 64 bits.
    XChangeProperty(display_, id, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
    XFlush(display_);
}

std::unique_ptr<IScreen> CreateScreen(QGuiApplication& application)
{
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->display())
        return std::make_unique<LinuxScreen>(application, x11->display());
    return std::make_unique<QtScreen>(application);
}

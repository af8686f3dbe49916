#include "platform/linux/LinuxDesktop.h"

#include "platform/StateFolder.h"
#include "platform/qt/QtScreen.h"

#include <QGuiApplication>

#if DOVRANE_X11
#include "platform/x11/X11Screen.h"

#include <QtGui/qguiapplication_platform.h>
#endif

void ChooseWindowingSystem()
{
    // A Wayland client cannot put its window at the screen's corner: run on
    // XWayland unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

std::unique_ptr<IScreen> CreateScreen(QGuiApplication& application)
{
#if DOVRANE_X11
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->display() && x11->connection())
        return std::make_unique<X11Screen>(application, x11->display(), x11->connection());
#endif
    return std::make_unique<QtScreen>(application);
}

LinuxServices::LinuxServices(QGuiApplication& application)
    : profile(LinuxProfileFile::DefaultFolder()),
      icons(application.devicePixelRatio()),
      dialogs(StateFolder()),
      screen(CreateScreen(application)),
      services{profile, shell, icons, dialogs, *screen}
{
}

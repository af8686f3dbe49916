// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktop.h"

#include "platform/StateFolder.h"
#include "platform/qt/QtScreen.h"

#include <QGuiApplication>

#if DOVRANE_X11
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11StartupNotice.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

std::vector<char*> ChooseWindowingSystem(int argc, char* argv[])
{
    // A Wayland client cannot put its window at the screen's corner: run on
    // XWayland unless the user chose a platform. Asked for with Qt's -platform
    // argument, for this process alone: QT_QPA_PLATFORM would reach every
    // program started from the bar, which should run as the session's own.
    std::vector<char*> arguments(argv, argv + argc);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        static char platformOption[] = "-platform";
        static char x11[] = "xcb";
        arguments.insert(arguments.begin() + 1, {platformOption, x11});
    }
    arguments.push_back(nullptr);
    return arguments;
}

bool DisplayAvailable(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        for (const QLatin1String option : {QLatin1String("display"), QLatin1String("platform")}) {
            if (argument.startsWith(QLatin1String("-") + option) || argument.startsWith(QLatin1String("--") + option))
                return true;
        }
    }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool wayland = platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool x11 = platform.isEmpty() || platform.startsWith(QLatin1String("xcb"));
    return wayland || !x11 || !qEnvironmentVariableIsEmpty("DISPLAY");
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

std::unique_ptr<IStartupNotice> CreateStartupNotice(QGuiApplication& application)
{
#if DOVRANE_X11
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) {
        // The screen that DISPLAY names, as Qt connected to it.
        int screen = 0;
        char* host = nullptr;
        int display = 0;
        if (!xcb_parse_display(nullptr, &host, &display, &screen))
            screen = 0;
        std::free(host);
        return std::make_unique<X11StartupNotice>(application, x11->connection(), screen);
    }
#else
    Q_UNUSED(application);
#endif
    return nullptr;
}

LinuxServices::LinuxServices(QGuiApplication& application)
    : profile(LinuxProfileFile::DefaultFolder()),
      icons(application.devicePixelRatio()),
      dialogs(StateFolder()),
      screen(CreateScreen(application)),
      startupNotice(CreateStartupNotice(application)),
      services{profile, shell, icons, dialogs, *screen}
{
    shell.AnnounceStartsTo(startupNotice.get());
}

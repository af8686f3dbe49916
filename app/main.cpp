// Dovrane: a program launcher that waits, folded to one pixel, in the
// top-left corner of the screen.

#include "FormLook.h"
#include "LinuxIconService.h"
#include "LinuxProfileFile.h"
#include "LinuxScreen.h"
#include "LinuxShell.h"
#include "Main.h"
#include "QtDialogs.h"
#include "Services.h"
#include "TerminationWatcher.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A Wayland client cannot put its window at the screen's corner: run on
    // XWayland unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrane"));
    QApplication::setQuitOnLastWindowClosed(false);
    UseProgramHintTiming(application);

    LinuxProfileFile profile(LinuxProfileFile::DefaultFolder());
    LinuxShell shell;
    LinuxIconService icons(application.devicePixelRatio());
    QtDialogs dialogs;
    LinuxScreen screen(application);
    const Services services{profile, shell, icons, dialogs, screen};

    TfrmToolbar frmToolbar(services);
    frmToolbar.WatchApplication(application);

    // The end of the desktop session and SIGTERM, SIGHUP or SIGINT ask the
    // bar whether the program may close; it saves and the program ends.
    TerminationWatcher termination(&application);
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &frmToolbar, [&frmToolbar] {
        frmToolbar.CloseQuery();
        QCoreApplication::exit(0);
    });

    frmToolbar.show();
    return application.exec();
}

// Dovrane: a program launcher that waits, folded to one pixel, in the
// top-left corner of the screen.

#include "CommandLine.h"
#include "ErrorDisplay.h"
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
#include <QAction>

#include <cstdio>

namespace {

// Runs a command of the command line in the bar, as its menu would.
void RunStartCommand(TfrmToolbar& frmToolbar, const Services& services, StartCommand command)
{
    switch (command) {
    case StartCommand::None: break;
    case StartCommand::Open: RunHandler(services.dialogs, [&frmToolbar] { frmToolbar.DoOpenWithKeyboard(); }); break;
    case StartCommand::Run: frmToolbar.miRun->trigger(); break;
    case StartCommand::Customize: frmToolbar.miCustomize->trigger(); break;
    case StartCommand::Quit: frmToolbar.miExit->trigger(); break;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    // Options are read before anything else: --help, --version and a wrong
    // option need no display and touch no settings file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ParsedCommandLine commandLine = ParseCommandLine(arguments, QStringLiteral(DOVRANE_FULL_VERSION));
    if (commandLine.outcome == ParsedCommandLine::Outcome::Print) {
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.outcome == ParsedCommandLine::Outcome::Fail) {
        std::fputs(commandLine.text.toLocal8Bit().constData(), stderr);
        return 2;
    }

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
    // The command runs once the event loop runs, after the first show.
    QMetaObject::invokeMethod(
        &frmToolbar, [&frmToolbar, &services, command = commandLine.command] { RunStartCommand(frmToolbar, services, command); },
        Qt::QueuedConnection);
    return application.exec();
}

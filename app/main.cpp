// Dovrane: a program launcher that waits, folded to one pixel, in the
// top-left corner of the screen.

#include "app/CommandLine.h"
#include "bar/BarCommands.h"
#include "bar/Main.h"
#include "bar/components/ErrorDisplay.h"
#include "bar/components/FormLook.h"
#include "dialogs/BarNames.h"
#include "dialogs/Customize.h"
#include "platform/Services.h"
#include "platform/linux/LinuxIconService.h"
#include "platform/linux/LinuxProfileFile.h"
#include "platform/linux/LinuxScreen.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/TerminationWatcher.h"
#include "platform/qt/QtDialogs.h"
#include "runner/Runner_Main.h"
#include "runner/about.h"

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
    const std::unique_ptr<IScreen> screen = CreateScreen(application);
    const Services services{profile, shell, icons, dialogs, *screen};

    // The bar's menu opens the dialogs through these commands.
    const BarCommands commands{
        .customizeBar = [&services](QStringList& list) { CustomizeBar(services, list); },
        .editBarNames = [&services](QString& name1, QString& name2, QString& name3) {
            EditBarNames(services, name1, name2, name3);
        },
        .showRunner = [&services] { ShowRunner(services); },
        .showAbout = [&services] { ShowAbout(services); },
    };

    TfrmToolbar frmToolbar(services, commands);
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

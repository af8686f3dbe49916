// SPDX-License-Identifier: GPL-3.0-or-later
// Dovrane: a program launcher that waits, folded to one pixel, in the
// top-left corner of the screen.

#include "app/CommandLine.h"
#include "app/Translations.h"
#include "bar/BarCommands.h"
#include "bar/Main.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FirstExposure.h"
#include "widgets/FormLook.h"
#include "dialogs/AddApplication.h"
#include "dialogs/BarNames.h"
#include "dialogs/Customize.h"
#include "dialogs/ProgramSpecs.h"
#include "platform/Services.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "platform/linux/LinuxAutostart.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxSingleInstance.h"
#include "platform/linux/TerminationWatcher.h"
#include "runner/Runner_Main.h"
#include "runner/about.h"

#include <QGuiApplication>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

namespace {

constexpr int kQuitTimeoutMs = 10000;  // for the copy that runs to save and end

void PrintError(const QString& text)
{
    std::fputs(QStringLiteral("dovrane: %1\n").arg(PrintableText(text, 2000)).toLocal8Bit().constData(), stderr);
}

// Runs a command of the command line in the bar, as its menu would, once the
// event loop has control.
void QueueStartCommand(TfrmToolbar& frmToolbar, const Services& services, StartCommand command)
{
    QMetaObject::invokeMethod(
        &frmToolbar,
        [&frmToolbar, &services, command] {
            const auto run = [&services](auto handler) { RunHandler(services.dialogs, handler); };
            switch (command) {
            case StartCommand::None:
            case StartCommand::Restore: break;
            case StartCommand::Open: run([&frmToolbar] { frmToolbar.DoOpenWithKeyboard(); }); break;
            case StartCommand::Run:
            case StartCommand::Customize:
                // A dialog that is open already (these are modal) comes to
                // the front: a second one on top of it would edit the same
                // lists, and the one closed last would undo the other's changes.
                if (QWidget* open = QApplication::activeModalWidget()) {
                    open->raise();
                    open->activateWindow();
                    break;
                }
                if (command == StartCommand::Run)
                    run([&frmToolbar] { frmToolbar.miRunClick(); });
                else
                    run([&frmToolbar] { frmToolbar.miCustomizeClick(); });
                break;
            case StartCommand::Quit: run([&frmToolbar] { frmToolbar.miExitClick(); }); break;
            }
        },
        Qt::QueuedConnection);
}

// With Start at Login on, the autostart entry starts the program at every
// login: the session manager that saves the session is asked not to start it
// a second time. Without it, the session manager brings the program back.
void AskSessionManagerToRestart(QGuiApplication& application, const LinuxAutostart& autostart)
{
#if QT_CONFIG(sessionmanager)
    const auto setHint = [&autostart](QSessionManager& manager) {
        manager.setRestartHint(autostart.StartsAtLogin() ? QSessionManager::RestartNever
                                                         : QSessionManager::RestartIfRunning);
    };
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application, setHint);
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &application, setHint);
#else
    Q_UNUSED(application);
    Q_UNUSED(autostart);
#endif
}

// The copy that runs: the bar, until Exit or a request to end.
int RunBar(int argc, char* argv[], ISingleInstance& instance, StartCommand command)
{
    // The session manager's id for this start names this process alone: a
    // program started from the bar would register with the session under it.
    qunsetenv("DESKTOP_AUTOSTART_ID");

    std::vector<char*> qtArguments = ChooseWindowingSystem(argc, argv);
    int qtArgumentCount = static_cast<int>(qtArguments.size()) - 1;
    QApplication application(qtArgumentCount, qtArguments.data());
    QApplication::setApplicationName(QStringLiteral("Dovrane"));
    // Before the first window: every text is read in the user's language.
    LoadTranslations(application, UserLanguages(LanguageEnvironment()),
                     TranslationFolders(QCoreApplication::applicationDirPath()),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    QApplication::setQuitOnLastWindowClosed(false);
    UseProgramHintTiming(application);

    LinuxServices desktop(application);
    const Services& services = desktop.services;

    LinuxAutostart autostart(LinuxAutostart::DefaultUserFolder(), LinuxAutostart::DefaultSystemFolders(),
                             QCoreApplication::applicationFilePath());

    // The bar's menu opens the dialogs through these commands.
    const BarCommands commands{
        .customizeBar = [&services](QStringList& list) { CustomizeBar(services, list); },
        .editBarNames = [&services](QString& name1, QString& name2,
                                    QString& name3) { EditBarNames(services, name1, name2, name3); },
        .editDefinition =
            [&services](const DefinitionFields& fields) { return EditProgramSpecs(services, true, fields); },
        .pickApplication =
            [&services] {
                // Listed afresh each time: applications come and go while the bar runs.
                return PickApplication(services, ReadInstalledApplications(QStandardPaths::standardLocations(
                                                                               QStandardPaths::ApplicationsLocation),
                                                                           CurrentDesktops()));
            },
        .showRunner = [&services] { ShowRunner(services); },
        .showAbout = [&services] { ShowAbout(services); },
        .startsAtLogin = [&autostart] { return autostart.StartsAtLogin(); },
        .setStartAtLogin = [&autostart](bool start) { return autostart.SetStartAtLogin(start); },
    };

    AskSessionManagerToRestart(application, autostart);

    const bool firstStart = !QFileInfo::exists(desktop.profile.FilePath());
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
    // Once the bar is on the screen, not before: the program's icon, every
    // window's (dialogs and boxes included), drawn at several sizes for each
    // window that has it; and the desktop's icon theme, for Qt's own pictures
    // too (message boxes, the tray's notes).
    RunWhenFirstExposed(*frmToolbar.windowHandle(), [&desktop] {
        QApplication::setWindowIcon(ProgramIcon());
        desktop.icons.FindDesktopPlaces();
    });
    // At a first start the tray icon is all there is to see.
    if (firstStart)
        frmToolbar.ShowFirstStartNote();
    // Later starts hand their commands to this copy. Listening ends with the
    // bar, after it has saved the settings.
    const QString problem = instance.Listen(frmToolbar, [&frmToolbar, &services](const QByteArray& word) {
        const std::optional<StartCommand> handedOver = CommandFromHandOverWord(word);
        if (handedOver)
            QueueStartCommand(frmToolbar, services, *handedOver);
        return handedOver.has_value();
    });
    if (!problem.isEmpty())
        PrintError(QStringLiteral("later starts cannot reach this one: %1").arg(problem));
    QueueStartCommand(frmToolbar, services, command);
    return application.exec();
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

    // Qt ends the program when it finds no display; so far, nothing has been
    // claimed or written.
    if (!DisplayAvailable(arguments)) {
        PrintError(QStringLiteral("no display to show the bar on: DISPLAY is not set"));
        return 1;
    }

    // One copy per user and display: two would both save the settings file
    // at their end, and the changes made in one would be lost.
    const StartCommand command = commandLine.command;
    QString folderProblem;
    LinuxSingleInstance instance(LinuxSingleInstance::DefaultFolder(folderProblem),
                                 LinuxSingleInstance::CurrentDisplay());
    const ISingleInstance::ClaimResult claim =
        instance.ClaimOrHandOver(HandOverWord(command), command != StartCommand::Quit);
    switch (claim.claim) {
    case ISingleInstance::Claim::HandedOver:
        if (command == StartCommand::Quit && !instance.WaitForEnd(kQuitTimeoutMs)) {
            PrintError(QStringLiteral("the running Dovrane did not end in time"));
            return 1;
        }
        return 0;
    case ISingleInstance::Claim::NoneRuns: return 0;
    case ISingleInstance::Claim::Refused:
        PrintError(QStringLiteral("the running Dovrane does not know this command (is it an older version?)"));
        return 1;
    case ISingleInstance::Claim::NoAnswer:
        PrintError(QStringLiteral("a Dovrane runs for this display but does not answer: %1").arg(claim.problem));
        return 1;
    case ISingleInstance::Claim::Unknown:
        PrintError(QStringLiteral("cannot tell whether a Dovrane runs for this display, so none is started: %1")
                       .arg(folderProblem.isEmpty() ? claim.problem : folderProblem));
        return 1;
    case ISingleInstance::Claim::Running: break;
    }
    return RunBar(argc, argv, instance, command);
}

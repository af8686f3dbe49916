// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher: the request it hands to the shell, the error it raises, and
// how that error reads in the application's error box.

#include "widgets/ErrorDisplay.h"
#include "tests/testkit/Fakes.h"
#include "core/Launcher.h"

#include <QTest>
#include <climits>

// Drives TRzLauncher with a fake shell and fake dialogs, so the tests check what the launcher asks
// for without starting a program or opening a window. A test fills the launcher's fields, calls
// Launch and reads back the request the fake recorded. For a failure it presets the fake's result
// first, then follows that result as an ELaunchError, or through RunHandler to the text of the
// recorded box. Each function ending in _data supplies the rows for the test of the same name,
// which runs once per row on objects of its own.
class LauncherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestCarriesTheFieldsWhateverTheShowMode_data();
    void requestCarriesTheFieldsWhateverTheShowMode();
    void longFieldsArriveWhole();
    void messageTable_data();
    void messageTable();
    void failureRaisesLaunchError_data();
    void failureRaisesLaunchError();
    void errorBoxText_data();
    void errorBoxText();
    void failedLaunchShowsBoxAndStopsHandler();
    void connectedHandlerErrorsAreShownAndTheSignalGoesOn();
};

// The desktop takes no show mode from a launcher: the request is the same for each.
void LauncherTest::requestCarriesTheFieldsWhateverTheShowMode_data()
{
    QTest::addColumn<TShowMode>("mode");
    QTest::newRow("normal") << TShowMode::smNormal;
    QTest::newRow("maximized") << TShowMode::smMaximized;
    QTest::newRow("minimized") << TShowMode::smMinimized;
}

void LauncherTest::requestCarriesTheFieldsWhateverTheShowMode()
{
    QFETCH(TShowMode, mode);
    FakeShell shell;
    TRzLauncher launcher(shell);
    // Checked before the row's mode is assigned, so that the default is covered as well.
    QCOMPARE(launcher.ShowMode, TShowMode::smNormal);
    launcher.ProgramName = QStringLiteral("/usr/bin/editor");
    // The quotation marks belong to the text: the launcher must hand the string over as it stands,
    // neither split nor unquoted.
    launcher.Parameters = QStringLiteral("-n \"a b\"");
    launcher.StartDir = QStringLiteral("/home/user/work");
    launcher.ShowMode = mode;

    launcher.Launch();

    // QCOMPARE leaves the test when it fails, so first() below is never called on an empty list.
    QCOMPARE(shell.requests.size(), 1);
    const ShellRequest& request = shell.requests.first();
    QCOMPARE(request.file, QStringLiteral("/usr/bin/editor"));
    QCOMPARE(request.parameters, QStringLiteral("-n \"a b\""));
    QCOMPARE(request.directory, QStringLiteral("/home/user/work"));
}

// Nothing is cut to 255 characters: a cut path or parameter list would start
// something other than what was asked for.
void LauncherTest::longFieldsArriveWhole()
{
    FakeShell shell;
    TRzLauncher launcher(shell);
    // 5 + 290 + 4 = 299 characters, and the folder below has 5 + 295 = 300, so both lie well past
    // 255.
    const QString program = QStringLiteral("/opt/") + QString(290, u'p') + QStringLiteral("/run");
    QString parameters;
    // The running number makes the words differ, so a lost or repeated piece shows up in the
    // comparison. Ten words of 11 characters and sixteen of 12 give 302, which truncate then cuts
    // to 300.
    for (int i = 0; parameters.size() < 300; ++i)
        parameters += QStringLiteral("--option-%1 ").arg(i);
    parameters.truncate(300);
    const QString folder = QStringLiteral("/srv/") + QString(295, u'd');
    launcher.ProgramName = program;
    launcher.Parameters = parameters;
    launcher.StartDir = folder;

    launcher.Launch();

    QCOMPARE(shell.requests.size(), 1);
    // Sizes go first: a cut text then fails with two short numbers instead of two long strings.
    QCOMPARE(shell.requests.first().file.size(), program.size());
    QCOMPARE(shell.requests.first().file, program);
    QCOMPARE(shell.requests.first().parameters.size(), 300);
    QCOMPARE(shell.requests.first().parameters, parameters);
    QCOMPARE(shell.requests.first().directory, folder);
}

void LauncherTest::messageTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // The texts are compared character for character, so a new wording in LaunchErrorMessage has
    // to be entered here too. A code missing from this table gets an empty string from value(),
    // which is also what the function must return for it.
    const QHash<int, QString> messages{
        {0, "Out of memory or executable file is corrupt"},
        {2, "File was not found"},
        {3, "Path was not found"},
        {5, "Sharing violation or netword error"},
        {6, "A library required separate data segments for each task"},
        {8, "Insufficient memory to start application"},
        {10, "Incorrect version of Windows"},
        {11, "File is not a Windows application or there was an error in the .EXE image"},
        {12, "Application was designed for a different operating system"},
        {13, "Application was designed for MS-DOS 4.0"},
        {14, "Unknown executable file type"},
        {15, "Cannot load a real-mode application"},
        {16, "Cannot load a second instance of an executable file containing multiple, non-read-only data segments"},
        {19, "Cannot load a compressed executable file"},
        {20, "A dynamic-link library (DLL) file is invalid"},
        {21, "Application requires Windows 32-bit extensions"},
        {31, "No association for specified file type"},
    };
    // Every code the shell can report, and a few far outside.
    for (int code = 0; code <= 40; ++code)
        QTest::addRow("code %d", code) << code << messages.value(code);
    // Negative and extreme codes must give an empty message too, so the lookup may not use a code
    // as an unchecked index.
    for (int code : {-1, 24999, 25002, INT_MAX, INT_MIN})
        QTest::addRow("code %d", code) << code << QString();
}

void LauncherTest::messageTable()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(LaunchErrorMessage(static_cast<LaunchFailure>(code)), message);
}

void LauncherTest::failureRaisesLaunchError_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shellMessage");
    QTest::addColumn<QString>("message");
    QTest::newRow("not found") << 2 << QString() << QStringLiteral("File was not found");
    QTest::newRow("no association") << 31 << QString() << QStringLiteral("No association for specified file type");
    // A code without a text still raises the error; the handler then gets the number and an empty
    // message.
    QTest::newRow("code without a message") << 27 << QString() << QString();
    // Code 5 has a text in the table, but a message from the shell takes precedence over it.
    QTest::newRow("the shell's own message") << 5 << QStringLiteral("Not trusted") << QStringLiteral("Not trusted");
}

void LauncherTest::failureRaisesLaunchError()
{
    QFETCH(int, code);
    QFETCH(QString, shellMessage);
    QFETCH(QString, message);
    FakeShell shell;
    shell.result = {false, static_cast<LaunchFailure>(code), shellMessage};
    TRzLauncher launcher(shell);
    launcher.ProgramName = QStringLiteral("missing");

    try {
        launcher.Launch();
        // Reached only if Launch returns normally. Without this line a launcher that swallowed the
        // failure would pass.
        QFAIL("a failed launch must raise ELaunchError");
    } catch (const ELaunchError& error) {
        QCOMPARE(error.ErrorCode, code);
        QCOMPARE(error.Message(), message);
    }
}

void LauncherTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("2: after a letter") << LaunchErrorMessage(LaunchFailure::FileNotFound)
                                       << QStringLiteral("File was not found.");
    QTest::newRow("13: after a digit") << LaunchErrorMessage(LaunchFailure::MsDos4Application)
                                       << QStringLiteral("Application was designed for MS-DOS 4.0.");
    QTest::newRow("31") << LaunchErrorMessage(LaunchFailure::NoAssociation)
                        << QStringLiteral("No association for specified file type.");
    QTest::newRow("27: no message") << LaunchErrorMessage(static_cast<LaunchFailure>(27)) << QString();
    // Whether a period is added depends on the last character: a letter, a digit or a slash gets
    // one, a period or a closing parenthesis does not, and an empty message stays empty.
    QTest::newRow("ends in a period") << QStringLiteral("Done.") << QStringLiteral("Done.");
    QTest::newRow("ends in a parenthesis") << QStringLiteral("Failed (twice)") << QStringLiteral("Failed (twice)");
    QTest::newRow("ends in a slash") << QStringLiteral("/usr/bin/") << QStringLiteral("/usr/bin/.");
}

void LauncherTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, boxText);
    QCOMPARE(ErrorBoxText(message), boxText);
}

// A failed launch inside a handler shows the box captioned "Dovrane" and the
// rest of the handler (the bar's fold) does not run.
void LauncherTest::failedLaunchShowsBoxAndStopsHandler()
{
    FakeServices fakes;
    fakes.shell.result = {false, LaunchFailure::FileNotFound};
    TRzLauncher launcher(fakes.shell);
    launcher.ProgramName = QStringLiteral("/nowhere/program");
    bool restRan = false;

    // RunHandler must catch what Launch throws, pass it to the dialogs and return false. The
    // exception leaves the lambda before restRan is set.
    const bool succeeded = RunHandler(fakes.dialogs, [&] {
        launcher.Launch();
        restRan = true;
    });

    QVERIFY(!succeeded);
    QVERIFY(!restRan);
    QCOMPARE(fakes.dialogs.messages.size(), 1);
    const MessageRequest& box = fakes.dialogs.messages.first().request;
    QCOMPARE(box.caption, QStringLiteral("Dovrane"));
    // The period comes from the box: the error's own message, as messageTable checks it, ends in
    // "found".
    QCOMPARE(box.text, QStringLiteral("File was not found."));
    QCOMPARE(box.icon, MessageIcon::Error);
    QCOMPARE(box.buttons, MessageButtons::Ok);
}

// A handler connected through the guard gets the signal's arguments; its error
// is shown and the next emission runs the handler again.
void LauncherTest::connectedHandlerErrorsAreShownAndTheSignalGoesOn()
{
    FakeServices fakes;
    QObject sender;
    QObject context;
    QStringList seen;
    // objectNameChanged is emitted only when the name really changes, so the names set below all
    // differ.
    ConnectGuarded(&sender, &QObject::objectNameChanged, &context, fakes.dialogs, [&](const QString& name) {
        seen.append(name);
        if (name == u"bad")
            throw EDovraneError(QStringLiteral("Access is denied"));
        seen.append(QStringLiteral("after ") + name);
    });
    bool plainRan = false;
    // This handler takes no argument although the signal carries one; the guard has to accept both
    // forms.
    ConnectGuarded(&sender, &QObject::objectNameChanged, &context, fakes.dialogs, [&] { plainRan = true; });

    sender.setObjectName(QStringLiteral("bad"));
    sender.setObjectName(QStringLiteral("good"));

    // "bad" without an "after bad" shows that the throw ended that run, while "good" went through
    // to its end.
    QCOMPARE(seen, (QStringList{"bad", "good", "after good"}));
    QVERIFY(plainRan);
    QCOMPARE(fakes.dialogs.messages.size(), 1);
    QCOMPARE(fakes.dialogs.messages.first().request.text, QStringLiteral("Access is denied."));

    // No longer connected once the context is gone.
    {
        // The connection must end with this object at the closing brace. If it survived, its
        // handler would run after the first one, being connected later, and empty the list that is
        // read below.
        QObject gone;
        ConnectGuarded(&sender, &QObject::objectNameChanged, &gone, fakes.dialogs, [&] { seen.clear(); });
    }
    sender.setObjectName(QStringLiteral("again"));
    QCOMPARE(seen.last(), QStringLiteral("after again"));
}

// Creates a QCoreApplication rather than a GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(LauncherTest)
#include "tst_launcher.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux shell service with real files in a temporary folder. The desktop's
// applications and MIME associations are replaced by a private set, made
// before GIO first looks, so that results do not depend on the machine: one
// recording application is the default for text, folders and the
// "dovrane-test:" scheme, and nothing else has a handler.

#include "platform/linux/LinuxShell.h"
#include "platform/linux/ShellParts.h"
#include "platform/StartupNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Files the tests create lie below this folder, and expected paths are built from it with At. It
// is set in main before anything else uses it; while empty, At("record") would give "/record", at
// the root of the file system. Symbolic links are resolved beforehand because started programs
// report real paths.
QString g_root;  // the test's private folder, canonical

QString At(const QString& relative)
{
    return g_root + u'/' + relative;
}

// Creates missing parent folders and replaces earlier content, so a test or a data row can write
// the same file again. It stops the whole run if the file cannot be opened, since later results
// would mean nothing.
void WriteFile(const QString& path, const QByteArray& content, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    // Closed before anyone may run it: Linux refuses to execute a file that is still open for
    // writing (ETXTBSY).
    file.close();
    file.setPermissions(permissions);
}

// Both sets let the owner write, so that a later row can open the file again and replace it.
constexpr QFile::Permissions kExecutable =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
constexpr QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;

// A script that writes what it was started with (working folder, standard
// input, whether it leads its own session, its blocked and ignored signals,
// what is open as descriptor 100, its arguments) to the record file.
QByteArray RecorderScript()
{
    // The sixth field of /proc/PID/stat is the session, which equals the process id only for a
    // session leader. Splitting at blanks works because the script's name, the second field, has
    // none. The record is written under a temporary name and renamed at the end, so a test that
    // waits for the file to exist never reads half of it. The path stands in single quotes and so
    // must contain no apostrophe.
    return "#!/bin/sh\n"
           "out='" +
           QFile::encodeName(At("record")) +
           "'\n"
           "read -r pid comm state ppid pgrp session rest < /proc/$$/stat\n"
           "{\n"
           "  printf 'cwd=%s\\n' \"$(readlink /proc/$$/cwd)\"\n"
           "  printf 'stdin=%s\\n' \"$(readlink /proc/$$/fd/0)\"\n"
           "  if [ \"$session\" = \"$$\" ]; then printf 'own-session=yes\\n'; else printf 'own-session=no\\n'; fi\n"
           "  while read -r key value; do\n"
           "    case $key in SigBlk:|SigIgn:) printf '%s=%s\\n' \"$key\" \"$value\";; esac\n"
           "  done < /proc/$$/status\n"
           "  printf 'fd100=%s\\n' \"$(readlink /proc/$$/fd/100)\"\n"
           "  printf 'startup-id=%s\\n' \"${DESKTOP_STARTUP_ID-}\"\n"
           "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
           "} > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
}

// The desktop as GIO sees it: only our recording application.
void MakePrivateDesktop()
{
    // The two HOME variables name the user's folders and the two DIRS variables the system's. All
    // four are needed: an unset one falls back to its standard folders, and applications installed
    // on the machine would then answer requests that must fail here.
    const QString xdg = At("xdg");
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg + "/config"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(xdg + "/system"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(xdg + "/system-config"));
    // This address names no usable transport, so a connection to the session bus fails and no
    // service of the running desktop takes part.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QDir().mkpath(xdg + "/system-config");
    QDir().mkpath(xdg + "/system");
    // The MIME database itself is the machine's: it only names file types.
    if (QFileInfo::exists("/usr/share/mime"))
        QFile::link("/usr/share/mime", xdg + "/system/mime");

    WriteFile(At("bin/record.sh"), RecorderScript(), kExecutable);
    // Plain permissions are enough for this entry because it lies in the applications folder. Its
    // %U takes files and addresses alike, so one recorder serves text, folders and the test
    // scheme.
    WriteFile(xdg + "/data/applications/dovrane-recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\n"
              "Exec=" +
                  QFile::encodeName(At("bin/record.sh")) +
                  " %U\n"
                  "MimeType=text/plain;inode/directory;x-scheme-handler/dovrane-test;\n",
              kPlain);
    // The entry above only claims these types; this list makes it their default.
    WriteFile(xdg + "/config/mimeapps.list",
              "[Default Applications]\n"
              "text/plain=dovrane-recorder.desktop\n"
              "inode/directory=dovrane-recorder.desktop\n"
              "x-scheme-handler/dovrane-test=dovrane-recorder.desktop\n",
              kPlain);
}

// What LaunchAndRecord read from the record file. The signal fields are the hexadecimal masks of
// /proc/PID/status kept as text, and descriptor100 is the target of that descriptor's link, empty
// if the descriptor is closed. A line that never came leaves its field at the default, so
// ownSession starts as false.
struct Record {
    QString cwd;
    QString stdinTarget;
    bool ownSession = false;
    QString blockedSignals;
    QString ignoredSignals;
    QString descriptor100;
    QString startupId;
    QStringList args;
};

// Records what was announced, and answers each start with an id of its own.
class RecordingNotice : public IStartupNotice {
public:
    QList<Launchee> begun;
    QByteArrayList ended;
    QByteArray Begin(const Launchee& launchee) override
    {
        // Appended before counting, so the first id is "test-start-1", the one the tests expect.
        begun.append(launchee);
        return "test-start-" + QByteArray::number(begun.size());
    }
    void End(const QByteArray& id) override { ended.append(id); }
};

// The launcher's state that no started process may inherit: a descriptor
// without close-on-exec, an ignored and a blocked signal.
void GiveLauncherStateToHide()
{
    // Called once from main, so this state holds for the whole run and every launch in it. A
    // descriptor made by dup2 has no close-on-exec flag: if the shell did not close it, the record
    // would show fd100=/dev/zero.
    const int file = open("/dev/zero", O_RDONLY);
    if (file < 0 || dup2(file, 100) != 100)
        qFatal("cannot open descriptor 100");
    close(file);
    // An ignored signal stays ignored across exec, whereas a handler would be reset. The blocked
    // mask below is inherited in the same way, so the shell has to restore both before it starts a
    // program.
    signal(SIGUSR1, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

// The system's own message for an error number.
QString System(int error)
{
    // Asked for in the same process as the shell's own message, so the expected text follows the
    // machine's language.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Gives an empty string for a path that does not exist, so the folder has to be created before it
// is used as an expected value.
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

// A typical test writes its files, sends a request through shell_ and compares what the started
// program recorded; for a refused request it checks that no record appeared. QTest runs the slots
// in the order declared here, and that order matters: the tests ahead of
// gioIsLoadedByTheFirstLaunchThatNeedsIt may start programs only directly, or GIO would already be
// loaded when it begins. A new test that needs the desktop's applications belongs after it.
class LinuxShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void programGetsLiteralArguments_data();
    void programGetsLiteralArguments();
    void emptyStartDirIsCurrentFolder();
    void relativeAndSearchPathPrograms_data();
    void relativeAndSearchPathPrograms();
    void gioIsLoadedByTheFirstLaunchThatNeedsIt();
    void opensWithDefaultApplication_data();
    void opensWithDefaultApplication();
    void desktopEntryGetsParametersAsFiles();
    void desktopEntryActions_data();
    void desktopEntryActions();
    void launcherActionsAreTheEntrysOwn();
    void tellsWhichAddressesOpen_data();
    void tellsWhichAddressesOpen();
    void findsProgramsAlongPath_data();
    void findsProgramsAlongPath();
    void desktopEntryWithoutStartDirUsesTheCurrentFolder();
    void untrustedEntriesAndQuotedFieldCodes_data();
    void untrustedEntriesAndQuotedFieldCodes();
    void filesHandedToPrograms_data();
    void filesHandedToPrograms();
    void startsAreAnnounced_data();
    void startsAreAnnounced();
    void failedStartEndsItsAnnouncement();
    void failures_data();
    void failures();
    void systemErrorsAreToldInTheSystemsWords_data();
    void systemErrorsAreToldInTheSystemsWords();

private:
    // Executes the request, which must succeed without leaving a child of ours
    // behind, and reads what the started program recorded.
    void LaunchAndRecord(const ShellRequest& request, Record& record);

    // Shared by the tests, so a test that changes it, as AnnounceStartsTo does, must undo the
    // change before it returns.
    LinuxShell shell_;
    QString savedCurrent_;
    QByteArray savedPath_;
};

// QTest calls this before each data row, not just once per test. An old record has to go, because
// LaunchAndRecord takes the file's existence as the sign that the new program has finished
// writing.
void LinuxShellTest::init()
{
    QFile::remove(At("record"));
    QFile::remove(At("files-record"));
    savedCurrent_ = QDir::currentPath();
    savedPath_ = qgetenv("PATH");
}

// Runs even when a check made the test return early, so a changed folder or PATH, which hold for
// the whole process, cannot reach the next row.
void LinuxShellTest::cleanup()
{
    QDir::setCurrent(savedCurrent_);
    qputenv("PATH", savedPath_);
}

// The checks leave a function with a plain return, which is why this one returns void and fills a
// parameter. That return ends only this helper: a caller has to ask currentTestFailed before it
// relies on the record. Arguments are appended, so a Record used twice keeps those of the first
// launch.
void LinuxShellTest::LaunchAndRecord(const ShellRequest& request, Record& record)
{
    const ShellResult result = shell_.Execute(request);
    QVERIFY2(result.ok, qPrintable(QStringLiteral("failed with code %1").arg(static_cast<int>(result.failure))));
    // The started program is no child of ours: nothing to reap, no zombie.
    errno = 0;
    // 0 would mean a child still running and a positive number one that had ended but was not
    // reaped. Only -1 with ECHILD says there is no child at all.
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1));
    QCOMPARE(errno, ECHILD);

    const QString path = At("record");
    // Execute returns without waiting for the program to finish, so the record may come a little
    // later.
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(path); }, 10000), "the program recorded nothing");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The script prints a status key with its colon and then an equals sign, hence the prefix
    // "SigBlk:=" of 8 characters. The empty piece after the last newline matches no prefix and is
    // dropped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith("cwd="))
            record.cwd = text.mid(4);
        else if (text.startsWith("stdin="))
            record.stdinTarget = text.mid(6);
        else if (text.startsWith("own-session="))
            record.ownSession = text.mid(12) == "yes";
        else if (text.startsWith("SigBlk:="))
            record.blockedSignals = text.mid(8);
        else if (text.startsWith("SigIgn:="))
            record.ignoredSignals = text.mid(8);
        else if (text.startsWith("fd100="))
            record.descriptor100 = text.mid(6);
        else if (text.startsWith("startup-id="))
            record.startupId = text.mid(11);
        else if (text.startsWith("arg="))
            record.args.append(text.mid(4));
    }
    // Detached and clean: its own session, no input, nothing of the launcher's.
    QVERIFY(record.ownSession);
    QCOMPARE(record.stdinTarget, QStringLiteral("/dev/null"));
    // Sixteen hexadecimal digits, one bit per signal. On x86 and ARM a SIGUSR2 left blocked would
    // show as 0000000000000800, and a SIGUSR1 left ignored as 0000000000000200 in the next check.
    QCOMPARE(record.blockedSignals, QStringLiteral("0000000000000000"));
    QCOMPARE(record.ignoredSignals, QStringLiteral("0000000000000000"));
    // readlink prints nothing for a descriptor that is not open, which leaves "fd100=" and an
    // empty value.
    QCOMPARE(record.descriptor100, QString());
}

void LinuxShellTest::programGetsLiteralArguments_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("none") << QString() << QStringList();
    QTest::newRow("blank") << QStringLiteral(" \t ") << QStringList();
    // Quotes group words and are removed, but no shell reads the result: $HOME and * arrive as
    // typed.
    QTest::newRow("quoting, no expansion")
        << QStringLiteral("a \"b c\" 'd' $HOME *") << QStringList{"a", "b c", "d", "$HOME", "*"};
    // The text is split at blanks and nothing more. Had a shell read it, touch would have created
    // a file "gotcha" in the start folder, which the test looks for at the end.
    QTest::newRow("no commands") << QStringLiteral("$(touch gotcha) `id` ; echo x | cat")
                                 << QStringList{"$(touch", "gotcha)", "`id`", ";", "echo", "x", "|", "cat"};
    // Outside quotes a backslash keeps the blank in the word; inside double quotes it keeps the
    // quotation mark.
    QTest::newRow("escapes") << QStringLiteral("one\\ word \"say \\\"hi\\\"\"")
                             << QStringList{"one word", "say \"hi\""};
    // The double quote has no partner and the apostrophes sit inside words. The start must not
    // fail over this: the text is split at its blanks and the marks stay in the words.
    QTest::newRow("apostrophes and a lone quote start the program")
        << QStringLiteral("it's \"unclosed John's") << QStringList{"it's", "\"unclosed", "John's"};
    const QString long300 = QString(300, u'x');
    QTest::newRow("300 characters") << long300 << QStringList{long300};
}

void LinuxShellTest::programGetsLiteralArguments()
{
    QFETCH(QString, parameters);
    QFETCH(QStringList, args);
    // The start folder must exist, since a missing one is a failure with code 3.
    QDir().mkpath(At("work"));

    Record record;
    LaunchAndRecord({At("bin/record.sh"), parameters, At("work")}, record);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(record.args, args);
    QCOMPARE(record.cwd, Canonical(At("work")));
    QVERIFY(!QFile::exists(At("work/gotcha")));
}

void LinuxShellTest::emptyStartDirIsCurrentFolder()
{
    QDir().mkpath(At("current"));
    // Changed for the whole process; cleanup sets it back.
    QVERIFY(QDir::setCurrent(At("current")));

    Record record;
    LaunchAndRecord({At("bin/record.sh"), "x", QString()}, record);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(record.cwd, Canonical(At("current")));
    QCOMPARE(record.args, QStringList{"x"});
}

void LinuxShellTest::relativeAndSearchPathPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("relative to the current folder") << QStringLiteral("bin/record.sh");
    QTest::newRow("bare name in the current folder") << QStringLiteral("here-recorder");
    QTest::newRow("bare name along PATH") << QStringLiteral("dovrane-path-recorder");
}

// Relative names are taken from the launcher's current folder, not from
// StartDir, and a bare name that names no file there is looked up along PATH.
void LinuxShellTest::relativeAndSearchPathPrograms()
{
    QFETCH(QString, program);
    WriteFile(At("here-recorder"), RecorderScript(), kExecutable);
    WriteFile(At("path-bin/dovrane-path-recorder"), RecorderScript(), kExecutable);
    // The previous PATH is kept behind the new folder because the recorder script itself needs
    // readlink and mv from it.
    qputenv("PATH", QFile::encodeName(At("path-bin")) + ':' + savedPath_);
    QDir().mkpath(At("work"));
    // The current folder and StartDir differ on purpose. here-recorder lies in the root and not in
    // work, so this row would fail if names were taken from StartDir; dovrane-path-recorder lies
    // only in path-bin, so PATH alone can find it.
    QVERIFY(QDir::setCurrent(g_root));

    Record record;
    LaunchAndRecord({program, "ran", At("work")}, record);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(record.args, QStringList{"ran"});
    QCOMPARE(record.cwd, Canonical(At("work")));
}

// Whether GIO's library is mapped into this process.
static bool GioIsLoaded()
{
    // The kernel lists the process's mapped libraries here by path. If the list cannot be read the
    // answer is false, which then fails the last check of the test below.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libgio-2.0.so");
}

// GIO is loaded by the first request that needs the desktop's applications,
// not before: the programs started directly by the tests above left it out.
void LinuxShellTest::gioIsLoadedByTheFirstLaunchThatNeedsIt()
{
    WriteFile(At("docs/notes.txt"), "Some plain notes.\n", kPlain);
    // This also requires that the test program itself is not linked against GIO, since it would
    // then be mapped from the start.
    QVERIFY(!GioIsLoaded());
    Record record;
    LaunchAndRecord({At("bin/record.sh"), "direct", QString()}, record);
    QVERIFY(!GioIsLoaded());
    // init runs once for the whole test, so the first launch's record has to be removed here, or
    // the second launch would read it again at once.
    QFile::remove(At("record"));
    QFile::remove(At("files-record"));
    LaunchAndRecord({At("docs/notes.txt"), QString(), QString()}, record);
    // The Record is used a second time and still holds "direct" from the first launch, so only the
    // last argument belongs to this one.
    QCOMPARE(record.args.last(), At("docs/notes.txt"));
    QVERIFY(GioIsLoaded());
}

void LinuxShellTest::opensWithDefaultApplication_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("received");  // what the application gets: local files as paths
    const auto uriOf = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
    QTest::newRow("document") << At("docs/notes.txt") << At("docs/notes.txt");
    QTest::newRow("document by file URI") << uriOf(At("docs/notes.txt")) << At("docs/notes.txt");
    QTest::newRow("folder") << At("docs") << At("docs");
    // A script without execute permission is a text, opened, never run.
    QTest::newRow("script without execute permission") << At("docs/script.sh") << At("docs/script.sh");
    // A file: URI never runs a program, even an executable one.
    QTest::newRow("executable by file URI") << uriOf(At("docs/tool.sh")) << At("docs/tool.sh");
    // Query and fragment have to arrive unchanged, with no character encoded again or cut off.
    QTest::newRow("web address") << QStringLiteral("dovrane-test://example.org/a?b=c&d=e#f")
                                 << QStringLiteral("dovrane-test://example.org/a?b=c&d=e#f");
    // A link entry opens the address it holds; the application never sees the entry's own path.
    QTest::newRow("link entry") << At("docs/link.desktop") << QStringLiteral("dovrane-test:linked");
}

void LinuxShellTest::tellsWhichAddressesOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    const auto uriOf = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
    QTest::newRow("scheme with a handler") << QStringLiteral("dovrane-test://example.org/a") << true;
    // Schemes do not depend on case, so capitals must find the same handler.
    QTest::newRow("scheme in capitals") << QStringLiteral("DOVRANE-TEST:x") << true;
    QTest::newRow("scheme without a handler") << QStringLiteral("dovrane-nohandler:x") << false;
    QTest::newRow("web address, no browser here") << QStringLiteral("https://www.debian.org/") << false;
    QTest::newRow("file URI of a folder") << uriOf(At("docs")) << true;
    // The folder in the row above opens through the handler for folders, but a file address counts
    // only if something exists there.
    QTest::newRow("file URI of nothing") << uriOf(At("docs/absent")) << false;
    QTest::newRow("a path is no address") << At("docs") << false;
    QTest::newRow("a bare word") << QStringLiteral("notes") << false;
    QTest::newRow("empty") << QString() << false;
}

void LinuxShellTest::tellsWhichAddressesOpen()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QDir().mkpath(At("docs"));
    // Each row has a service of its own, so no state that earlier tests left in shell_ can affect
    // the answer.
    LinuxShell shell;
    QCOMPARE(shell.OpensAddress(address), opens);
}

void LinuxShellTest::findsProgramsAlongPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("a program along PATH") << QStringLiteral("dovrane-path-recorder") << true;
    QTest::newRow("a program of the system") << QStringLiteral("sh") << true;
    QTest::newRow("a file along PATH that may not run") << QStringLiteral("dovrane-path-notes") << false;
    QTest::newRow("a name found nowhere") << QStringLiteral("dovrane-nothing-of-this-name") << false;
    // The name is taken whole: a trailing blank is not trimmed, and parameters are not split off
    // as they might be in a command line.
    QTest::newRow("a blank after the name") << QStringLiteral("dovrane-path-recorder ") << false;
    QTest::newRow("parameters after the name") << QStringLiteral("dovrane-path-recorder -x") << false;
    QTest::newRow("a name with a folder") << QStringLiteral("path-bin/dovrane-path-recorder") << false;
    QTest::newRow("empty") << QString() << false;
}

// A bare name is looked up along PATH as Execute looks it up.
void LinuxShellTest::findsProgramsAlongPath()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    WriteFile(At("path-bin/dovrane-path-recorder"), RecorderScript(), kExecutable);
    WriteFile(At("path-bin/dovrane-path-notes"), "notes\n", QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PATH", QFile::encodeName(At("path-bin")) + ':' + savedPath_);
    // From this folder path-bin/dovrane-path-recorder does exist and may run. Its row still
    // expects false, which shows that a name with a folder part is refused as such and not because
    // the file is missing.
    QVERIFY(QDir::setCurrent(g_root));
    QCOMPARE(shell_.FindsOnPath(name), found);
}

void LinuxShellTest::opensWithDefaultApplication()
{
    QFETCH(QString, file);
    QFETCH(QString, received);
    WriteFile(At("docs/notes.txt"), "Some plain notes.\n", kPlain);
    // This script and the next would create docs/ran if they were executed. The check at the end
    // thus tells opening a script from running it, which the recorded arguments alone could not.
    WriteFile(At("docs/script.sh"), "#!/bin/sh\ntouch '" + QFile::encodeName(At("docs/ran")) + "'\n", kPlain);
    WriteFile(At("docs/tool.sh"), "#!/bin/sh\ntouch '" + QFile::encodeName(At("docs/ran")) + "'\n", kExecutable);
    WriteFile(At("docs/link.desktop"), "[Desktop Entry]\nType=Link\nName=Link\nURL=dovrane-test:linked\n", kPlain);
    QDir().mkpath(At("work"));

    Record record;
    // The expected arguments hold the opened item alone, so parameters given with a document,
    // folder or address must be dropped rather than passed to its application.
    LaunchAndRecord({file, "ignored parameters", At("work")}, record);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(record.args, QStringList{received});
    QCOMPARE(record.cwd, Canonical(At("work")));
    QVERIFY(!QFile::exists(At("docs/ran")));
}

// An application entry receives the parameters as files (relative ones taken
// from StartDir) or URIs, placed by its field code.
void LinuxShellTest::desktopEntryGetsParametersAsFiles()
{
    // The entry lies outside the applications folder, so it needs the execute permission to be
    // started.
    WriteFile(At("apps/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + QFile::encodeName(At("bin/record.sh")) +
                  " --open %F\n",
              kExecutable);
    QDir().mkpath(At("work"));

    Record record;
    // plan.txt becomes work/plan.txt, the quoted name stays one argument and the absolute path is
    // left alone. The two files in work are never created: a name is passed on whether or not the
    // file exists.
    LaunchAndRecord({At("apps/editor.desktop"), QStringLiteral("plan.txt 'my notes.txt' /etc/hostname"), At("work")},
                    record);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(record.args, (QStringList{"--open", At("work/plan.txt"), At("work/my notes.txt"), "/etc/hostname"}));
    QCOMPARE(record.cwd, Canonical(At("work")));
}

// An action starts its own command, field codes filled in as the entry's
// own; an action the entry does not offer (or cannot start) starts nothing.
void LinuxShellTest::desktopEntryActions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("args");

    const QByteArray recorder = QFile::encodeName(At("bin/record.sh"));
    // Written once before the rows run, and init leaves it in place. The entry covers the cases
    // for refusal: "unlisted" has a group and a command but is not in Actions, while
    // "unlisted-exec" is in Actions but has no Exec line.
    WriteFile(At("apps/browser.desktop"),
              "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + recorder +
                  " --main %U\nActions=new-window;private;unlisted-exec;\n\n"
                  "[Desktop Action new-window]\nName=New Window\nExec=" +
                  recorder +
                  " --new-window %f\n\n"
                  "[Desktop Action private]\nName=Private\nExec=" +
                  recorder +
                  " --private 'two words'\n\n"
                  "[Desktop Action unlisted]\nName=Unlisted\nExec=" +
                  recorder +
                  " --unlisted\n\n"
                  "[Desktop Action unlisted-exec]\nName=No Command\n",
              kExecutable);
    WriteFile(At("apps/script.sh"), "#!/bin/sh\n", kExecutable);
    QDir().mkpath(At("work"));

    const QString browser = At("apps/browser.desktop");
    // With no parameters the %f disappears altogether; it must not leave an empty argument behind.
    QTest::newRow("an action") << browser << "new-window" << QString() << true << QStringList{"--new-window"};
    QTest::newRow("an action with a file") << browser << "new-window"
                                           << "page.html" << true << QStringList{"--new-window", At("work/page.html")};
    QTest::newRow("quoted words of an action")
        << browser << "private" << QString() << true << QStringList{"--private", "two words"};
    // An empty action stands for the entry's main command.
    QTest::newRow("the main command without an action")
        << browser << QString() << QString() << true << QStringList{"--main"};
    QTest::newRow("a group the Actions key does not list")
        << browser << "unlisted" << QString() << false << QStringList();
    QTest::newRow("an action without a command") << browser << "unlisted-exec" << QString() << false << QStringList();
    QTest::newRow("an action of a program file")
        << At("apps/script.sh") << "new-window" << QString() << false << QStringList();
    // The address has a handler and would open without the action. An action that cannot be
    // carried out must make the request fail instead of being ignored.
    QTest::newRow("an action of a web address") << "dovrane-test:page"
                                                << "new-window" << QString() << false << QStringList();
}

void LinuxShellTest::desktopEntryActions()
{
    QFETCH(QString, file);
    QFETCH(QString, action);
    QFETCH(QString, parameters);
    QFETCH(bool, starts);
    QFETCH(QStringList, args);
    if (starts) {
        Record record;
        LaunchAndRecord({file, parameters, At("work"), action}, record);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(record.args, args);
        return;
    }
    const ShellResult result = shell_.Execute({file, parameters, At("work"), action});
    QVERIFY(!result.ok);
    QTest::qWait(300);  // time for a wrongly started program to leave its traces
    QVERIFY(!QFile::exists(At("record")));
}

void LinuxShellTest::launcherActionsAreTheEntrysOwn()
{
    // The Actions line holds an empty item, a name without a group and "new" twice. They are
    // skipped, leaving "new" and "blank" in the order listed. The file is not executable, so
    // reading actions does not depend on the permission that starting needs.
    WriteFile(At("apps/de/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\nActions=new;blank;;gone;new;\n"
              "[Desktop Action new]\nName=New Window\nName[de]=Neues Fenster\nIcon=window-new\nExec=editor -n\n"
              "[Desktop Action blank]\nName=Blank\nExec=editor -b\n"
              "[Desktop Action unlisted]\nName=Unlisted\nExec=editor -u\n",
              kPlain);
    WriteFile(At("apps/de/link.desktop"),
              "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\nActions=new;\n"
              "[Desktop Action new]\nName=New\nExec=editor -n\n",
              kPlain);
    const QByteArray language = qgetenv("LANGUAGE");
    // The entry has no Name[de_AT], so the name has to be found through the second choice,
    // Name[de]. The variable is put back right after the call because it applies to the whole
    // process.
    qputenv("LANGUAGE", "de_AT:de");
    const QList<LauncherAction> actions = shell_.LauncherActions(At("apps/de/editor.desktop"));
    qputenv("LANGUAGE", language);
    QCOMPARE(actions.size(), 2);  // listed, with a group, once each; "gone" has no group
    QCOMPARE(actions.at(0).id, QStringLiteral("new"));
    QCOMPARE(actions.at(0).name, QStringLiteral("Neues Fenster"));
    QCOMPARE(actions.at(0).icon, QStringLiteral("window-new"));
    QCOMPARE(actions.at(1).id, QStringLiteral("blank"));
    // "Blank" has no translation, so the plain Name is used in spite of the language.
    QCOMPARE(actions.at(1).name, QStringLiteral("Blank"));
    QVERIFY(shell_.LauncherActions(At("apps/de/link.desktop")).isEmpty());  // a link starts nothing
    QVERIFY(shell_.LauncherActions(At("bin/record.sh")).isEmpty());
}

// As for a program, an empty StartDir is the current folder: relative names
// among the parameters are found there.
void LinuxShellTest::desktopEntryWithoutStartDirUsesTheCurrentFolder()
{
    WriteFile(At("apps/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + QFile::encodeName(At("bin/record.sh")) +
                  " --open %F\n",
              kExecutable);
    QDir().mkpath(At("current"));
    QVERIFY(QDir::setCurrent(At("current")));

    Record record;
    // With an empty StartDir plan.txt becomes current/plan.txt, which matches the working folder
    // the program is given.
    LaunchAndRecord({At("apps/editor.desktop"), QStringLiteral("plan.txt /etc/hostname"), QString()}, record);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(record.args, (QStringList{"--open", At("current/plan.txt"), "/etc/hostname"}));
    QCOMPARE(record.cwd, Canonical(At("current")));
}

// An entry starts only when the user marked it executable or it is installed
// among the applications; parameters never go where the entry's command
// would read them again as its own text (a field code inside quotes).
void LinuxShellTest::untrustedEntriesAndQuotedFieldCodes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("refusal");  // the start of the failure's message; empty: it starts
    QTest::addColumn<QStringList>("args");

    const QByteArray recorder = QFile::encodeName(At("bin/record.sh"));
    const QString outside = At("downloads/entry.desktop");
    const QString installed = At("xdg/data/applications/dovrane-plain.desktop");
    // Only the beginning of each refusal is compared, so the rest of the message may change
    // freely.
    const QString untrusted = QStringLiteral("This desktop entry is not trusted");
    const QString quoted = QStringLiteral("This desktop entry cannot take parameters");
    // If this text were pasted into a command that a shell reads, the part after the semicolon
    // would run and create gotcha.
    const QString injected = QStringLiteral("x; touch ") + At("gotcha");

    QTest::newRow("not executable, outside the applications")
        << outside << recorder + " %f" << false << QString() << untrusted << QStringList();
    QTest::newRow("executable, outside the applications")
        << outside << recorder + " %f" << true << "a" << QString() << QStringList{At("work/a")};
    QTest::newRow("not executable, installed")
        << installed << recorder + " %f" << false << "a" << QString() << QStringList{At("work/a")};
    // Here sh reads the quoted part as a script, so a file name put in place of %f would become
    // part of that script. The entry has to be refused before anything starts.
    QTest::newRow("field code in single quotes")
        << outside << "/bin/sh -c 'exec " + recorder + " %f'" << true << injected << quoted << QStringList();
    QTest::newRow("field code in double quotes")
        << outside << "/bin/sh -c \"exec " + recorder + " %F\"" << true << injected << quoted << QStringList();
    // The parameter is a harmless "a": the refusal depends on where the field code stands, not on
    // what would be put there.
    QTest::newRow("URL field code in quotes")
        << outside << recorder + " \"--url=%u\"" << true << "a" << quoted << QStringList();
    // Without parameters there is nothing to put inside the quotes, so the same kind of entry may
    // start.
    QTest::newRow("quoted field code, no parameters")
        << outside << "/bin/sh -c 'exec " + recorder + " %f'" << true << QString() << QString() << QStringList();
    // Quotes elsewhere in the command do no harm. Within them %%f is an escaped percent sign
    // followed by an f, not a field code, so "100%%f" arrives as 100%f.
    QTest::newRow("quoted text beside the field code") << outside << recorder + " 'a b' \"100%%f\" %f" << true << "c"
                                                       << QString() << QStringList{"a b", "100%f", At("work/c")};
}

void LinuxShellTest::untrustedEntriesAndQuotedFieldCodes()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, exec);
    QFETCH(bool, executable);
    QFETCH(QString, parameters);
    QFETCH(QString, refusal);
    QFETCH(QStringList, args);
    // The permissions are set again for each row, so an execute permission from an earlier row
    // does not remain on the shared file.
    WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Entry\nExec=" + exec + "\n",
              executable ? kExecutable : kPlain);
    QDir().mkpath(At("work"));

    if (refusal.isEmpty()) {
        Record record;
        LaunchAndRecord({entry, parameters, At("work")}, record);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(record.args, args);
        return;
    }
    const ShellResult result = shell_.Execute({entry, parameters, At("work")});
    QVERIFY(!result.ok);
    QVERIFY2(result.message.startsWith(refusal), qPrintable(result.message));
    QTest::qWait(300);  // time for a wrongly started program to leave its traces
    QVERIFY(!QFile::exists(At("record")));
    QVERIFY(!QFile::exists(At("gotcha")));
}

// A script that appends one line per start to files-record: its arguments,
// each ended by a unit separator, in one write.
QByteArray FilesRecorderScript()
{
    // Octal 037 is the character 0x1f at which RecordedStarts splits; a blank would not do, since
    // one of the file names contains one. Several processes may append at the same time, so each
    // line is built first and written in one go, which keeps lines from mixing.
    return "#!/bin/sh\n"
           "line=$(printf '%s\\037' \"$@\")\n"
           "printf '%s\\n' \"$line\" >> '" +
           QFile::encodeName(At("files-record")) + "'\n";
}

// The starts recorded in files-record, each as its arguments, sorted.
QList<QStringList> RecordedStarts()
{
    // No file yet means no start yet. The test polls this function, so that case gives an empty
    // list and not an error.
    QFile file(At("files-record"));
    QList<QStringList> starts;
    if (!file.open(QIODevice::ReadOnly))
        return starts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // "--one", a separator, a path and another separator split into three pieces, the last of
        // them empty.
        QStringList args = QString::fromUtf8(line).split(QChar(0x1f));
        args.removeLast();  // after the last separator
        starts.append(args);
    }
    // Processes started together finish in any order. The test sorts its expected list in the same
    // way before comparing.
    std::sort(starts.begin(), starts.end());
    return starts;
}

void LinuxShellTest::filesHandedToPrograms_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<int>("refusal");                // FilesRefusal
    QTest::addColumn<QList<QStringList>>("starts");  // each started process's arguments

    const QByteArray recorder = QFile::encodeName(At("bin/files.sh"));
    // A recorder of its own is needed because record.sh replaces its file at each start, so
    // several starts would leave just one record.
    WriteFile(At("bin/files.sh"), FilesRecorderScript(), kExecutable);
    // Writes the entry and returns its path, so it can stand directly in a row. The keys have to
    // bring the Type, and the execute permission lets the entry start from outside the
    // applications folder.
    const auto entry = [](const QString& name, const QByteArray& keys) {
        WriteFile(At("apps/" + name), "[Desktop Entry]\nName=Entry\n" + keys, kExecutable);
        return At("apps/" + name);
    };
    WriteFile(At("docs/notes.txt"), "Some plain notes.\n", kPlain);
    QDir().mkpath(At("work"));

    const QString a = At("drop/a.txt");
    const QString b = At("drop/my notes.txt");
    const int none = int(FilesRefusal::None);
    QTest::newRow("plain program: after its parameters")
        << At("bin/files.sh") << "-x 'y z'" << none << QList<QStringList>{{"-x", "y z", a, b}};
    // With %f each file needs its own process, so two files give two starts. The order written
    // here does not matter, since both lists are sorted.
    QTest::newRow("%f: one process per file")
        << entry("one.desktop", "Type=Application\nExec=" + recorder + " --one %f\n") << QString() << none
        << QList<QStringList>{{"--one", b}, {"--one", a}};
    QTest::newRow("%F: one process for all")
        << entry("all.desktop", "Type=Application\nExec=" + recorder + " --all %F\n") << QString() << none
        << QList<QStringList>{{"--all", a, b}};
    // GIO hands local files to %u and %U as paths, which every program reads.
    QTest::newRow("%u: one process per address")
        << entry("oneurl.desktop", "Type=Application\nExec=" + recorder + " %u\n") << QString() << none
        << QList<QStringList>{{a}, {b}};
    // The entry's parameters are files too and join the dropped ones in a single %U, ahead of
    // them.
    QTest::newRow("%U: after the entry's parameters")
        << entry("allurl.desktop", "Type=Application\nExec=" + recorder + " %U\n") << "/etc/hostname" << none
        << QList<QStringList>{{QStringLiteral("/etc/hostname"), a, b}};
    // A folder, a document and an address do have a default application here. They are refused all
    // the same, because opening them would silently leave the dropped files out.
    QTest::newRow("folder") << At("work") << QString() << int(FilesRefusal::Folder) << QList<QStringList>();
    QTest::newRow("document") << At("docs/notes.txt") << QString() << int(FilesRefusal::Document)
                              << QList<QStringList>();
    QTest::newRow("web address") << QStringLiteral("dovrane-test:page") << QString() << int(FilesRefusal::Address)
                                 << QList<QStringList>();
    QTest::newRow("entry without a file code")
        << entry("plain.desktop", "Type=Application\nExec=" + recorder + " --plain\n") << QString()
        << int(FilesRefusal::EntryTakesNoFiles) << QList<QStringList>();
    // %%f is an escaped percent sign and the letter f, so this entry has no place for files
    // although "%f" occurs in its text.
    QTest::newRow("entry with only a percent sign")
        << entry("percent.desktop", "Type=Application\nExec=" + recorder + " 100%%f\n") << QString()
        << int(FilesRefusal::EntryTakesNoFiles) << QList<QStringList>();
    QTest::newRow("link entry") << entry("link.desktop", "Type=Link\nURL=dovrane-test:page\n") << QString()
                                << int(FilesRefusal::Link) << QList<QStringList>();
}

void LinuxShellTest::filesHandedToPrograms()
{
    QFETCH(QString, target);
    QFETCH(QString, parameters);
    QFETCH(int, refusal);
    QFETCH(QList<QStringList>, starts);
    const QStringList files{At("drop/a.txt"), At("drop/my notes.txt")};
    for (const QString& file : files)
        WriteFile(file, "dropped\n", kPlain);

    // The question asked beforehand and the launch itself have to agree, so each row checks both
    // with the same target.
    QCOMPARE(int(shell_.RefusesFiles(target)), refusal);
    const ShellResult result = shell_.Execute({target, parameters, At("work"), {}, files});
    if (refusal != int(FilesRefusal::None)) {
        // Nothing opens that would leave the files out.
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, LaunchFailure::NoAssociation);
        QTest::qWait(300);  // time for a wrongly started program to leave its traces
        QVERIFY(!QFile::exists(At("record")));
        QVERIFY(!QFile::exists(At("files-record")));
        return;
    }
    QVERIFY2(result.ok, qPrintable(QStringLiteral("failed with code %1").arg(static_cast<int>(result.failure))));
    // The processes run on their own, so the count is polled until the expected number is there.
    // The pause that follows gives a surplus start time to show itself.
    QTRY_COMPARE_WITH_TIMEOUT(RecordedStarts().size(), starts.size(), 10000);
    QTest::qWait(200);  // no further start comes
    std::sort(starts.begin(), starts.end());
    QCOMPARE(RecordedStarts(), starts);
}

void LinuxShellTest::startsAreAnnounced_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("launchee");  // name, binary, icon, description, class; empty: not announced
    const QByteArray recorder = QFile::encodeName(At("bin/record.sh"));
    WriteFile(At("apps/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nIcon=accessories-text-editor\n"
              "StartupWMClass=editor-class\nExec=" +
                  recorder + " %F\n",
              kExecutable);
    WriteFile(At("apps/quiet.desktop"),
              "[Desktop Entry]\nType=Application\nName=Quiet\nStartupNotify=false\nExec=" + recorder + "\n",
              kExecutable);
    WriteFile(At("docs/notes.txt"), "Some plain notes.\n", kPlain);

    QTest::newRow("program") << At("bin/record.sh")
                             << QStringList{"record.sh", "record.sh", "", "Starting record.sh", ""};
    // The binary is the file name of the program in Exec, without its folder, while the other
    // texts come from the entry's keys.
    QTest::newRow("desktop entry") << At("apps/editor.desktop")
                                   << QStringList{"Editor", "record.sh", "accessories-text-editor", "Starting Editor",
                                                  "editor-class"};
    QTest::newRow("document, by its application")
        << At("docs/notes.txt") << QStringList{"Recorder", "record.sh", "", "Starting Recorder", ""};
    // StartupNotify=false says the program will not end an announcement. None may be begun, and
    // the program must get no id.
    QTest::newRow("entry that never ends an announcement") << At("apps/quiet.desktop") << QStringList();
}

void LinuxShellTest::startsAreAnnounced()
{
    QFETCH(QString, file);
    QFETCH(QStringList, launchee);
    RecordingNotice notice;
    shell_.AnnounceStartsTo(&notice);
    Record record;
    LaunchAndRecord({file, QString(), At("work")}, record);
    // notice is local while shell_ lives on, so the pointer is taken back before any check can
    // leave the function.
    shell_.AnnounceStartsTo(nullptr);
    if (QTest::currentTestFailed())
        return;
    // After a successful start the announcement stays open: the shell ends it itself only when the
    // start fails.
    QVERIFY(notice.ended.isEmpty());
    if (launchee.isEmpty()) {
        QVERIFY(notice.begun.isEmpty());
        QCOMPARE(record.startupId, QString());
        return;
    }
    QCOMPARE(notice.begun.size(), 1);
    const IStartupNotice::Launchee& told = notice.begun.first();
    QCOMPARE((QStringList{told.name, told.binary, told.icon, told.description, told.wmClass}), launchee);
    // The program receives the announcement's id.
    QCOMPARE(record.startupId, QStringLiteral("test-start-1"));
}

void LinuxShellTest::failedStartEndsItsAnnouncement()
{
    // The length is given because the bytes include a zero, where a plain C string would end: 3 +
    // 7 + 2 = 12. The file is neither a known binary format nor a script with an interpreter line,
    // so the start fails only when the system tries to execute it, after the announcement has
    // begun.
    WriteFile(At("fail/garbage"), QByteArray("\x01\x02\x03garbage\x00\xff", 12), kExecutable);
    RecordingNotice notice;
    shell_.AnnounceStartsTo(&notice);
    // Only the outcome is kept, so that the notice can be detached before the first check might
    // return.
    const bool programStarted = shell_.Execute({At("fail/garbage"), QString(), QString()}).ok;
    shell_.AnnounceStartsTo(nullptr);
    QVERIFY(!programStarted);
    QCOMPARE(notice.begun.size(), 1);
    // The id must be the one Begin returned, and it must be ended exactly once.
    QCOMPARE(notice.ended, QByteArrayList{"test-start-1"});
}

void LinuxShellTest::failures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("startDir");
    QTest::addColumn<int>("code");
    // The failure's own message; empty where the code's message says the same.
    QTest::addColumn<QString>("message");

    WriteFile(At("fail/noexec-interpreter"), "#!/bin/true\n", kPlain);
    WriteFile(At("fail/needs-noexec"), "#!" + QFile::encodeName(At("fail/noexec-interpreter")) + "\n", kExecutable);
    WriteFile(At("fail/missing-interpreter"), "#!/nonexistent/dovrane-sh\n", kExecutable);
    WriteFile(At("fail/garbage"), QByteArray("\x01\x02\x03garbage\x00\xff", 12), kExecutable);
    WriteFile(At("fail/blob.dvrn"), QByteArray("\x00\x01\x02\x03\xfe\xff\x00\x10", 8), kPlain);
    WriteFile(At("fail/broken.desktop"), "this is no desktop entry\n", kPlain);
    // Executable, so that the missing program is the reason for the failure and not the entry's
    // permission.
    WriteFile(At("fail/uninstalled.desktop"),
              "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/dovrane-app %f\n", kExecutable);
    WriteFile(At("fail/folder.desktop"), "[Desktop Entry]\nType=Directory\nName=Folder\n", kPlain);
    // A link that names itself never leads to a file; opening it fails with ELOOP.
    QFile::link(At("fail/loop"), At("fail/loop"));

    const QString recorder = At("bin/record.sh");
    QTest::newRow("empty name") << QString() << QString() << QString() << 2 << QString();
    QTest::newRow("missing program") << At("fail/nothing") << QString() << QString() << 2 << QString();
    QTest::newRow("missing bare name") << QStringLiteral("dovrane-no-such-program") << QString() << QString() << 2
                                       << QString();
    // A missing last part gives code 2, as in the rows above, but a missing folder on the way to
    // it gives 3. The same holds where a file stands in place of a folder, as in the next row.
    QTest::newRow("missing folder part") << At("no-folder/program") << QString() << QString() << 3 << QString();
    QTest::newRow("a file as folder part") << recorder + "/program" << QString() << QString() << 3 << QString();
    QTest::newRow("missing StartDir") << recorder << QString() << At("no-folder") << 3 << QString();
    QTest::newRow("StartDir is a file") << recorder << QString() << At("fail/garbage") << 3 << QString();
    QTest::newRow("missing StartDir for a document")
        << At("docs/notes.txt") << QString() << At("no-folder") << 3 << QString();
    // Even root may not run a file without any execute permission: here the
    // interpreter that the script names.
    QTest::newRow("no permission") << At("fail/needs-noexec") << QString() << QString() << 5 << System(EACCES);
    // The script itself exists; the system reports ENOENT for its interpreter, so the failure
    // reads like a missing file.
    QTest::newRow("missing interpreter") << At("fail/missing-interpreter") << QString() << QString() << 2 << QString();
    QTest::newRow("unknown executable format") << At("fail/garbage") << QString() << QString() << 11 << System(ENOEXEC);
    QTest::newRow("link to itself") << At("fail/loop") << QString() << QString() << 2 << System(ELOOP);
    QTest::newRow("document without handler") << At("fail/blob.dvrn") << QString() << QString() << 31 << QString();
    QTest::newRow("scheme without handler")
        << QStringLiteral("dovrane-nohandler:x") << QString() << QString() << 31 << QString();
    QTest::newRow("web address without handler")
        << QStringLiteral("https://example.org/") << QString() << QString() << 31 << QString();
    QTest::newRow("missing file by URI") << QUrl::fromLocalFile(At("fail/nothing")).toString() << QString() << QString()
                                         << 2 << QString();
    // This file is not executable either, yet the message says it cannot be read: an entry that is
    // no entry is reported as such and not as untrusted.
    QTest::newRow("not a desktop entry") << At("fail/broken.desktop") << QString() << QString() << 11
                                         << QStringLiteral("This desktop entry cannot be read");
    QTest::newRow("entry of an uninstalled program")
        << At("fail/uninstalled.desktop") << QString() << QString() << 2 << QString();
    QTest::newRow("entry with nothing to start")
        << At("fail/folder.desktop") << QString() << QString() << 31 << QString();
}

void LinuxShellTest::failures()
{
    QFETCH(QString, file);
    QFETCH(QString, parameters);
    QFETCH(QString, startDir);
    QFETCH(int, code);
    QFETCH(QString, message);
    WriteFile(At("docs/notes.txt"), "Some plain notes.\n", kPlain);

    const ShellResult result = shell_.Execute({file, parameters, startDir});

    QVERIFY(!result.ok);
    QCOMPARE(static_cast<int>(result.failure), code);
    // An empty message is a result in its own right: it leaves the wording to the text that
    // belongs to the code.
    QCOMPARE(result.message, message);
    // A failed start may not leave a child behind either, whether running or waiting to be reaped.
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1));
    QVERIFY(!QFile::exists(At("record")));
}

void LinuxShellTest::systemErrorsAreToldInTheSystemsWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");  // empty: the code's own message
    // The code's message says the same: kept.
    QTest::newRow("ENOENT") << ENOENT << 2 << QString();
    QTest::newRow("ENOTDIR") << ENOTDIR << 3 << QString();
    QTest::newRow("ENOMEM") << ENOMEM << 8 << QString();
    // The code's message would speak of Windows, a network or sharing.
    QTest::newRow("EACCES") << EACCES << 5 << System(EACCES);
    QTest::newRow("EPERM") << EPERM << 5 << System(EPERM);
    QTest::newRow("ETXTBSY") << ETXTBSY << 5 << System(ETXTBSY);
    QTest::newRow("ENOEXEC") << ENOEXEC << 11 << System(ENOEXEC);
    QTest::newRow("ELIBBAD") << ELIBBAD << 11 << System(ELIBBAD);
    QTest::newRow("EAGAIN") << EAGAIN << 8 << System(EAGAIN);
    QTest::newRow("E2BIG") << E2BIG << 8 << System(E2BIG);
    QTest::newRow("ELOOP") << ELOOP << 2 << System(ELOOP);
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 2 << System(ENAMETOOLONG);
    // Code 0 has a text about memory and corrupt files, which would mislead here, so the system's
    // message is used.
    QTest::newRow("EIO") << EIO << 0 << System(EIO);
}

void LinuxShellTest::systemErrorsAreToldInTheSystemsWords()
{
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, message);

    // Called directly because errors such as ENOMEM or EIO are hard to bring about with real
    // files. The caller chooses the code, which has to come back unchanged; the error number
    // decides only about the message.
    const ShellResult result = linuxshell::SystemFailure(static_cast<LaunchFailure>(code), error);

    QVERIFY(!result.ok);
    QCOMPARE(static_cast<int>(result.failure), code);
    QCOMPARE(result.message, message);
}

// Written by hand because the folder and the environment have to be ready before the application
// object and the first launch. The temporary folder is declared first and therefore destroyed
// last, after the test object and its shell.
int main(int argc, char** argv)
{
    // GIO reads the desktop's folders once, on first use: set them up first.
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    g_root = QFileInfo(root.path()).canonicalFilePath();
    MakePrivateDesktop();

    QCoreApplication app(argc, argv);
    // Done once, after the set-up and before any test, so that the checks in LaunchAndRecord have
    // something to find if the shell lets it through.
    GiveLauncherStateToHide();
    LinuxShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linux_shell.moc"

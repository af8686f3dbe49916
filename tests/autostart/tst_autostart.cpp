// SPDX-License-Identifier: GPL-3.0-or-later
// Start at login with real files: the entry written, validated and read back,
// the system's entry hidden by the user's, changes made by hand, and folders
// that cannot be written or are full.

#include "tests/testkit/TestFiles.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "platform/linux/LinuxAutostart.h"
#include "tests/settings/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one. The callers
// compare with text that is not empty, so a missing file fails their check.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// desktop-file-validate's messages about `path`; "" when it has nothing to say.
QString Validate(const QString& path)
{
    QProcess validator;
    // Both output streams are merged so that readAll() below returns a message whichever stream it
    // was written to.
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("desktop-file-validate"), {path});
    // Also false when the tool could not be started, so a machine without it fails the test
    // instead of passing with no messages.
    if (!validator.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not run");
    // The suffix makes the result differ from "" even when the tool fails without printing
    // anything.
    return QString::fromUtf8(validator.readAll()) +
           (validator.exitCode() != 0 ? QStringLiteral(" (failed)") : QString());
}

// Ends with a line break so that a test can append a line such as Hidden=true and have it belong
// to the same group. It serves as the system's entry and also as a user's entry written by hand.
const QByteArray kSystemEntry = "[Desktop Entry]\nType=Application\nName=Dovrane\nExec=/usr/bin/dovrane\n";

}  // namespace

// Runs LinuxAutostart on real files below a temporary folder. Each test builds its own object from
// the user's folder, a list of system folders and a program path, switches the start at login on
// or off, and then looks at both the object's answer and the files left behind. An empty string
// from SetStartAtLogin means success; other text is the problem to show.
class TestAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void roundTrip_data();
    void roundTrip();
    void pathWithALineBreakIsRefused();
    void handEditsAreSeen();
    void systemEntryIsHiddenByTheUsersAndShownAgain();
    void systemEntryHiddenItselfDoesNotStart();
    void folderThatCannotBeMade();
    void entryPathTakenByAFolder();
    void fullDiskLeavesTheEntryAsItWas();
    void unwritableFolder();
    void pipeAtTheEntryPathDoesNotHang();
    void defaultFolders();

private:
    // Owns the folder on disk; replacing or destroying the object removes the folder with all that
    // a test left in it.
    std::unique_ptr<QTemporaryDir> dir;
    // This path and the next lie inside dir and are set anew with it in init().
    QString user;
    QString system;
};

// Qt Test calls this before each test function and before each row of a table, so no entry carries
// over from one to the next. The two folders are only named here, not made: a test that needs one
// creates it, and the others show how a missing folder is handled.
void TestAutostart::init()
{
    dir = std::make_unique<QTemporaryDir>();
    user = dir->path() + "/config/autostart";
    system = dir->path() + "/xdg/autostart";
}

void TestAutostart::roundTrip_data()
{
    // The paths hold characters with a meaning of their own in an Exec value: blanks, quotes,
    // dollar, backslash and backquote need quoting, and a percent sign starts a field code.
    // Written as it is, the %u of /opt/100%u/dovrane would stand for a URL.
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "/usr/bin/dovrane";
    QTest::newRow("space") << "/home/a b/bin/dovrane";
    QTest::newRow("quotes and dollar") << "/opt/\"q\" $HOME 'x'/dovrane";
    QTest::newRow("backslash and backquote") << "/opt/back\\slash`/dovrane";
    QTest::newRow("percent") << "/opt/100%u/dovrane";
    QTest::newRow("shell characters") << "/opt/a;b|c&d>e<f*g?h#i(j)k~/dovrane";
    QTest::newRow("not ASCII") << "/opt/Überall/dovrane";
}

void TestAutostart::roundTrip()
{
    QFETCH(QString, program);
    LinuxAutostart autostart(user, {system}, program);
    QVERIFY(!autostart.StartsAtLogin());
    QCOMPARE(autostart.SetStartAtLogin(true), QString());
    QVERIFY(autostart.StartsAtLogin());
    QCOMPARE(autostart.UserEntryPath(), user + "/org.dovrane.Dovrane.desktop");

    // The external validator is a second opinion on the syntax, independent of ReadDesktopEntry,
    // which the next lines use.
    QCOMPARE(Validate(autostart.UserEntryPath()), QString());
    const QHash<QString, QString> entry = ReadDesktopEntry(autostart.UserEntryPath());
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    QVERIFY(!entry.contains("Hidden"));
    // The Exec value starts exactly this program, and nothing after it.
    QString exec = entry.value("Exec");
    // A percent sign is written twice in an Exec value. The replace turns a doubled one back into
    // one, so /opt/100%%u/dovrane compares equal to /opt/100%u/dovrane.
    QCOMPARE(ExecProgram(exec).replace("%%", "%"), program);
    // A quoted value must end with its closing quote and an unquoted one must hold no blank, since
    // either would allow an argument after the program.
    QVERIFY2(exec.startsWith(u'"') ? exec.endsWith(u'"') : !exec.contains(u' '), qPrintable(exec));

    QCOMPARE(autostart.SetStartAtLogin(false), QString());
    QVERIFY(!autostart.StartsAtLogin());
    // No system entry exists here, so off means that the user's file is gone, not that it is
    // marked Hidden.
    QVERIFY(!QFileInfo::exists(autostart.UserEntryPath()));
    QCOMPARE(autostart.SetStartAtLogin(false), QString());  // already off
}

void TestAutostart::pathWithALineBreakIsRefused()
{
    // A line break would end the Exec line and start a line of the program's own.
    LinuxAutostart autostart(user, {system}, "/opt/x\nExec=/bin/evil");
    const QString problem = autostart.SetStartAtLogin(true);
    QVERIFY2(problem.contains("cannot be written in a desktop entry"), qPrintable(problem));
    // The refusal comes before anything is written, so no half-made entry may be left.
    QVERIFY(!QFileInfo::exists(autostart.UserEntryPath()));
    QVERIFY(!autostart.StartsAtLogin());
}

void TestAutostart::handEditsAreSeen()
{
    // The same object is used through all the edits, so StartsAtLogin() has to look at the file
    // again on each call; a remembered answer would fail here.
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    WriteTestFile(autostart.UserEntryPath(), kSystemEntry);
    QVERIFY(autostart.StartsAtLogin());
    WriteTestFile(autostart.UserEntryPath(), kSystemEntry + "Hidden=true\n");
    QVERIFY(!autostart.StartsAtLogin());
    // The value counts, not the presence of the key: Hidden=false starts the program like an entry
    // without Hidden.
    WriteTestFile(autostart.UserEntryPath(), kSystemEntry + "Hidden=false\n");
    QVERIFY(autostart.StartsAtLogin());
    QVERIFY(QFile::remove(autostart.UserEntryPath()));
    QVERIFY(!autostart.StartsAtLogin());
}

void TestAutostart::systemEntryIsHiddenByTheUsersAndShownAgain()
{
    WriteTestFile(system + "/org.dovrane.Dovrane.desktop", kSystemEntry);
    // The first system folder does not exist, and the search has to go on to the second.
    LinuxAutostart autostart(user, {dir->path() + "/nothing-here", system}, "/usr/local/bin/dovrane");
    QVERIFY(autostart.StartsAtLogin());

    // The system's entry cannot be removed by the user, so turning off writes a user's entry of
    // the same file name with Hidden=true, which takes precedence over the system's.
    QCOMPARE(autostart.SetStartAtLogin(false), QString());
    QVERIFY(!autostart.StartsAtLogin());
    QCOMPARE(ReadDesktopEntry(autostart.UserEntryPath()).value("Hidden"), QStringLiteral("true"));
    QCOMPARE(Validate(autostart.UserEntryPath()), QString());
    QCOMPARE(ReadFile(system + "/org.dovrane.Dovrane.desktop"), kSystemEntry);  // never touched

    QCOMPARE(autostart.SetStartAtLogin(true), QString());
    QVERIFY(autostart.StartsAtLogin());
    // Turning on must drop the Hidden key from the user's entry; left in, it would go on hiding
    // both entries.
    QVERIFY(!ReadDesktopEntry(autostart.UserEntryPath()).contains("Hidden"));
}

void TestAutostart::systemEntryHiddenItselfDoesNotStart()
{
    WriteTestFile(system + "/org.dovrane.Dovrane.desktop", kSystemEntry + "Hidden=true\n");
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    QVERIFY(!autostart.StartsAtLogin());
    // Here the user's entry works the other way round: it starts the program although the system's
    // entry of the same name is hidden.
    QCOMPARE(autostart.SetStartAtLogin(true), QString());
    QVERIFY(autostart.StartsAtLogin());
    // Off again: the system's entry does not start anything, so the user's goes.
    QCOMPARE(autostart.SetStartAtLogin(false), QString());
    QVERIFY(!QFileInfo::exists(autostart.UserEntryPath()));
    QVERIFY(!autostart.StartsAtLogin());
}

void TestAutostart::folderThatCannotBeMade()
{
    // A plain file at the folder's path makes creating the folder fail, for root as well.
    WriteTestFile(user, "a file where the folder belongs");
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    const QString problem = autostart.SetStartAtLogin(true);
    QCOMPARE(problem,
             QStringLiteral("Start at Login could not be turned on because the folder %1 cannot be made").arg(user));
    QVERIFY(!autostart.StartsAtLogin());
    // The failed attempt must not remove or overwrite the file that is in the way.
    QCOMPARE(ReadFile(user), QByteArray("a file where the folder belongs"));
}

void TestAutostart::entryPathTakenByAFolder()
{
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    // The folder inside keeps the entry's path from being an empty folder, so it can neither be
    // replaced by a file nor simply removed.
    QVERIFY(QDir().mkpath(autostart.UserEntryPath() + "/inside"));
    const QString on = autostart.SetStartAtLogin(true);
    // Only the beginning is compared, because what follows the colon is the reason for the failure
    // and its wording is not fixed here.
    QVERIFY2(on.startsWith("Start at Login could not be turned on because " + autostart.UserEntryPath() +
                           " cannot be written: "),
             qPrintable(on));
    QVERIFY(!autostart.StartsAtLogin());
    // Nothing starts at login at this point, yet turning off must still report that the path could
    // not be cleared.
    const QString off = autostart.SetStartAtLogin(false);
    QVERIFY2(off.startsWith("Start at Login could not be turned off because " + autostart.UserEntryPath() +
                            " cannot be removed: "),
             qPrintable(off));
    QVERIFY(QFileInfo(autostart.UserEntryPath() + "/inside").isDir());
}

void TestAutostart::fullDiskLeavesTheEntryAsItWas()
{
    // With the system's entry present, turning off has to write a file. Without it there would be
    // nothing to write and the limit would not matter.
    WriteTestFile(system + "/org.dovrane.Dovrane.desktop", kSystemEntry);
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    QVERIFY(QDir().mkpath(user));
    QString problem;
    {
        // Kept in a block of its own so that the limit covers this one call and not the checks
        // after it.
        FileSizeLimit full(16);
        problem = autostart.SetStartAtLogin(false);  // must write Hidden=true
    }
    QVERIFY2(problem.startsWith("Start at Login could not be turned off because " + autostart.UserEntryPath() +
                                " cannot be written: "),
             qPrintable(problem));
    // Still on, because no user's entry came into being to hide the system's.
    QVERIFY(autostart.StartsAtLogin());
    // QDir::Hidden lists names that begin with a dot too, so a temporary file left behind would be
    // found as well as a partly written entry.
    QCOMPARE(QDir(user).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());  // no torn file
}

void TestAutostart::unwritableFolder()
{
    // Permission bits do not stop root, so the write would succeed and the checks below would
    // fail.
    if (::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    QVERIFY(QDir().mkpath(user));
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    QVERIFY(::chmod(QFile::encodeName(user).constData(), 0500) == 0);
    // The answer is kept and checked only after the mode is set back, since a failing check leaves
    // the function at once and would leave the folder read-only.
    const QString problem = autostart.SetStartAtLogin(true);
    ::chmod(QFile::encodeName(user).constData(), 0700);
    QVERIFY2(problem.startsWith("Start at Login could not be turned on because "), qPrintable(problem));
    QVERIFY(!autostart.StartsAtLogin());
}

void TestAutostart::pipeAtTheEntryPathDoesNotHang()
{
    LinuxAutostart autostart(user, {system}, "/usr/bin/dovrane");
    QVERIFY(QDir().mkpath(user));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does here. StartsAtLogin() therefore has to answer without waiting on it.
    QVERIFY(::mkfifo(QFile::encodeName(autostart.UserEntryPath()).constData(), 0600) == 0);
    QVERIFY(!autostart.StartsAtLogin());
    QCOMPARE(autostart.SetStartAtLogin(true), QString());  // replaced by a real entry
    QVERIFY(autostart.StartsAtLogin());
}

void TestAutostart::defaultFolders()
{
    // The environment belongs to the whole process, so the values are saved, and all results are
    // collected before the first comparison: a failing QCOMPARE returns at once and would skip
    // putting them back.
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", "/cfg/home/");
    // Four parts between the colons: two absolute paths, a relative one and an empty one. Only the
    // absolute ones may become folders, in the order given.
    qputenv("XDG_CONFIG_DIRS", "/etc/one:relative/ignored::/etc/two");
    const QString userFolder = LinuxAutostart::DefaultUserFolder();
    const QStringList systemFolders = LinuxAutostart::DefaultSystemFolders();
    qunsetenv("XDG_CONFIG_DIRS");
    // With the variable unset the list falls back to /etc/xdg.
    const QStringList fallback = LinuxAutostart::DefaultSystemFolders();
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    const QString homeFolder = LinuxAutostart::DefaultUserFolder();
    qputenv("XDG_CONFIG_HOME", savedHome);
    qputenv("XDG_CONFIG_DIRS", savedDirs);

    // The slash at the end of /cfg/home/ must not be doubled in the result.
    QCOMPARE(userFolder, QStringLiteral("/cfg/home/autostart"));
    QCOMPARE(systemFolders, (QStringList{"/etc/one/autostart", "/etc/two/autostart"}));
    QCOMPARE(fallback, QStringList{"/etc/xdg/autostart"});
    // A relative XDG_CONFIG_HOME is treated as if it were not set, which leaves .config in the
    // home folder.
    QCOMPARE(homeFolder, QDir::homePath() + "/.config/autostart");
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"

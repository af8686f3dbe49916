// SPDX-License-Identifier: GPL-3.0-or-later
// One copy per user and display: hand-over between real processes, starts at
// the same moment, a copy killed with SIGKILL, stray files where the lock and
// the socket belong, and garbage sent to the socket.

#include "platform/linux/LinuxSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Claim = ISingleInstance::Claim;

// A helper process; its output lines are read as they come.
class Helper {
public:
    // `openFiles`: the most files the helper may hold open (0: as usual).
    Helper(const QString& folder, const QString& display, const QByteArray& word, bool becomeIt, rlim_t openFiles = 0)
    {
        // INSTANCE_HELPER has to be a macro that expands to a plain string literal, because
        // QStringLiteral works on literals only.
        process.setProgram(QStringLiteral(INSTANCE_HELPER));
        // The helper exits with code 2 unless it gets exactly these four arguments, and it looks
        // only at whether the last one starts with '1'.
        process.setArguments({folder, display, QString::fromLatin1(word), becomeIt ? "1" : "0"});
        if (openFiles > 0) {
            // The modifier runs in the child between fork and exec, so the limit binds the helper
            // and not the test, which may itself hold hundreds of sockets. It has to be set before
            // start(), and may only make calls that are allowed after a fork. Soft and hard limit
            // are both lowered.
            process.setChildProcessModifier([openFiles] {
                const rlimit limit{openFiles, openFiles};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        process.start();
    }
    // A failed check returns from the test early. Killing the helper here keeps it from outliving
    // that test with the lock still held, and SIGKILL ends even a copy that is stopped.
    ~Helper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Waits for the next output line.
    QByteArray NextLine(int timeoutMs = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!process.canReadLine() && clock.elapsed() < timeoutMs) {
            // Waiting in slices of 100 ms lets the loop notice a helper that ended without
            // printing. The last canReadLine() catches a line that came in together with the exit.
            if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning && !process.canReadLine())
                break;
        }
        // When the time runs out or the helper has ended, this returns what is buffered, often
        // nothing, so the caller's comparison fails instead of hanging. The line end is trimmed
        // off.
        return process.readLine().trimmed();
    }
    // Public, so that tests can kill the helper, wait for it and read its exit code directly.
    QProcess process;
};

// Starts a copy that runs and waits until it listens.
std::unique_ptr<Helper> StartRunning(const QString& folder, const QString& display = QStringLiteral(":7"),
                                     rlim_t openFiles = 0)
{
    // The helper prints "Running" once it has the lock and "listening" once the socket takes
    // words. Reading both lines also means that the next line a test sees comes from a word handed
    // over. On a null return the helper is already killed.
    auto helper = std::make_unique<Helper>(folder, display, "open", true, openFiles);
    if (helper->NextLine() != "Running" || helper->NextLine() != "listening")
        return nullptr;
    return helper;
}

// Plays a later start inside the test process. Because it passes true, it would become the copy
// itself if none ran, and the result would be Running; the claim ends with the local object.
Claim HandOver(const QString& folder, const QByteArray& word, const QString& display = QStringLiteral(":7"))
{
    LinuxSingleInstance later(folder, display);
    return later.ClaimOrHandOver(word, true).claim;
}

// Connects to the socket and writes `bytes` (nothing when empty), then reads
// what comes back until the other end closes.
QByteArray SendRaw(const QString& socketPath, const QByteArray& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path has to fit into sun_path with room for a final NUL, which comes from the zeroed
    // struct.
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // No data row expects this text, so a failed connection shows up plainly in the
        // comparison.
        return "no connection";
    }
    // MSG_NOSIGNAL matters when the copy closes early, for example in the middle of an overlong
    // line: the send then fails with EPIPE instead of killing the test with SIGPIPE. The result is
    // not checked, since the reply decides the test.
    if (!bytes.isEmpty()) [[maybe_unused]]
        const ssize_t sent = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // Only the writing side was shut down, so the copy sees the end of the input while its reply
    // can still be read here.
    QByteArray reply;
    char buffer[256];
    // A read of 0 means that the copy closed the connection, -1 is an error; both end the loop and
    // keep what came before. There is no time limit, so this relies on the copy closing.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        reply.append(buffer, got);
    ::close(fd);
    return reply;
}

// Opens up to `count` connections to the socket that send nothing, for as
// long as the socket takes them within a second.
std::vector<int> SilentConnections(const QString& socketPath, int count)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    std::vector<int> fds;
    QElapsedTimer clock;
    clock.start();
    while (int(fds.size()) < count && clock.elapsed() < 1000) {
        // A blocking connect would hang once the queue of the listening socket is full.
        // Non-blocking, it fails at once and the loop can try again until the second is over.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            fds.push_back(fd);
            continue;
        }
        ::close(fd);
        // Gives the copy time to accept waiting connections and so make room in the queue.
        QThread::msleep(5);
    }
    // The caller owns these descriptors and has to close them.
    return fds;
}

// Processor time a process has used, in clock ticks.
long CpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command's name may itself hold spaces or parentheses, so the split below starts after
    // the last ')'.
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which is in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The list starts at the third field of the line, the state, so field 14 (user time) is at
    // index 11 and field 15 (system time) at index 12. A line that is too short gives -1, as does
    // a process that is gone.
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

// /proc lists one link for each open descriptor. A folder that cannot be read counts as 0.
int OpenFiles(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

}  // namespace

// The copy that runs is mostly a Helper process, because a hand-over needs someone else to answer
// while the test waits. Later starts are Helpers too, or LinuxSingleInstance objects in the test
// itself. Qt Test runs a test with a _data partner once for each of its rows.
class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so no lock or socket carries over from one
    // to the next.
    void init();

    void laterStartHandsItsWordOver();
    void unknownWordIsRefused();
    void garbageOnTheSocketRunsNothing_data();
    void garbageOnTheSocketRunsNothing();
    void quitHandedOverEndsTheCopy();
    void quitWithNoCopyRunningClaimsNothing();
    void copyKilledWithSigkillDoesNotDelayTheNext();
    void simultaneousStartsLeaveOneRunning();
    void otherDisplayGetsItsOwnCopy();
    void copyThatDoesNotListenIsReportedAfterTheTimeout();
    void strayFilesAtTheLockAndSocketPlaces_data();
    void strayFilesAtTheLockAndSocketPlaces();
    void currentDisplayNamesTheDisplay_data();
    void currentDisplayNamesTheDisplay();
    void defaultFolderIsTheRuntimeFolderOrAPrivateOne();
    void folderThatIsNotTheUsersIsNotUsed_data();
    void folderThatIsNotTheUsersIsNotUsed();
    void noUsableLockRunsNoSecondCopy();
    void stoppedCopyNeitherHoldsStartsNorActsLater();
    void floodOfSilentConnections_data();
    void floodOfSilentConnections();

private:
    // Replacing it deletes the previous folder with all that is in it.
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
};

void TestSingleInstance::init()
{
    dir = std::make_unique<QTemporaryDir>();
    folder = dir->path();
}

// Here the later start is a real process too, so its printed outcome and exit code are checked as
// well as what the running copy received.
void TestSingleInstance::laterStartHandsItsWordOver()
{
    auto running = StartRunning(folder);
    QVERIFY(running);
    for (const QByteArray word : {"run", "customize", "open"}) {
        Helper later(folder, ":7", word, true);
        QCOMPARE(later.NextLine(), QByteArray("HandedOver"));
        QVERIFY(later.process.waitForFinished());
        // The helper returns 0 for any outcome but Running, so this only rules out a crash or
        // wrong arguments; the line read before tells the outcome.
        QCOMPARE(later.process.exitCode(), 0);
        QCOMPARE(running->NextLine(), "received " + word);
    }
}

void TestSingleInstance::unknownWordIsRefused()
{
    auto running = StartRunning(folder);
    QVERIFY(running);
    // The helper's handler returns false for any word but its four known ones, and the later start
    // sees that as Refused.
    QCOMPARE(HandOver(folder, "rm -rf /"), Claim::Refused);
    QCOMPARE(HandOver(folder, "open"), Claim::HandedOver);
    QCOMPARE(running->NextLine(), QByteArray("received open"));  // and nothing before it
}

void TestSingleInstance::garbageOnTheSocketRunsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("nothing, then closed") << QByteArray() << QByteArray();
    // "open" is a known word, but without a line end it is not a whole request: it gets no reply
    // and is not carried out.
    QTest::newRow("no line end, then closed") << QByteArray("open") << QByteArray();
    QTest::newRow("empty line") << QByteArray("\n") << QByteArray("unknown\n");
    QTest::newRow("a known word inside a longer line") << QByteArray("open; quit\n") << QByteArray("unknown\n");
    // The length is given because the constructor would otherwise stop at the NUL and keep just
    // "qu". The six bytes are q, u, NUL, i, t and the line end.
    QTest::newRow("NUL inside the word") << QByteArray("qu\0it\n", 6) << QByteArray("unknown\n");
    // The last byte, 0a, is the line end, so this counts as a whole line and gets a reply.
    QTest::newRow("binary") << QByteArray::fromHex("00ff13fe0a") << QByteArray("unknown\n");
    QTest::newRow("line too long") << QByteArray(5000, 'x') + '\n' << QByteArray("unknown\n");
    // One connection gets one answer. "quit" is a known word, so if the second line were read as
    // well, the copy would end and the checks after the reply would fail.
    QTest::newRow("two words") << QByteArray("xyzzy\nquit\n") << QByteArray("unknown\n");
}

void TestSingleInstance::garbageOnTheSocketRunsNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reply);
    auto running = StartRunning(folder);
    QVERIFY(running);
    // Used for its socket path only; it never claims anything, so it does not disturb the running
    // copy.
    LinuxSingleInstance paths(folder, ":7");
    QCOMPARE(SendRaw(paths.SocketPath(), bytes), reply);
    // The copy still runs, still answers, and ran nothing before.
    QCOMPARE(HandOver(folder, "run"), Claim::HandedOver);
    QCOMPARE(running->NextLine(), QByteArray("received run"));
    QCOMPARE(running->process.state(), QProcess::Running);
}

void TestSingleInstance::quitHandedOverEndsTheCopy()
{
    auto running = StartRunning(folder);
    QVERIFY(running);
    LinuxSingleInstance later(folder, ":7");
    // With false the caller hands over if a copy runs but never becomes the copy itself, which is
    // what a request to quit needs.
    QCOMPARE(later.ClaimOrHandOver("quit", false).claim, Claim::HandedOver);
    QVERIFY(later.WaitForEnd(15000));
    // WaitForEnd() does not tell the QProcess anything; it has to notice the exit itself before
    // exitCode() means something.
    QVERIFY(running->process.waitForFinished(5000));
    QCOMPARE(running->process.exitCode(), 0);
    // It took its socket with it.
    QVERIFY(!QFileInfo::exists(later.SocketPath()));
}

void TestSingleInstance::quitWithNoCopyRunningClaimsNothing()
{
    LinuxSingleInstance quitter(folder, ":7");
    // NoneRuns, not Running: false as the second argument forbids taking the copy's place.
    QCOMPARE(quitter.ClaimOrHandOver("quit", false).claim, Claim::NoneRuns);
    // The lock was let go at once: the next start runs.
    LinuxSingleInstance next(folder, ":7", 0);
    // The quitter object is still alive here, so the lock must have been released by the call
    // itself and not by the destructor. A time of 0 leaves no room for waiting.
    QCOMPARE(next.ClaimOrHandOver("open", true).claim, Claim::Running);
}

void TestSingleInstance::copyKilledWithSigkillDoesNotDelayTheNext()
{
    // The rounds share one folder, so each one starts on what the last left behind. The objects of
    // a round are destroyed at its end, which frees the lock for the next helper.
    for (int round = 0; round < 3; ++round) {
        auto running = StartRunning(folder);
        QVERIFY(running);
        running->process.kill();  // SIGKILL: no clean-up at all
        QVERIFY(running->process.waitForFinished());
        LinuxSingleInstance paths(folder, ":7");
        QVERIFY(QFileInfo::exists(paths.SocketPath()));  // left behind

        // No time to wait for anything: the next start must run at once.
        LinuxSingleInstance next(folder, ":7", 0);
        QCOMPARE(next.ClaimOrHandOver("open", true).claim, Claim::Running);
        QObject owner;
        // Listen() returns an empty string on success, so it has to cope with the dead copy's
        // socket file that is still in place.
        QCOMPARE(next.Listen(owner, [](const QByteArray&) { return true; }), QString());
    }
}

// Some starts will find the lock taken before the winner listens. They still have to end as
// HandedOver, so a start must wait for the socket to come up.
void TestSingleInstance::simultaneousStartsLeaveOneRunning()
{
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Helper>> helpers;
        for (int i = 0; i < 6; ++i)
            helpers.push_back(std::make_unique<Helper>(folder, ":7", "open", true));
        int running = 0;
        int handedOver = 0;
        Helper* theOne = nullptr;
        for (auto& helper : helpers) {
            // Each helper has its own pipe that keeps its output, so the order of reading does not
            // matter.
            const QByteArray outcome = helper->NextLine();
            if (outcome == "Running") {
                ++running;
                theOne = helper.get();
                QCOMPARE(helper->NextLine(), QByteArray("listening"));
            } else if (outcome == "HandedOver") {
                ++handedOver;
            }
        }
        QCOMPARE(running, 1);
        // One and five make six, so no start ended as Refused, NoAnswer or anything else.
        QCOMPARE(handedOver, 5);
        // theOne is set by now, since the count of running copies was checked to be 1.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(theOne->NextLine(), QByteArray("received open"));
        // Ends the copy so that the next round finds the lock free in the same folder.
        QCOMPARE(HandOver(folder, "quit"), Claim::HandedOver);
        QVERIFY(theOne->process.waitForFinished());
    }
}

void TestSingleInstance::otherDisplayGetsItsOwnCopy()
{
    auto first = StartRunning(folder, QStringLiteral(":1"));
    QVERIFY(first);
    auto second = StartRunning(folder, QStringLiteral(":2"));
    QVERIFY(second);
    QCOMPARE(HandOver(folder, "run", QStringLiteral(":2")), Claim::HandedOver);
    QCOMPARE(second->NextLine(), QByteArray("received run"));
    // StartRunning() already took the two start-up lines, so any byte here would be a word that
    // reached the wrong display's copy.
    QCOMPARE(first->process.bytesAvailable(), 0);
}

void TestSingleInstance::copyThatDoesNotListenIsReportedAfterTheTimeout()
{
    // Both instances live in this one process, so the lock has to keep out a second holder within
    // a process as well as one in another.
    LinuxSingleInstance holder(folder, ":7");
    QCOMPARE(holder.ClaimOrHandOver("open", true).claim, Claim::Running);
    // It holds the lock but never listens (a copy stuck in its start-up).
    LinuxSingleInstance impatient(folder, ":7", 300);
    const ISingleInstance::ClaimResult result = impatient.ClaimOrHandOver("open", true);
    // NoAnswer differs from Unknown: the lock shows that a copy exists, it just cannot be reached
    // within the 300 ms.
    QCOMPARE(result.claim, Claim::NoAnswer);
    QVERIFY(!result.problem.isEmpty());
}

void TestSingleInstance::strayFilesAtTheLockAndSocketPlaces_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("listens");
    QTest::newRow("lock: link to another file") << "lock-symlink" << true;
    QTest::newRow("lock: dangling link") << "lock-dangling" << true;
    QTest::newRow("lock: named pipe") << "lock-fifo" << true;
    QTest::newRow("lock: file with text") << "lock-text" << true;
    // Mode 0 does not stop root, so as root this row is the same as the one with text.
    QTest::newRow("lock: unreadable file") << "lock-unreadable" << true;
    QTest::newRow("socket: regular file") << "socket-file" << true;
    QTest::newRow("socket: named pipe") << "socket-fifo" << true;
    QTest::newRow("socket: link") << "socket-symlink" << true;
    // The only row where listening fails: the lock can still be claimed, but Listen() has to
    // report a problem.
    QTest::newRow("socket: folder") << "socket-folder" << false;
}

void TestSingleInstance::strayFilesAtTheLockAndSocketPlaces()
{
    QFETCH(QString, what);
    QFETCH(bool, listens);
    LinuxSingleInstance instance(folder, ":7", 200);
    const QByteArray lock = QFile::encodeName(instance.LockPath());
    const QByteArray socket = QFile::encodeName(instance.SocketPath());
    // The target of the links. Its content would change if the lock or socket code truncated or
    // wrote through a link.
    const QString precious = folder + "/precious";
    QFile preciousFile(precious);
    QVERIFY(preciousFile.open(QIODevice::WriteOnly));
    preciousFile.write("keep me");
    preciousFile.close();

    if (what == "lock-symlink")
        QVERIFY(::symlink(QFile::encodeName(precious).constData(), lock.constData()) == 0);
    // An open that follows this link fails even when asked to create the file, because the folder
    // /nonexistent is missing.
    if (what == "lock-dangling")
        QVERIFY(::symlink("/nonexistent/x", lock.constData()) == 0);
    // Opening a named pipe can block until someone opens its other end, so a careless open would
    // hang the start here.
    if (what == "lock-fifo")
        QVERIFY(::mkfifo(lock.constData(), 0600) == 0);
    if (what == "lock-text" || what == "lock-unreadable") {
        QFile file(instance.LockPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("12345\n");
        file.close();
        if (what == "lock-unreadable")
            QVERIFY(::chmod(lock.constData(), 0) == 0);
    }
    if (what == "socket-file") {
        QFile file(instance.SocketPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a socket");
    }
    if (what == "socket-fifo")
        QVERIFY(::mkfifo(socket.constData(), 0600) == 0);
    if (what == "socket-symlink")
        QVERIFY(::symlink(QFile::encodeName(precious).constData(), socket.constData()) == 0);
    if (what == "socket-folder")
        QVERIFY(QDir(folder).mkdir(instance.SocketPath()));

    const ISingleInstance::ClaimResult claim = instance.ClaimOrHandOver("open", true);
    // Whatever lies in the way, the claim itself succeeds in each row; only Listen() may differ.
    QCOMPARE(claim.claim, Claim::Running);
    QObject owner;
    int received = 0;
    // The comma counts the word and then returns true, which accepts it.
    const QString problem = instance.Listen(owner, [&received](const QByteArray&) { return ++received, true; });
    QCOMPARE(problem.isEmpty(), listens);

    // What a link pointed to is untouched.
    QVERIFY(preciousFile.open(QIODevice::ReadOnly));
    QCOMPARE(preciousFile.readAll(), QByteArray("keep me"));
    if (!listens)
        return;
    // A later start (in another process) reaches this one.
    Helper later(folder, ":7", "run", true);
    // This process is the running copy now, so its event loop has to turn for the helper to get an
    // answer. The macro does that while it waits; NextLine() alone would not, so it comes second.
    QTRY_COMPARE_WITH_TIMEOUT(received, 1, 15000);
    QCOMPARE(later.NextLine(), QByteArray("HandedOver"));
}

void TestSingleInstance::currentDisplayNamesTheDisplay_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("name");
    QTest::newRow("local") << QByteArray(":0") << QByteArray() << ":0";
    // The screen number is dropped, because the screens of one X server are one display: ":0.0"
    // and ":0" must meet at the same lock.
    QTest::newRow("with screen number") << QByteArray(":0.0") << QByteArray() << ":0";
    QTest::newRow("remote") << QByteArray("host.example:10.1") << QByteArray() << "host.example:10";
    // Each slash and each space becomes an underscore while dots stay. Without slashes, ".." is
    // just part of a name and cannot lead to another folder.
    QTest::newRow("slashes and spaces") << QByteArray("/tmp/../x y:3") << QByteArray() << "_tmp_.._x_y:3";
    QTest::newRow("wayland only") << QByteArray() << QByteArray("wayland-1") << "wayland-1";
    QTest::newRow("X11 before wayland") << QByteArray(":2") << QByteArray("wayland-0") << ":2";
    // An empty variable counts as not set. Even with no display there is a fixed name, so such
    // starts still find each other.
    QTest::newRow("none") << QByteArray() << QByteArray() << "none";
    // Spellings of the local display :0.
    for (const QByteArray& spelling :
         {QByteArray("unix:0"), QByteArray("unix:0.0"), QByteArray(":00"), QByteArray("localhost:0"),
          QByteArray("127.0.0.1:0"), QByteArray(QSysInfo::machineHostName().toUtf8() + ":0"),
          QByteArray("LOCALHOST:0.1")})
        QTest::newRow(spelling.constData()) << spelling << QByteArray() << ":0";
}

void TestSingleInstance::currentDisplayNamesTheDisplay()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QString, name);
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    // An empty value sets the variable to nothing rather than removing it, so the rows with
    // QByteArray() test empty variables.
    qputenv("DISPLAY", display);
    qputenv("WAYLAND_DISPLAY", wayland);
    const QString got = LinuxSingleInstance::CurrentDisplay();
    // Restored before the comparison, because a failed QCOMPARE returns at once and would leave
    // the changed environment to later tests.
    qputenv("DISPLAY", savedDisplay);
    qputenv("WAYLAND_DISPLAY", savedWayland);
    QCOMPARE(got, name);
}

void TestSingleInstance::defaultFolderIsTheRuntimeFolderOrAPrivateOne()
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QString problem;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    // The temporary folder belongs to this user and is closed to others, so it is taken as it is.
    QCOMPARE(LinuxSingleInstance::DefaultFolder(problem), folder);
    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = LinuxSingleInstance::DefaultFolder(problem);
    qputenv("XDG_RUNTIME_DIR", saved);
    // The name carries the effective user id, for example /tmp/dovrane-1000, so users do not share
    // a folder.
    QCOMPARE(fallback, QStringLiteral("/tmp/dovrane-%1").arg(::geteuid()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    struct stat status {};
    // lstat() does not follow links, so a link at this place would show its own mode and fail the
    // check below.
    QVERIFY(::lstat(QFile::encodeName(fallback).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 0777, 0700u);
    QCOMPARE(status.st_uid, ::geteuid());
}

// The runtime folder of another user (su -m, sudo -E leave it), and a folder
// in /tmp that another user made first or left open to others: the lock goes
// to a private folder that is really this user's, the same at every start.
void TestSingleInstance::folderThatIsNotTheUsersIsNotUsed_data()
{
    QTest::addColumn<QString>("runtime");    // how the runtime folder is spoilt
    QTest::addColumn<QString>("temporary");  // how the folder in the temporary folder is
    QTest::addColumn<QString>("chosen");     // "temporary" or "home"
    QTest::newRow("runtime folder of another user") << "foreign"
                                                    << "missing"
                                                    << "temporary";
    QTest::newRow("runtime folder not writable") << "read-only"
                                                 << "missing"
                                                 << "temporary";
    QTest::newRow("runtime folder is a file") << "file"
                                              << "missing"
                                              << "temporary";
    QTest::newRow("temporary folder of another user") << "missing"
                                                      << "foreign"
                                                      << "home";
    QTest::newRow("temporary folder is a link") << "missing"
                                                << "link"
                                                << "home";
    // This folder is the user's own, only with too many rights. It is kept and its rights are
    // narrowed, which the mode check at the end of the test confirms.
    QTest::newRow("temporary folder open to others") << "missing"
                                                     << "open"
                                                     << "temporary";
}

void TestSingleInstance::folderThatIsNotTheUsersIsNotUsed()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(QString, chosen);
    if ((runtime == "foreign" || temporary == "foreign") && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    // Permission bits do not hold root back, so the folder would count as writable.
    if (runtime == "read-only" && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString runtimeFolder = folder + "/runtime";
    const QString temp = folder + "/tmp";
    const QString home = folder + "/home";
    QVERIFY(QDir().mkpath(temp) && QDir().mkpath(home) && QDir().mkpath(folder + "/elsewhere"));
    if (runtime == "file") {
        QFile file(runtimeFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (runtime != "missing") {
        QVERIFY(QDir().mkpath(runtimeFolder));
        // Set explicitly because the umask has a say in the mode that mkpath() gives.
        QCOMPARE(::chmod(QFile::encodeName(runtimeFolder).constData(), runtime == "read-only" ? 0500 : 0700), 0);
        // The row runs as root only, so any id other than 0 makes the folder another user's.
        if (runtime == "foreign")
            QCOMPARE(::chown(QFile::encodeName(runtimeFolder).constData(), 65534, 65534), 0);
    }
    const QString private_ = temp + QStringLiteral("/dovrane-%1").arg(::geteuid());
    const QByteArray privatePath = QFile::encodeName(private_);
    if (temporary == "foreign" || temporary == "open") {
        QVERIFY(QDir().mkpath(private_));
        QCOMPARE(::chmod(privatePath.constData(), 0777), 0);
        if (temporary == "foreign")
            QCOMPARE(::chown(privatePath.constData(), 65534, 65534), 0);
    }
    // The target is this user's own folder, so a check that followed the link would find the right
    // owner. The link itself has to be noticed.
    if (temporary == "link")
        QCOMPARE(::symlink(QFile::encodeName(folder + "/elsewhere").constData(), privatePath.constData()), 0);

    QString problem;
    const auto homeFolder = [&home] { return home; };
    const QString got = LinuxSingleInstance::ChooseFolder(runtimeFolder, temp, homeFolder, problem);
    // The test makes neither .cache nor, in the "missing" rows, the private folder, so
    // ChooseFolder() has to create what it returns. The second call further down then meets a
    // folder that already exists.
    QCOMPARE(got, chosen == "home" ? home + "/.cache/dovrane" : private_);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    struct stat status {};
    QCOMPARE(::lstat(QFile::encodeName(got).constData(), &status), 0);
    QVERIFY(S_ISDIR(status.st_mode));
    QCOMPARE(status.st_uid, ::geteuid());
    // The mask 077 covers the rights of group and others; none may be left.
    QCOMPARE(status.st_mode & 077, 0u);
    // Every start chooses the same folder.
    QCOMPARE(LinuxSingleInstance::ChooseFolder(runtimeFolder, temp, homeFolder, problem), got);
    // Nothing was created through the link.
    QCOMPARE(QDir(folder + "/elsewhere").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Without a folder for the lock, a start cannot tell whether a copy runs: it
// must not run a second bar beside one that may run.
void TestSingleInstance::noUsableLockRunsNoSecondCopy()
{
    // An empty name stands for having found no folder at all.
    LinuxSingleInstance nowhere(QString(), ":7", 200);
    const ISingleInstance::ClaimResult result = nowhere.ClaimOrHandOver("open", true);
    // Unknown, although true allowed it to become the copy: without a lock it may not take Running
    // for granted.
    QCOMPARE(result.claim, Claim::Unknown);
    QVERIFY(!result.problem.isEmpty());
    // A folder the lock file cannot be made in.
    const QString blocked = folder + "/not-a-folder";
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    LinuxSingleInstance inFile(blocked, ":7", 200);
    QCOMPARE(inFile.ClaimOrHandOver("open", true).claim, Claim::Unknown);
}

// A copy that is stopped (SIGSTOP) takes no connections. Later starts end
// within their time whatever their number, and when the copy goes on it does
// not carry out what they gave up on.
void TestSingleInstance::stoppedCopyNeitherHoldsStartsNorActsLater()
{
    auto running = StartRunning(folder);
    QVERIFY(running);
    const qint64 pid = running->process.processId();
    // The kernel still queues connections for a stopped process until the queue is full. Some
    // later starts may therefore connect and get no answer, while others cannot even connect.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    std::vector<std::unique_ptr<Helper>> later;
    // Even numbers send "run" and odd ones "quit", twelve of each, so a word carried out late
    // would show as a printed line or as the end of the copy.
    for (int i = 0; i < 24; ++i)
        later.push_back(std::make_unique<Helper>(folder, ":7", i % 2 ? "quit" : "run", true));
    for (auto& start : later) {
        // Each gives up after its time (seconds), not after the copy goes on.
        QVERIFY2(start->process.waitForFinished(30000), "a later start waited for the stopped copy");
        QCOMPARE(start->NextLine(), QByteArray("NoAnswer"));
    }
    QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    // Two seconds without output after SIGCONT: the words left in the queue were dropped, not
    // carried out.
    QVERIFY(!running->process.waitForReadyRead(2000));
    QCOMPARE(running->process.state(), QProcess::Running);
    // It still takes new words.
    QCOMPARE(HandOver(folder, "customize"), Claim::HandedOver);
    QCOMPARE(running->NextLine(), QByteArray("received customize"));
}

// Many connections that send nothing: the copy holds a bounded number of
// them, does not spin when it runs out of descriptors, and answers again
// once they are gone.
void TestSingleInstance::floodOfSilentConnections_data()
{
    QTest::addColumn<int>("openFiles");
    QTest::newRow("usual limit of open files") << 1024;
    // The 24 include what the copy needs for itself, such as its standard streams, lock and
    // socket, so accepting soon fails for lack of descriptors.
    QTest::newRow("copy out of descriptors") << 24;
}

void TestSingleInstance::floodOfSilentConnections()
{
    QFETCH(int, openFiles);
    auto running = StartRunning(folder, QStringLiteral(":7"), rlim_t(openFiles));
    QVERIFY(running);
    const qint64 pid = running->process.processId();
    const LinuxSingleInstance paths(folder, ":7");
    std::vector<int> flood = SilentConnections(paths.SocketPath(), 300);
    // More than the 24 descriptors of the second row, so the flood is larger than that copy can
    // hold and the rest waits in the kernel's queue.
    QVERIFY(flood.size() >= 30);
    QThread::msleep(300);  // the copy takes what it takes
    const long before = CpuTicks(pid);
    QThread::msleep(2000);
    const long used = CpuTicks(pid) - before;
    // Idle, it uses next to nothing; spinning, it would use every tick it got.
    QVERIFY2(before >= 0 && used <= 40, qPrintable(QStringLiteral("%1 ticks in 2 s").arg(used)));
    // In the first row the system would allow 1024, so staying within 64 shows that the copy sets
    // the bound itself.
    QVERIFY2(OpenFiles(pid) <= 64, qPrintable(QStringLiteral("%1 files open").arg(OpenFiles(pid))));
    for (const int fd : flood)
        ::close(fd);
    // Works only if the copy notices the closed connections, frees their descriptors and goes back
    // to accepting.
    QCOMPARE(HandOver(folder, "run"), Claim::HandedOver);
    QCOMPARE(running->NextLine(), QByteArray("received run"));
}

// Provides a QCoreApplication without a GUI, so the tests need no display, yet QProcess and the
// listening socket have an event loop. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// A named pipe wherever the program expects a file: in a settings folder, as
// a desktop entry, as the picture a desktop entry names, as an icon file or a
// document to open. Opening a pipe for reading waits for a writer, so each
// case runs on a thread of its own with a deadline; a case that hangs is
// freed by opening the pipe's other end, and fails.

#include "tests/testkit/TestFiles.h"
#include "platform/posix/FileSource.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "platform/ByteSource.h"
#include "platform/posix/IconDiskCache.h"
#include "platform/linux/LinuxIconService.h"
#include "platform/linux/LinuxProfileFile.h"
#include "platform/linux/LinuxShell.h"
#include "platform/posix/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lays named pipes at the paths where the program looks for files, then runs each case as a stored
// function that returns true when the call answered as if no file were there. A data row pairs
// that function with the pipe it may get stuck on. The test starts the function on another thread,
// waits for it up to a deadline and, if it is late, lets FreeReaders release it before reporting
// the failure. A last test checks that ordinary files are still read, within the size limit and
// with normal descriptor flags.
void MakePipe(const QString& path)
{
    // mkfifo makes no folders, so the parents must exist first; several of the paths lie in
    // folders that nothing else has created yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// Frees a reader waiting on the pipe: its writer opens and closes at once.
void FreeReaders(const QString& pipe)
{
    // With O_NONBLOCK, opening for writing fails at once while no reader is there, and succeeds
    // when one is waiting, which wakes it; closing then gives it end of file. The 50 rounds, 20 ms
    // apart, last about a second, so a case that opens the pipe again is released again.
    for (int i = 0; i < 50; ++i) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        QThread::msleep(20);
    }
}

// Default places, for the cases that name their files by path and need no theme of the test's own.
LinuxIconService::Places NoPlaces()
{
    return {};
}

}  // namespace

class tst_NamedPipes : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString At(const QString& relative) const { return root_.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        MakePipe(At(QStringLiteral("pipe.png")));
        MakePipe(At(QStringLiteral("pipe.desktop")));
        MakePipe(At(QStringLiteral("pipe.txt")));
        MakePipe(At(QStringLiteral("config/Dovrane.ini")));
        // A theme with a pipe for an icon, and one whose index is a pipe.
        WriteTestFile(At(QStringLiteral("icons/piped/index.theme")),
                      "[Icon Theme]\nName=piped\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        MakePipe(At(QStringLiteral("icons/piped/32x32/apps/pipe-icon.png")));
        MakePipe(At(QStringLiteral("icons/pipe-index/index.theme")));
        WriteTestFile(At(QStringLiteral("theme-icon-is-pipe.desktop")),
                      "[Desktop Entry]\nType=Application\nName=P\nExec=true\nIcon=pipe-icon\n");
        // The cache itself is asked for the path, so the pipe lies exactly where Read will look
        // for this key, whatever naming the cache uses.
        MakePipe(IconDiskCache(At(QStringLiteral("cache"))).FileFor(QStringLiteral("key")));
        WriteTestFile(At(QStringLiteral("icon-is-pipe.desktop")),
                      "[Desktop Entry]\nType=Application\nName=P\nExec=true\nIcon=" +
                          QFile::encodeName(At(QStringLiteral("pipe.png"))) + "\n");
    }

    void nothingWaitsForAPipe_data()
    {
        // The pipe to free is not always the file handed to the call: the first row opens
        // icon-is-pipe.desktop but could only hang on pipe.png.
        QTest::addColumn<QString>("pipe");
        QTest::addColumn<std::function<bool()>>("open");  // true when the call answered as for no file

        const QString picture = At(QStringLiteral("pipe.png"));
        const QString entry = At(QStringLiteral("pipe.desktop"));
        const QString document = At(QStringLiteral("pipe.txt"));
        const QString iconIsPipe = At(QStringLiteral("icon-is-pipe.desktop"));
        const QString config = At(QStringLiteral("config"));

        // The lambda is wrapped explicitly because QtTest compares a value's type with its
        // column's, and a bare lambda has a type of its own. It captures by value since it runs
        // after this function has returned.
        QTest::newRow("desktop entry whose Icon is a pipe") << picture << std::function<bool()>([iconIsPipe] {
            LinuxIconService icons(1.0, NoPlaces());
            return icons.ExtractIcon(iconIsPipe, 0).kind == IconAnswer::Kind::None;
        });
        QTest::newRow("icon file that is a pipe") << picture << std::function<bool()>([picture] {
            LinuxIconService icons(1.0, NoPlaces());
            // A pipe given directly must be reported as NotIconFile, whereas an entry that merely
            // names one gives None.
            return icons.ExtractIcon(picture, 0).kind == IconAnswer::Kind::NotIconFile && icons.IconCount(picture) == 0;
        });
        const QString themeEntry = At(QStringLiteral("theme-icon-is-pipe.desktop"));
        // Called while the rows are being made; each case keeps its own copy of the resulting
        // places. The same desktop entry thus meets a pipe at the icon or at the index, depending
        // on the theme name.
        const auto themed = [this](const char* theme) {
            LinuxIconService::Places places;
            places.themeSearchPaths = {At(QStringLiteral("icons"))};
            places.themeName = QString::fromLatin1(theme);
            return places;
        };
        QTest::newRow("theme icon that is a pipe")
            << At(QStringLiteral("icons/piped/32x32/apps/pipe-icon.png"))
            << std::function<bool()>([themeEntry, places = themed("piped")] {
                   LinuxIconService icons(1.0, places);
                   return icons.ExtractIcon(themeEntry, 0).kind == IconAnswer::Kind::None;
               });
        QTest::newRow("theme whose index is a pipe")
            << At(QStringLiteral("icons/pipe-index/index.theme"))
            << std::function<bool()>([themeEntry, places = themed("pipe-index")] {
                   LinuxIconService icons(1.0, places);
                   return icons.ExtractIcon(themeEntry, 0).kind == IconAnswer::Kind::None;
               });
        const QString cacheFolder = At(QStringLiteral("cache"));
        QTest::newRow("icon cache file that is a pipe")
            << IconDiskCache(cacheFolder).FileFor(QStringLiteral("key"))
            << std::function<bool()>([cacheFolder] { return !IconDiskCache(cacheFolder).Read(QStringLiteral("key")); });
        QTest::newRow("desktop entry read from a pipe")
            << entry << std::function<bool()>([entry] { return ReadDesktopEntry(entry).isEmpty(); });
        QTest::newRow("icon reader's file source") << picture << std::function<bool()>([picture] {
            FileSource source(picture);
            return !source.IsOpen() && source.Size() == 0;
        });
        QTest::newRow("settings file that is a pipe")
            << At(QStringLiteral("config/Dovrane.ini")) << std::function<bool()>([config] {
                   LinuxProfileFile profile(config);
                   return profile.Load().SectionNames().isEmpty();
               });
        QTest::newRow("launching a desktop entry that is a pipe") << entry << std::function<bool()>([entry] {
            LinuxShell shell;
            return !shell.Execute({entry, QString(), QString()}).ok;
        });
        QTest::newRow("opening a document that is a pipe") << document << std::function<bool()>([document] {
            LinuxShell shell;
            return !shell.Execute({document, QString(), QString()}).ok;
        });
        QTest::newRow("reading a regular file") << picture << std::function<bool()>([picture] {
            // Both ways in must refuse: the reader with an empty optional, the opener with a
            // negative descriptor.
            return !ReadRegularFile(picture, 1024).has_value() && OpenRegularFile(picture) < 0;
        });
    }

    void nothingWaitsForAPipe()
    {
        QFETCH(QString, pipe);
        QFETCH(std::function<bool()>, open);
        // launch::async forces a new thread; with the default policy the call might be deferred,
        // and wait_for would then never report it ready.
        auto answer = std::async(std::launch::async, open);
        // Generous: each case takes milliseconds when it does not wait.
        const bool finished = answer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // This has to come before the check below. A future made by std::async waits in its
        // destructor for its thread, so returning on failure with the reader still stuck would
        // hang the whole test.
        if (!finished)
            FreeReaders(pipe);
        QVERIFY2(finished, "waited for the pipe's writer");
        // Reached only when the case has finished, so get() does not wait; it would also rethrow
        // an exception thrown by the case.
        QVERIFY(answer.get());
    }

    void regularFilesStillRead()
    {
        const QString path = At(QStringLiteral("plain.txt"));
        WriteTestFile(path, "hello");
        // The limit is inclusive: the five bytes of "hello" pass with 5 and are refused with 4,
        // not cut to fit.
        QCOMPARE(ReadRegularFile(path, 5), std::optional<QByteArray>("hello"));
        QCOMPARE(ReadRegularFile(path, 4), std::nullopt);  // larger than allowed
        QCOMPARE(ReadRegularFile(At(QStringLiteral("missing")), 5), std::nullopt);
        QCOMPARE(ReadRegularFile(root_.path(), 5), std::nullopt);  // a folder
        const int fd = OpenRegularFile(path);
        QVERIFY(fd >= 0);
        QCOMPARE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // reads block as usual
        // Close-on-exec keeps the descriptor from being inherited by programs started while it is
        // open.
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        ::close(fd);
    }
};

QTEST_GUILESS_MAIN(tst_NamedPipes)
#include "tst_named_pipes.moc"

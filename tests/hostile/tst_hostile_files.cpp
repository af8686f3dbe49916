// SPDX-License-Identifier: GPL-3.0-or-later
// Files the program writes, met by what a hostile or careless user leaves at
// their places: links to other files, to nothing and to devices, foreign
// files in a shared folder, folders of other users and a full disk. The
// program writes only inside its own folders, never through a link, and
// removes only its own files.

#include "tests/testkit/TestFiles.h"
#include "platform/posix/IconDiskCache.h"
#include "platform/linux/LinuxAutostart.h"
#include "platform/linux/LinuxIconService.h"
#include "tests/testkit/IconFixtures.h"
#include "tests/settings/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Link(const QString& target, const QString& link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

IconAnswer Picture()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(qRgb(10, 200, 30));
    return IconAnswer::Of(image);
}

QStringList EntriesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// An id of a user other than this one, for files made to belong to someone else.
constexpr uid_t kOtherUser = 65534;

}  // namespace

class tst_HostileFiles : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString At(const QString& relative) const { return root_.filePath(relative); }

private Q_SLOTS:
    void init()
    {
        QDir(root_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(root_.path()));
    }

    // Whatever stands at the cache file's place, the file it names is never
    // written, made or replaced: the cache file takes the link's place.
    void cacheNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a user's file") << QStringLiteral("notes.txt") << true;
        QTest::newRow("link to nothing outside the folder") << QStringLiteral("made-outside") << false;
        QTest::newRow("link to a file in a sub-folder") << QStringLiteral("cache/sub/kept.txt") << true;
    }
    void cacheNeverWritesThroughALink()
    {
        QFETCH(QString, target);
        QFETCH(bool, targetExists);
        const QString cacheFolder = At(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(cacheFolder));
        if (targetExists)
            WriteTestFile(At(target), "the user's own words\n");
        IconDiskCache cache(cacheFolder);
        const QString key = QStringLiteral("some key");
        Link(At(target), cache.FileFor(key));

        cache.Write(key, Picture());

        if (targetExists)
            QCOMPARE(Read(At(target)), QByteArray("the user's own words\n"));
        else
            QVERIFY(!QFileInfo::exists(At(target)));
        const QFileInfo place(cache.FileFor(key));
        QVERIFY(!place.isSymLink());
        QVERIFY(place.isFile());
        const std::optional<IconAnswer> kept = cache.Read(key);
        QVERIFY(kept && kept->kind == IconAnswer::Kind::Icon);
    }

    // A cache folder that is a link, or belongs to another user, is not used:
    // nothing is written where it leads, and nothing is read from it.
    void cacheFolderThatIsNotOurOwnIsNotUsed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("link to a folder") << QStringLiteral("link");
        QTest::newRow("another user's folder") << QStringLiteral("foreign");
        QTest::newRow("to be made in another user's folder") << QStringLiteral("inside foreign");
    }
    void cacheFolderThatIsNotOurOwnIsNotUsed()
    {
        QFETCH(QString, how);
        if (how != u"link" && ::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        const QString elsewhere = At(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QString cacheFolder = At(QStringLiteral("cache"));
        if (how == u"link") {
            Link(elsewhere, cacheFolder);
        } else if (how == u"foreign") {
            cacheFolder = elsewhere;
            QCOMPARE(::chown(QFile::encodeName(elsewhere).constData(), kOtherUser, kOtherUser), 0);
        } else {
            cacheFolder = elsewhere + QStringLiteral("/dovrane/icons");
            QCOMPARE(::chown(QFile::encodeName(elsewhere).constData(), kOtherUser, kOtherUser), 0);
        }

        IconDiskCache cache(cacheFolder);
        cache.Write(QStringLiteral("key"), Picture());
        QCOMPARE(EntriesIn(elsewhere), QStringList());
        QVERIFY(!cache.Read(QStringLiteral("key")));
    }

    // Trimming a folder that others share removes only the cache's own
    // files: not foreign files with the cache's name, not what a link names,
    // not a sub-folder's contents.
    void trimmingRemovesOnlyTheCachesOwnFiles()
    {
        const QString shared = At(QStringLiteral("shared"));
        const QString outside = At(QStringLiteral("outside"));
        WriteTestFile(outside + QStringLiteral("/precious.icon"), QByteArray(4096, 'p'));
        WriteTestFile(shared + QStringLiteral("/0000000000000000000000000000000000000000.icon"), QByteArray(4096, 'f'));
        WriteTestFile(shared + QStringLiteral("/someone-else.icon"), QByteArray(4096, 'f'));
        WriteTestFile(shared + QStringLiteral("/notes.txt"), QByteArray(4096, 'n'));
        WriteTestFile(shared + QStringLiteral("/sub.icon/inside.icon"), QByteArray(4096, 's'));
        Link(outside + QStringLiteral("/precious.icon"), shared + QStringLiteral("/linked.icon"));
        Link(outside, shared + QStringLiteral("/linked-folder.icon"));
        const QStringList foreign = EntriesIn(shared);

        IconDiskCache cache(shared, 3 * 4200);
        for (int i = 0; i < 8; ++i)
            cache.Write(QStringLiteral("key %1").arg(i), Picture());

        const QStringList after = EntriesIn(shared);
        for (const QString& name : foreign)
            QVERIFY2(after.contains(name), qPrintable(name));
        QVERIFY(QFileInfo::exists(shared + QStringLiteral("/sub.icon/inside.icon")));
        QCOMPARE(Read(outside + QStringLiteral("/precious.icon")), QByteArray(4096, 'p'));
        // The cache's own files were trimmed to the bound.
        QVERIFY(cache.Read(QStringLiteral("key 7")));
        QVERIFY(!cache.Read(QStringLiteral("key 0")));
    }

    // A full disk leaves no empty or cut file behind, and the answer kept
    // before stays readable.
    void fullDiskLeavesNoCutFiles()
    {
        const QString cacheFolder = At(QStringLiteral("cache"));
        IconDiskCache cache(cacheFolder);
        cache.Write(QStringLiteral("kept"), IconAnswer::NotIconFile());
        const QStringList before = EntriesIn(cacheFolder);
        QCOMPARE(before.size(), 1);
        {
            FileSizeLimit full(16);
            cache.Write(QStringLiteral("new"), Picture());
            cache.Write(QStringLiteral("kept"), Picture());
        }
        QCOMPARE(EntriesIn(cacheFolder), before);
        QVERIFY(cache.Read(QStringLiteral("kept")));
        QVERIFY(!cache.Read(QStringLiteral("new")));
    }

    // A library of many icons, browsed through once, puts only its first
    // icons into the cache; every icon is still answered.
    void oneFilePutsABoundedNumberOfIconsIntoTheCache()
    {
        QList<QList<IconFixtures::Image>> groups;
        for (int i = 0; i < 300; ++i)
            groups.append({{IconFixtures::Picture(16, qRgb(i % 256, 40, 90)), 32}});
        const QString library = At(QStringLiteral("many.dll"));
        WriteTestFile(library, IconFixtures::MakePeFile(groups).bytes);
        const QString cacheFolder = At(QStringLiteral("cache"));
        LinuxIconService icons(1.0, LinuxIconService::Places{}, cacheFolder);
        QCOMPARE(icons.IconCount(library), 300);
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(icons.ExtractIcon(library, i).kind, IconAnswer::Kind::Icon);
            QCOMPARE(icons.ExtractAssociatedIcon(library, i).kind, IconAnswer::Kind::Icon);
        }
        const qsizetype kept = EntriesIn(cacheFolder).size();
        QVERIFY2(kept > 0 && kept <= 2 * 64, qPrintable(QString::number(kept)));
    }

    // The autostart entry replaces a link at its place; the file the link
    // named, and a place a dangling link names, stay as they were.
    void autostartEntryNeverWritesThroughALink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a dotfile") << true;
        QTest::newRow("link to nothing") << false;
    }
    void autostartEntryNeverWritesThroughALink()
    {
        QFETCH(bool, targetExists);
        const QString dotfile = At(QStringLiteral("dotfiles/dovrane.desktop"));
        if (targetExists)
            WriteTestFile(dotfile, "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n");
        else
            QVERIFY(QDir().mkpath(At(QStringLiteral("dotfiles"))));
        LinuxAutostart autostart(At(QStringLiteral("autostart")), {At(QStringLiteral("system"))},
                                 QStringLiteral("/usr/bin/dovrane"));
        Link(dotfile, autostart.UserEntryPath());

        QCOMPARE(autostart.SetStartAtLogin(true), QString());

        if (targetExists)
            QCOMPARE(Read(dotfile), QByteArray("[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n"));
        else
            QVERIFY(!QFileInfo::exists(dotfile));
        QVERIFY(!QFileInfo(autostart.UserEntryPath()).isSymLink());
        QVERIFY(Read(autostart.UserEntryPath()).contains("Exec=/usr/bin/dovrane\n"));
        QVERIFY(autostart.StartsAtLogin());
    }
};

QTEST_GUILESS_MAIN(tst_HostileFiles)
#include "tst_hostile_files.moc"

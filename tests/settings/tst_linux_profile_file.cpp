// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on disk: where it lies, reading it whatever it is, and
// replacing it in one step that either succeeds or leaves the old file whole.

#include "tests/testkit/TestFiles.h"
#include "tests/settings/FileSizeLimit.h"
#include "platform/linux/LinuxProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the text "<unreadable>" when the file cannot be opened, so that a missing or locked file
// fails a comparison visibly and is not taken for an empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Follows symbolic links, as stat() does. The -1 for a failed call equals no real mode, so a
// comparison with an expected mode then fails.
int ModeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // regular file's 0100644 becomes 0644.
    return int(info.st_mode & 07777);
}

// Each call builds an equal document, so a test can store one and compare the file with
// Serialize() of another.
IniDocument SampleDocument()
{
    IniDocument doc;
    doc.WriteString("Buttons.StrHolder1_Strings", "Count", "1");
    doc.WriteString("Buttons.StrHolder1_Strings", "Item0", "Notepad|notepad||||0|");
    return doc;
}

}  // namespace

// Qt Test runs the private slots as tests, with init() before each one and before each data row,
// so that every run starts in a new, empty folder. Most tests put something at path_, point a
// LinuxProfileFile at the folder, call Load() or Store(), and then look at the disk itself: the
// bytes, the mode or owner, and the folder's entries, where a forgotten temporary file would show.
class TestLinuxProfileFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void defaultFolderFollowsXdg_data();
    void defaultFolderFollowsXdg();
    void missingFileLoadsEmptyAndFirstStoreCreatesIt();
    void storeReplacesTheFileWhole();
    void storeKeepsTheFilesMode();
    void storeKeepsTheFilesOwner();
    void storeThatCannotKeepTheOwnerFails();
    void readsWhatAHandWrittenFileHolds();
    void folderInPlaceOfTheFile();
    void fileInPlaceOfTheFolder();
    void fullDiskLeavesTheOldFile();
    void tooLargeFileIsNeitherReadNorReplaced();
    void unreadableFileIsNotReplaced();
    void readOnlyFolder();
    void symbolicLinkKeepsPointingAtItsFile();
    void otherEncodingsAndLineEnds_data();
    void otherEncodingsAndLineEnds();
    void danglingLinkCreatesNothing();
    void staleTemporaryFilesAreRemoved();
    void homeFromThePasswordDatabase();

private:
    // Hidden entries are included because the temporary files' names begin with a dot; without
    // that flag a leftover would go unnoticed.
    QStringList FolderEntries() const
    {
        return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Owns the test's folder. Giving it a new value in init() deletes the previous test's folder
    // with its contents.
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

void TestLinuxProfileFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test pass over the test function, so no test runs without a folder.
    QVERIFY(dir_->isValid());
    path_ = dir_->filePath("Dovrane.ini");
}

// Qt Test calls this before init(), when the row's temporary folder does not exist yet. The rows
// therefore write HOME as a placeholder, which the test replaces with the real path.
void TestLinuxProfileFile::defaultFolderFollowsXdg_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << true << "/srv/user/conf"
                         << "/srv/user/conf";
    QTest::newRow("trailing slash") << true << "/srv/user/conf/"
                                    << "/srv/user/conf";
    // With "set" false the variable is removed, and the empty "configHome" is not used.
    QTest::newRow("unset") << false << ""
                           << "HOME/.config";
    QTest::newRow("empty") << true << ""
                           << "HOME/.config";
    // The XDG base directory rules accept absolute paths only, so "conf" must not be resolved
    // against the working directory.
    QTest::newRow("relative is ignored") << true << "conf"
                                         << "HOME/.config";
}

void TestLinuxProfileFile::defaultFolderFollowsXdg()
{
    QFETCH(bool, set);
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    const QByteArray savedHome = qgetenv("HOME");
    // qgetenv() gives an empty array both for an unset and for an empty variable; this flag keeps
    // the two apart when the value is put back.
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");

    qputenv("HOME", dir_->path().toUtf8());
    if (set)
        qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    else
        qunsetenv("XDG_CONFIG_HOME");
    const QString folder = LinuxProfileFile::DefaultFolder();

    // The environment is put back before the comparison, because a failing QCOMPARE returns at
    // once and would leave the changed values to the tests that follow.
    qputenv("HOME", savedHome);
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // With the folder /tmp/t, "HOME/.config" becomes "/tmp/t/.config"; "/srv/user/conf" holds no
    // placeholder and stays as it is.
    QCOMPARE(folder, expected.replace("HOME", dir_->path()));
}

void TestLinuxProfileFile::missingFileLoadsEmptyAndFirstStoreCreatesIt()
{
    // Neither "config" nor "nested" exists, so the first Store() has to make both levels.
    const QString folder = dir_->filePath("config/nested");
    LinuxProfileFile profile(folder);
    QCOMPARE(profile.FileName(), QStringLiteral("Dovrane.ini"));
    QCOMPARE(profile.FilePath(), folder + "/Dovrane.ini");
    QCOMPARE(profile.Load().SectionNames(), QStringList{});

    QVERIFY(profile.Store(SampleDocument()));
    QCOMPARE(FileBytes(profile.FilePath()),
             QByteArray("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=Notepad|notepad||||0|\n"));
    // A new file is for its owner alone; an existing file keeps its own mode, as
    // storeKeepsTheFilesMode() checks.
    QCOMPARE(ModeOf(profile.FilePath()), 0600);
    QCOMPARE(profile.Load().ReadString("Buttons.StrHolder1_Strings", "Item0", "-"),
             QStringLiteral("Notepad|notepad||||0|"));
}

void TestLinuxProfileFile::storeReplacesTheFileWhole()
{
    WriteTestFile(path_, QByteArray(100000, 'x'));  // longer than what replaces it
    LinuxProfileFile profile(dir_->path());
    QVERIFY(profile.Store(SampleDocument()));
    QCOMPARE(FileBytes(path_), SampleDocument().Serialize());
    QCOMPARE(FolderEntries(), QStringList{"Dovrane.ini"});  // no temporary file left
}

void TestLinuxProfileFile::storeKeepsTheFilesMode()
{
    WriteTestFile(path_, "[A]\nK=1\n");
    // This is 0644, which differs from the 0600 of a newly created file, so the check below fails
    // if Store() does not carry the old mode over.
    QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    LinuxProfileFile profile(dir_->path());
    QVERIFY(profile.Store(SampleDocument()));
    QCOMPARE(ModeOf(path_), 0644);
}

// Run for another user (sudo -E), the program must not take the user's file.
void TestLinuxProfileFile::storeKeepsTheFilesOwner()
{
    if (::geteuid() != 0)
        QSKIP("only root can save a file of another user");
    WriteTestFile(path_, "[A]\nK=1\n");
    const QByteArray name = QFile::encodeName(path_);
    // Root's new files belong to root, so these ids survive the save only if Store() sets them on
    // what it writes.
    QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    LinuxProfileFile profile(dir_->path());
    profile.Load();
    QVERIFY(profile.Store(SampleDocument()));
    struct stat info {};
    QCOMPARE(::stat(name.constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(65534));
    QCOMPARE(info.st_gid, gid_t(65534));
    // 0640 is neither the 0600 of a new file nor the 0644 used in the other tests, so it can only
    // come from the old file.
    QCOMPARE(ModeOf(path_), 0640);
    QCOMPARE(FileBytes(path_), SampleDocument().Serialize());
}

// A user who may write the folder but cannot give a new file the old one's
// owner gets a failed save, and the file stays as it was.
void TestLinuxProfileFile::storeThatCannotKeepTheOwnerFails()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as two users");
    WriteTestFile(path_, "[A]\nK=1\n");
    QCOMPARE(::chown(QFile::encodeName(path_).constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(QFile::encodeName(path_).constData(), 0644), 0);
    // The temporary folder is open to its owner alone at first. Opening it to all lets the child
    // create files there, so that the save fails over the owner and not over access to the folder.
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0777), 0);
    // The change of user cannot be undone, so it happens in a child process and the test itself
    // goes on as root.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once setuid() has given up root, setgid() to another group would
        // be refused. Exit code 3 tells a failed switch from either outcome of the save.
        if (::setgid(65533) != 0 || ::setuid(65533) != 0)
            ::_exit(3);
        // The child reports through its exit code: 0 when Store() refused, as it should, and 1
        // when it saved. It leaves with _exit(), which runs no destructors, so it neither deletes
        // the parent's temporary folder nor carries on with the remaining tests.
        LinuxProfileFile profile(dir_->path());
        profile.Load();
        ::_exit(profile.Store(SampleDocument()) ? 1 : 0);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this has to hold before the code is read.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(FileBytes(path_), QByteArray("[A]\nK=1\n"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path_).constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(65534));
    QCOMPARE(FolderEntries(), QStringList{"Dovrane.ini"});
}

void TestLinuxProfileFile::readsWhatAHandWrittenFileHolds()
{
    // A byte-order mark, a comment line, CRLF line ends and a Count larger than the number of
    // items, all in one file.
    WriteTestFile(path_, "\xEF\xBB\xBF; my bars\r\n[Buttons.StrHolder4_Strings]\r\nCount=3\r\nItem0=Work\r\n");
    LinuxProfileFile profile(dir_->path());
    IniDocument doc = profile.Load();
    QCOMPARE(doc.ReadString("Buttons.StrHolder4_Strings", "Item0", "-"), QStringLiteral("Work"));
    doc.WriteString("Buttons.StrHolder4_Strings", "Item1", "Home");
    QVERIFY(profile.Store(doc));
    // The comment and the Count of 3 survive although only two items exist. The new item joins its
    // section after Item0, and the line ends become plain LF.
    QCOMPARE(FileBytes(path_),
             QByteArray("; my bars\n[Buttons.StrHolder4_Strings]\nCount=3\nItem0=Work\nItem1=Home\n"));
}

void TestLinuxProfileFile::folderInPlaceOfTheFile()
{
    // Making the subfolder also makes a folder named Dovrane.ini. The subfolder shows afterwards
    // that nothing was cleared away to make room for the file.
    QVERIFY(QDir().mkpath(path_ + "/inside"));
    LinuxProfileFile profile(dir_->path());
    QCOMPARE(profile.Load().SectionNames(), QStringList{});
    QVERIFY(!profile.Store(SampleDocument()));
    QVERIFY(QFileInfo(path_ + "/inside").isDir());
    QCOMPARE(FolderEntries(), QStringList{"Dovrane.ini"});
}

void TestLinuxProfileFile::fileInPlaceOfTheFolder()
{
    const QString notAFolder = dir_->filePath("config");
    // With a plain file at "config", the path "config/Dovrane.ini" can be neither opened nor
    // created.
    WriteTestFile(notAFolder, "a plain file");
    LinuxProfileFile profile(notAFolder);
    QCOMPARE(profile.Load().SectionNames(), QStringList{});
    QVERIFY(!profile.Store(SampleDocument()));
    QCOMPARE(FileBytes(notAFolder), QByteArray("a plain file"));
}

void TestLinuxProfileFile::fullDiskLeavesTheOldFile()
{
    const QByteArray old = "[Buttons.StrHolder1_Strings]\nCount=1\nItem0=old|old||||0|\n";
    WriteTestFile(path_, old);
    LinuxProfileFile profile(dir_->path());
    IniDocument big = SampleDocument();
    // The 65536 characters of this value are far more than the 4096 allowed below, so the write
    // cannot finish.
    big.WriteString("Buttons.StrHolder2_Strings", "Item0", QString(64 * 1024, 'z'));
    {
        // Stands in for the full disk. The inner block ends the limit before the checks, so that
        // the last Store() can succeed with the same document.
        const FileSizeLimit limit(4096);
        QVERIFY(!profile.Store(big));
    }
    QCOMPARE(FileBytes(path_), old);
    QCOMPARE(FolderEntries(), QStringList{"Dovrane.ini"});
    QVERIFY(profile.Store(big));  // with room again
    QCOMPARE(FileBytes(path_), big.Serialize());
}

// A sparse file beyond the size a settings file can have: the program cannot
// have seen what it holds, so it must not replace it.
void TestLinuxProfileFile::tooLargeFileIsNeitherReadNorReplaced()
{
    WriteTestFile(path_, "[A]\nK=1\n");
    // Growing a file with truncate() adds zeros that take up hardly any disk space. The size is
    // one byte over the limit, and "[A]" still stands at the front, so a reader that took only the
    // beginning would return a section and fail the check below.
    QVERIFY(::truncate(QFile::encodeName(path_).constData(), IniDocument::kMaxTextBytes + 1) == 0);
    LinuxProfileFile profile(dir_->path());
    QCOMPARE(profile.Load().SectionNames(), QStringList{});
    QVERIFY(!profile.Store(SampleDocument()));
    QCOMPARE(QFileInfo(path_).size(), IniDocument::kMaxTextBytes + 1);
    QCOMPARE(FolderEntries(), QStringList{"Dovrane.ini"});
}

void TestLinuxProfileFile::unreadableFileIsNotReplaced()
{
    if (::geteuid() == 0)
        QSKIP("root reads files whatever their mode says");
    WriteTestFile(path_, "[A]\nK=1\n");
    // Leaves mode 0200: the file could be written but not read, so a save would destroy contents
    // that Load() never saw.
    QVERIFY(QFile::setPermissions(path_, QFile::WriteOwner));
    LinuxProfileFile profile(dir_->path());
    QCOMPARE(profile.Load().SectionNames(), QStringList{});
    QVERIFY(!profile.Store(SampleDocument()));
    // Reading is allowed again first, or FileBytes() would give "<unreadable>".
    QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(FileBytes(path_), QByteArray("[A]\nK=1\n"));
}

void TestLinuxProfileFile::readOnlyFolder()
{
    if (::geteuid() == 0)
        QSKIP("root writes into folders whatever their mode says");
    WriteTestFile(path_, "[A]\nK=1\n");
    // The folder can be listed and entered, but no entry can be added or replaced. The file itself
    // stays writable, so a Store() that fell back to overwriting it in place would succeed and
    // fail this test.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::ExeOwner));
    LinuxProfileFile profile(dir_->path());
    const bool stored = profile.Store(SampleDocument());
    // Write access returns before the result is checked: a failing QVERIFY leaves the function,
    // and the temporary folder could then not be emptied.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!stored);
    QCOMPARE(FileBytes(path_), QByteArray("[A]\nK=1\n"));
}

void TestLinuxProfileFile::symbolicLinkKeepsPointingAtItsFile()
{
    QVERIFY(QDir().mkpath(dir_->filePath("dotfiles")));
    const QString real = dir_->filePath("dotfiles/Dovrane.ini");
    WriteTestFile(real, "[A]\nK=1\n");
    // The relative target is resolved from the folder that holds the link, not from the working
    // directory.
    QVERIFY(QFile::link("dotfiles/Dovrane.ini", path_));
    LinuxProfileFile profile(dir_->path());
    QCOMPARE(profile.Load().ReadString("A", "K", "-"), QStringLiteral("1"));
    QVERIFY(profile.Store(SampleDocument()));
    // Renaming a new file onto path_ itself would put a plain file in the link's place; the file
    // it points at has to be replaced instead.
    QVERIFY(QFileInfo(path_).isSymLink());
    QCOMPARE(FileBytes(real), SampleDocument().Serialize());
}

namespace {

// Writes the byte-order mark and then each 16-bit unit as two bytes. U+00FC becomes FC 00 in
// little-endian order and 00 FC in big-endian order.
QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

// The two letters beyond ASCII show up a wrong decoding. The final line end matters too: one row
// cuts it off with chopped(1), and the comparison after a save expects it back.
const QString kBarsText =
    QStringLiteral("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=Gr\u00FC\u00DFe|grep||||0|\n"
                   "[Buttons.StrHolder4_Strings]\nCount=3\nItem0=Work\nItem1=Home\nItem2=Games\n");

}  // namespace

// Files that editors on other systems write: whatever the file held is still
// there after a save, or a file that cannot be understood is left as it is.
void TestLinuxProfileFile::otherEncodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("understood");

    QTest::newRow("CR line ends") << QByteArray(kBarsText.toUtf8()).replace('\n', '\r') << true;
    QTest::newRow("CR line ends, no final one")
        << QByteArray(kBarsText.toUtf8()).replace('\n', '\r').chopped(1) << true;
    // Only the line "Count=3" ends in CR here, so the line ends cannot be judged from the first
    // one alone.
    QTest::newRow("CR and LF mixed") << QByteArray(kBarsText.toUtf8()).replace("Count=3\n", "Count=3\r") << true;
    QTest::newRow("UTF-16 little-endian") << Utf16(kBarsText, true) << true;
    QTest::newRow("UTF-16 big-endian, CRLF")
        << Utf16(QString(kBarsText).replace(QStringLiteral("\n"), QStringLiteral("\r\n")), false) << true;
    // sliced(2) removes the two bytes of the mark; what remains has a zero byte after every ASCII
    // character.
    QTest::newRow("UTF-16 without byte-order mark") << Utf16(kBarsText, true).sliced(2) << false;
    // The length is given because the text would otherwise end at its first NUL. The five bytes
    // are W, NUL, r, k and the literal's closing NUL.
    QTest::newRow("NUL bytes inside") << QByteArray(kBarsText.toUtf8()).replace("Work", QByteArray("W\0rk", 5))
                                      << false;
}

void TestLinuxProfileFile::otherEncodingsAndLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, understood);
    WriteTestFile(path_, bytes);
    LinuxProfileFile profile(dir_->path());
    IniDocument doc = profile.Load();
    doc.WriteString("Buttons", "Visible", "0");  // what a save adds
    if (!understood) {
        QVERIFY(!profile.Store(doc));
        QCOMPARE(FileBytes(path_), bytes);
        QCOMPARE(FolderEntries(), QStringList{"Dovrane.ini"});
        return;
    }
    // Item2 stands on the last line, so this also covers the row whose final line end is missing.
    QCOMPARE(doc.ReadString("Buttons.StrHolder4_Strings", "Item2", "-"), QStringLiteral("Games"));
    QCOMPARE(doc.ReadString("Buttons.StrHolder1_Strings", "Item0", "-"), QStringLiteral("Gr\u00FC\u00DFe|grep||||0|"));
    QVERIFY(profile.Store(doc));
    // Whatever the encoding and line ends were, every understood row ends up as the same UTF-8
    // text with LF, followed by the new section.
    QCOMPARE(QString::fromUtf8(FileBytes(path_)), kBarsText + QStringLiteral("[Buttons]\nVisible=0\n"));
}

// A link to a file that is not there: the save fails as any failed save does
// and makes no folder; a link to an existing file is written through.
void TestLinuxProfileFile::danglingLinkCreatesNothing()
{
    // Two levels of the target's path are missing, so a Store() that made the folders for it would
    // leave "gone" behind.
    const QString target = dir_->filePath("gone/deeper/Dovrane.ini");
    QVERIFY(QFile::link(target, path_));
    LinuxProfileFile profile(dir_->path());
    QCOMPARE(profile.Load().SectionNames(), QStringList{});
    QVERIFY(!profile.Store(SampleDocument()));
    QVERIFY(!QFileInfo::exists(dir_->filePath("gone")));
    QCOMPARE(QFileInfo(path_).symLinkTarget(), target);
    // QDir lists a dangling link only with the System flag, so FolderEntries() would not show it
    // here.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Dovrane.ini"});
}

// Temporary files that a killed save left behind go at the next save: only
// this program's, only the user's own, and only old ones.
void TestLinuxProfileFile::staleTemporaryFilesAreRemoved()
{
    // Writes a text cut off in mid-word, as an interrupted save leaves it, and sets its
    // modification time back: 3600 means one hour ago.
    const auto make = [this](const QString& name, int ageSeconds) {
        const QString path = dir_->filePath(name);
        WriteTestFile(path, "[Buttons]\nVisi");
        const QDateTime when = QDateTime::currentDateTime().addSecs(-ageSeconds);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // A temporary name is a dot, the file's name, a dot and six characters. The endings "abc" and
    // "abcdefg" below have three and seven, so they do not match. The ages put the limit for stale
    // files somewhere between 5 seconds and an hour.
    make(".Dovrane.ini.a1B2c3", 3600);       // stale: goes
    make(".Dovrane.ini.ZZZZZZ", 7 * 86400);  // stale: goes
    make(".Dovrane.ini.x9y8z7", 5);          // a save that may be under way now
    make(".Dovrane.ini.abc", 3600);          // not a name the program makes
    make(".Dovrane.ini.abcdefg", 3600);
    make(".Other.ini.a1B2c3", 3600);  // another program's
    make("Dovrane.ini.a1B2c3", 3600);
    // This ending and that of the link below are six characters long, like a temporary file's, but
    // one is a folder and the other a link, and both must stay.
    QVERIFY(QDir().mkpath(dir_->filePath(".Dovrane.ini.folder")));
    QVERIFY(QFile::link("/etc/hostname", dir_->filePath(".Dovrane.ini.link01")));

    LinuxProfileFile profile(dir_->path());
    QVERIFY(profile.Store(SampleDocument()));
    // Of the nine entries made above, the two stale ones are gone and the saved Dovrane.ini has
    // come in, which leaves eight.
    QStringList expected{".Dovrane.ini.abc",    ".Dovrane.ini.abcdefg", ".Dovrane.ini.folder", ".Dovrane.ini.link01",
                         ".Dovrane.ini.x9y8z7", ".Other.ini.a1B2c3",    "Dovrane.ini",         "Dovrane.ini.a1B2c3"};
    QStringList entries = FolderEntries();
    // Both lists are sorted in the same way, so the order in which QDir returns names does not
    // matter.
    entries.sort();
    expected.sort();
    QCOMPARE(entries, expected);
    QCOMPARE(FileBytes(path_), SampleDocument().Serialize());
}

void TestLinuxProfileFile::homeFromThePasswordDatabase()
{
    const QByteArray savedHome = qgetenv("HOME");
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // With both variables gone, only the user's entry in the password database can name the home
    // folder. An empty HOME, tried next, has to count as unset.
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const QString unset = LinuxProfileFile::DefaultFolder();
    qputenv("HOME", "");
    const QString empty = LinuxProfileFile::DefaultFolder();
    qputenv("HOME", savedHome);
    // No else branch is needed: the variable was removed above and is still unset.
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", savedConfigHome);

    const struct passwd* user = ::getpwuid(::getuid());
    QVERIFY(user && user->pw_dir && *user->pw_dir);
    // cleanPath() drops a trailing slash, so an entry of "/home/u/" gives "/home/u/.config".
    const QString expected = QDir::cleanPath(QFile::decodeName(user->pw_dir)) + "/.config";
    QCOMPARE(unset, expected);
    QCOMPARE(empty, expected);
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestLinuxProfileFile)
#include "tst_linux_profile_file.moc"

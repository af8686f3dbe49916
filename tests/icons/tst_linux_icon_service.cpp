// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's icon service on real files: every kind of file a user may name,
// the theme, installed desktop entries, the fallback library, long names, and
// answers renewed when files change.

#include "tests/testkit/TestFiles.h"
#include "core/Errors.h"
#include "platform/FallbackIcons.h"
#include "platform/posix/IconDiskCache.h"
#include "core/IconExtraction.h"
#include "tests/testkit/IconFixtures.h"
#include "platform/linux/LinuxIconService.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <variant>
#include <sys/stat.h>
#include <utime.h>

using IconFixtures::Image;
using IconFixtures::Picture;

namespace {

// Theme icons and pictures, told apart by colour.
constexpr QRgb kEditorRed = 0xFFD01010;
// The constants are fully opaque (alpha 0xFF), so a pixel read from a picture can be compared with
// them directly, and a transparent pixel cannot pass for one of them.
constexpr QRgb kToolGreen = 0xFF10D010;
constexpr QRgb kTextBlue = 0xFF1010D0;
constexpr QRgb kFolderYellow = 0xFFD0D010;
constexpr QRgb kTerminalPurple = 0xFF9010A0;
constexpr QRgb kPictureMagenta = 0xFFFF00FF;
constexpr QRgb kPeRed = 0xFFCC2222;
constexpr QRgb kPeGreen = 0xFF22CC22;
constexpr QRgb kPeBlue = 0xFF2222CC;

// Reads one pixel just past the middle: (17, 17) in a 32 by 32 image, (33, 33) in one of 64 by 64.
// A null image has no pixel there, so the colour means something only when a picture did come
// back.
QRgb Centre(const QImage& image)
{
    return image.pixel(image.width() / 2 + 1, image.height() / 2 + 1);
}

// The QVERIFY returns from this helper only. A failed save marks the test as failed, but the
// caller runs on.
void WritePng(const QString& path, QRgb colour, QSize size = QSize(32, 32))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

// The default text makes a shell script, not an ELF file. The execute bit is what sets it apart
// from bin/not-a-program, so it is added to the permissions the file already has.
void WriteProgram(const QString& path, const QByteArray& text = "#!/bin/sh\nexit 0\n")
{
    WriteTestFile(path, text);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// The second group carries Icon=wrong, so a reader that ran past the [Desktop Entry] group would
// be caught by its answer. Both values go in with one arg call, so a percent sign inside exec, as
// in "dovedit %F", is not taken as a place to fill.
QByteArray DesktopEntry(const QString& exec, const QString& icon)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Test\nName[de]=Probe\nExec=%1\nIcon=%2\n"
                          "\n[Desktop Action New]\nIcon=wrong\n")
        .arg(exec, icon)
        .toUtf8();
}

// The same answer: kind, and the picture pixel for pixel with its format and ratio.
void CompareAnswers(const IconAnswer& actual, const IconAnswer& expected)
{
    QCOMPARE(actual.kind, expected.kind);
    QCOMPARE(actual.image.format(), expected.image.format());
    QCOMPARE(actual.image.size(), expected.image.size());
    QCOMPARE(actual.image.devicePixelRatio(), expected.image.devicePixelRatio());
    // A failed QCOMPARE above returns from this function, so the rows have the same size and
    // format here. Rows are compared over width * 4 bytes, which holds for formats of four bytes a
    // pixel. Null images have height 0, so two answers without a picture compare no rows.
    for (int y = 0; y < expected.image.height(); ++y)
        QVERIFY(std::equal(actual.image.constScanLine(y), actual.image.constScanLine(y) + expected.image.width() * 4,
                           expected.image.constScanLine(y)));
}

// Hidden files are not listed, as QDir::Hidden is not asked for. The names come sorted, and a
// folder that is missing gives an empty list.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// An empty file and one that cannot be opened both give an empty array, so a caller that needs
// real contents has to check for that.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets access and modification time to whole seconds from now. Tests move the time forward
// plainly, since two writes in quick succession might otherwise carry the same stamp and a change
// would go unseen.
void SetModified(const QString& path, qint64 secondsFromNow)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() + secondsFromNow;
    const utimbuf times{when, when};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Counts pixels that are at least half opaque, so faint smoothed edges do not make a nearly empty
// picture look filled.
int OpaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) >= 128;
    return n;
}

}  // namespace

// The tests share one tree of files under root_, made once in initTestCase, and build their own
// services on it. QtTest runs the slots in the order they are declared, which the first test
// relies on. A test that changes shared files must put them back, and one that adds files should
// use names that no other test counts on.
class LinuxIconServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // PATH as it was before initTestCase put the test's bin folder in front; cleanupTestCase sets
    // it again.
    QByteArray savedPath_;

    QString At(const QString& relative) const { return root_.filePath(relative); }

    // The user's folder stands before the installed one, and that order matters:
    // user-apps/dovtool.desktop has to hide apps/dovtool.desktop. Theme and entries are looked for
    // under root_, so the expected colours come from the files made here.
    LinuxIconService::Places TestPlaces() const
    {
        LinuxIconService::Places places;
        places.themeSearchPaths = {At(QStringLiteral("icons"))};
        places.themeName = QStringLiteral("dovtest");
        places.applicationFolders = {At(QStringLiteral("user-apps")), At(QStringLiteral("apps"))};
        return places;
    }

    // Nothing is filled in: no theme name, no search paths and no application folders, so what is
    // drawn has to come from the program's own pictures.
    static LinuxIconService::Places NoThemeAtAll()
    {
        LinuxIconService::Places places;
        return places;
    }

private Q_SLOTS:
    // Runs once before the tests. If a check made directly in it fails, QtTest runs none of the
    // test functions, so they can count on these files being there.
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        // A small icon theme.
        WriteTestFile(At(QStringLiteral("icons/dovtest/index.theme")),
                      "[Icon Theme]\nName=dovtest\nDirectories=32x32/apps,32x32/mimetypes,32x32/places\n\n"
                      "[32x32/apps]\nSize=32\nType=Fixed\n\n[32x32/mimetypes]\nSize=32\nType=Fixed\n\n"
                      "[32x32/places]\nSize=32\nType=Fixed\n");
        // The sub-folders must match the Directories line of index.theme above, or the theme
        // lookup does not see the pictures. Each icon has a colour of its own, so the centre pixel
        // tells which one was found.
        WritePng(At(QStringLiteral("icons/dovtest/32x32/apps/dovrane-test-editor.png")), kEditorRed);
        WritePng(At(QStringLiteral("icons/dovtest/32x32/apps/dovtool.png")), kToolGreen);
        // Icon 1 of the fallback library is expected to take this picture when the theme is there.
        WritePng(At(QStringLiteral("icons/dovtest/32x32/apps/utilities-terminal.png")), kTerminalPurple);
        WritePng(At(QStringLiteral("icons/dovtest/32x32/mimetypes/text-plain.png")), kTextBlue);
        WritePng(At(QStringLiteral("icons/dovtest/32x32/places/folder.png")), kFolderYellow);

        // Programs, and the desktop entries installed for some of them.
        WriteProgram(At(QStringLiteral("bin/dovedit")));
        // On Unix this makes a symbolic link. The link's own name has no desktop entry, so an icon
        // for it shows that the link was followed to dovedit.
        QVERIFY(QFile::link(At(QStringLiteral("bin/dovedit")), At(QStringLiteral("bin/dovedit-link"))));
        // A real ELF program, where the others are scripts. QFile::copy carries the permissions
        // over, so the copy can be run too.
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), At(QStringLiteral("bin/dovtool"))));
        // No desktop entry names this program and the theme has no icon called dovplain, which
        // makes it the case of a program without an icon.
        WriteProgram(At(QStringLiteral("bin/dovplain")));
        WriteProgram(At(QStringLiteral("bin/dovwrapped")));
        WriteTestFile(At(QStringLiteral("bin/not-a-program")), "#!/bin/sh\n");  // not executable
        // Red is expected for dovedit. The wrapper entry below sorts before this one and names the
        // same program with a green icon, so a lookup that simply took the first match by file
        // name would give the wrong colour.
        WriteTestFile(At(QStringLiteral("apps/dovedit.desktop")),
                      DesktopEntry(QStringLiteral("dovedit %F"), QStringLiteral("dovrane-test-editor")));
        // An entry that starts the same program under another name loses to the program's own.
        WriteTestFile(
            At(QStringLiteral("apps/aaa-wrapper.desktop")),
            DesktopEntry(At(QStringLiteral("bin/dovedit")) + QStringLiteral(" --wrapped"), QStringLiteral("dovtool")));
        // A quoted path, and an icon given as a file.
        WriteTestFile(At(QStringLiteral("apps/sub/wrapped.desktop")),
                      DesktopEntry(u'"' + At(QStringLiteral("bin/dovwrapped")) + QStringLiteral("\" --x"),
                                   At(QStringLiteral("files/picture.png"))));
        // A hidden entry in the user's folder hides the installed one of the same id.
        WriteTestFile(At(QStringLiteral("user-apps/dovtool.desktop")),
                      "[Desktop Entry]\nType=Application\nHidden=true\n");
        // If this entry were used, dovtool would come out red. The hidden entry of the same id in
        // user-apps rules it out, and the theme icon named like the program, which is green, is
        // the one expected.
        WriteTestFile(At(QStringLiteral("apps/dovtool.desktop")),
                      DesktopEntry(QStringLiteral("dovtool"), QStringLiteral("dovrane-test-editor")));

        // Files of every kind.
        WriteTestFile(At(QStringLiteral("files/tool.exe")),
                      IconFixtures::MakePeFile({{{Picture(32, kPeRed), 32}, {Picture(16, kPeGreen), 8}},
                                                {{Picture(48, kPeGreen), 32}},
                                                {{Picture(32, kPeBlue), 32, true}, {Picture(64, kPeRed), 32, true}}})
                          .bytes);
        // The three sizes differ in colour, so the centre pixel shows which was taken: blue means
        // the 32 pixel image.
        WriteTestFile(At(QStringLiteral("files/icons.ico")),
                      IconFixtures::IcoFile(
                          {{Picture(16, kPeRed), 8}, {Picture(32, kPeBlue), 32}, {Picture(64, kPeGreen), 32, true}}));
        // Twice as wide as high. Fitted into 32 by 32 it becomes 32 by 16, with 8 empty rows above
        // and 8 below.
        WritePng(At(QStringLiteral("files/picture.png")), kPictureMagenta, QSize(64, 32));
        WriteTestFile(At(QStringLiteral("files/picture.svg")),
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                      "<rect width=\"64\" height=\"32\" fill=\"#ff00ff\"/></svg>");
        WriteTestFile(At(QStringLiteral("files/picture.xpm")),
                      "/* XPM */\nstatic char *p[] = {\n\"4 4 1 1\",\n\"a c "
                      "#FF00FF\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\"};\n");
        {
            // RGB32 has no alpha channel, yet countsAndIcons expects ARGB32 back, so this file
            // also covers the conversion of the format.
            QImage bmp(8, 8, QImage::Format_RGB32);
            bmp.fill(kPictureMagenta);
            QVERIFY(bmp.save(At(QStringLiteral("files/picture.bmp")), "BMP"));
        }
        // The PNG signature is correct and the rest is not, so the file looks like a PNG by its
        // first bytes and fails only when it is decoded.
        WriteTestFile(At(QStringLiteral("files/broken.png")), "\x89PNG\r\n\x1a\nnot really");
        WriteTestFile(At(QStringLiteral("files/launcher.desktop")),
                      DesktopEntry(QStringLiteral("dovedit"), QStringLiteral("dovrane-test-editor")));
        WriteTestFile(At(QStringLiteral("files/by-path.desktop")),
                      DesktopEntry(QStringLiteral("x"), At(QStringLiteral("files/picture.png"))));
        WriteTestFile(At(QStringLiteral("files/no-icon.desktop")),
                      DesktopEntry(QStringLiteral("x"), QStringLiteral("no-such-icon-anywhere")));
        WriteTestFile(At(QStringLiteral("files/notes.txt")), "Some notes.\n");
        WriteTestFile(At(QStringLiteral("files/empty")), "");
        // Starts like a Windows program, but the offset of the PE header, kept at byte 0x3C, is
        // zero. It leads back to the "MZ" at the start, so no PE header is found.
        WriteTestFile(At(QStringLiteral("files/dos.exe")), QByteArray("MZ") + QByteArray(100, '\0'));
        QDir().mkpath(At(QStringLiteral("files/folder")));
        // Opening a pipe for reading blocks until a writer comes, and none does here. A service
        // that simply opened it would hang the test instead of failing it.
        QCOMPARE(::mkfifo(QFile::encodeName(At(QStringLiteral("files/pipe"))).constData(), 0600), 0);

        savedPath_ = qgetenv("PATH");
        // The test's folder goes in front, so the bare name "dovedit" is found there, while the
        // rest of PATH stays in use. This changes the environment of the whole process.
        qputenv("PATH", At(QStringLiteral("bin")).toLocal8Bit() + ':' + savedPath_);
    }

    void cleanupTestCase() { qputenv("PATH", savedPath_); }

    // First, before any service has set the application's theme.
    void desktopPlacesNameAnInstalledTheme()
    {
        // Needs a machine with /usr/share/icons and, where the platform names no theme of its own,
        // with Adwaita installed. QIcon's theme is shared by the whole process, so a service made
        // earlier could change what is read here.
        const LinuxIconService::Places places = LinuxIconService::Places::Desktop();
        QVERIFY(!places.themeName.isEmpty());
        QVERIFY(places.themeSearchPaths.contains(QStringLiteral("/usr/share/icons")));
        // On a desktop that names none, the installed Adwaita theme is used.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
            QCOMPARE(places.themeName, QStringLiteral("Adwaita"));
    }

    // The desktop's places, and with them the application's icon theme, come
    // when asked for or at the first question, not with the service.
    void desktopPlacesWaitUntilNeeded_data()
    {
        QTest::addColumn<bool>("askedFor");
        QTest::newRow("asked for") << true;
        QTest::newRow("at the first question") << false;
    }

    void desktopPlacesWaitUntilNeeded()
    {
        QFETCH(bool, askedFor);
        const QString themeBefore = QIcon::themeName();
        const QStringList pathsBefore = QIcon::themeSearchPaths();
        // Runs on every way out, also when QSKIP or a failed check returns early, so later tests
        // find the theme as it was. It holds references to the two locals above, which outlive it
        // because they were declared first.
        const auto restore = qScopeGuard([&] {
            QIcon::setThemeName(themeBefore);
            QIcon::setThemeSearchPaths(pathsBefore);
        });
        const QString desktopTheme = LinuxIconService::Places::Desktop().themeName;
        // With equal names, the comparisons below would pass whether or not the service had set
        // anything.
        if (desktopTheme == themeBefore)
            QSKIP("the platform names the theme the desktop's places would");

        LinuxIconService service(1.0);
        // Checks both that the constructor leaves the application's theme alone and that the call
        // of Desktop() above did.
        QCOMPARE(QIcon::themeName(), themeBefore);
        // Either call is enough to set the theme. The icon that NamedIcon answers does not matter
        // here, only that a question was asked.
        if (askedFor)
            service.FindDesktopPlaces();
        else
            service.NamedIcon(QStringLiteral("folder"));
        QCOMPARE(QIcon::themeName(), desktopTheme);
    }

    void countsAndIcons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QRgb>>("colours");  // the centre of each icon

        // "dovedit" is passed on as it stands so that it has to be looked up along PATH; the other
        // names become full paths under root_.
        const auto row = [this](const char* name, const QString& file, int count, QList<QRgb> colours) {
            QTest::newRow(name) << (file == u"dovedit" ? file : At(file)) << count << colours;
        };
        // The count is of groups, not images: five images make three icons. The first group holds
        // a red 32 and a green 16, the third a blue 32 and a red 64, so red, green, blue also
        // shows that the 32 pixel image wins at ratio 1.
        row("PE file: icon groups in order", QStringLiteral("files/tool.exe"), 3, {kPeRed, kPeGreen, kPeBlue});
        // Three images of different sizes in an icon file are one icon, unlike the groups of a PE
        // file.
        row("icon file: one icon", QStringLiteral("files/icons.ico"), 1, {kPeBlue});
        row("PNG", QStringLiteral("files/picture.png"), 1, {kPictureMagenta});
        row("SVG", QStringLiteral("files/picture.svg"), 1, {kPictureMagenta});
        row("XPM", QStringLiteral("files/picture.xpm"), 1, {kPictureMagenta});
        row("BMP", QStringLiteral("files/picture.bmp"), 1, {kPictureMagenta});
        row("desktop entry naming a theme icon", QStringLiteral("files/launcher.desktop"), 1, {kEditorRed});
        row("desktop entry naming a file", QStringLiteral("files/by-path.desktop"), 1, {kPictureMagenta});
        row("program with a desktop entry", QStringLiteral("bin/dovedit"), 1, {kEditorRed});
        row("program by a link to it", QStringLiteral("bin/dovedit-link"), 1, {kEditorRed});
        row("program along PATH", QStringLiteral("dovedit"), 1, {kEditorRed});
        row("program started by a quoted Exec", QStringLiteral("bin/dovwrapped"), 1, {kPictureMagenta});
        row("ELF program with a theme icon of its name", QStringLiteral("bin/dovtool"), 1, {kToolGreen});
        row("program without icon", QStringLiteral("bin/dovplain"), 0, {});
        row("desktop entry whose icon is nowhere", QStringLiteral("files/no-icon.desktop"), 0, {});
        row("PNG that is not one", QStringLiteral("files/broken.png"), 0, {});
        row("text file", QStringLiteral("files/notes.txt"), 0, {});
        row("folder", QStringLiteral("files/folder"), 0, {});
        row("missing file", QStringLiteral("files/missing.exe"), 0, {});
        row("DOS program", QStringLiteral("files/dos.exe"), 0, {});
    }

    void countsAndIcons()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(QList<QRgb>, colours);
        LinuxIconService icons(1.0, TestPlaces());
        QCOMPARE(icons.IconCount(file), count);
        for (int i = 0; i < count; ++i) {
            const IconAnswer answer = icons.ExtractIcon(file, i);
            QCOMPARE(answer.kind, IconAnswer::Kind::Icon);
            QCOMPARE(answer.image.size(), QSize(32, 32));
            QCOMPARE(answer.image.format(), QImage::Format_ARGB32);
            QCOMPARE(Centre(answer.image), colours[i]);
        }
        // The number just past the last icon. For rows with a count of 0 this asks for icon 0, and
        // as those files may answer None or NotIconFile, the check is only that no icon comes.
        QVERIFY(icons.ExtractIcon(file, count).kind != IconAnswer::Kind::Icon);
    }

    void wideImageIsPaddedNotStretched()
    {
        LinuxIconService icons(1.0, TestPlaces());
        const QImage icon = icons.ExtractIcon(At(QStringLiteral("files/picture.png")), 0).image;
        // The 64 by 32 picture shrinks to 32 by 16 and fills rows 8 to 23. Rows 4 and 27 must
        // therefore be clear and row 12 coloured; a stretched picture would cover all three.
        QCOMPARE(qAlpha(icon.pixel(16, 4)), 0);
        QCOMPARE(icon.pixel(16, 12), kPictureMagenta);
        QCOMPARE(qAlpha(icon.pixel(16, 27)), 0);
    }

    // What the extractor answers for files without icons, and what the button
    // gets in the end through ExtractFileIcon.
    void filesWithoutIcons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("extractKind");
        QTest::addColumn<QRgb>("themeCentre");  // the theme's icon of the type, by colour
        // A value of -1 means the theme's icon is expected and themeCentre holds its colour.
        // Otherwise this is the number of the fallback picture, and themeCentre is not looked at.
        QTest::addColumn<int>("ownPicture");    // else the program's own picture of the kind

        const int notIconFile = static_cast<int>(IconAnswer::Kind::NotIconFile);
        const int none = static_cast<int>(IconAnswer::Kind::None);
        const auto row = [this](const char* name, const char* file, int index, int kind, QRgb theme, int own) {
            QTest::newRow(name) << At(QLatin1String(file)) << index << kind << theme << own;
        };
        row("text file: its type's theme icon", "files/notes.txt", 0, notIconFile, kTextBlue, -1);
        row("folder: the generic folder icon", "files/folder", 0, notIconFile, kFolderYellow, -1);
        row("empty file", "files/empty", 0, notIconFile, 0, FallbackIcons::Document);
        // The file has groups 0 to 2, so 3 is one too many. The answer is None rather than
        // NotIconFile, since the file does hold icons.
        row("icon number past the last icon", "files/tool.exe", 3, none, 0, FallbackIcons::GenericProgram);
        row("DOS program", "files/dos.exe", 0, notIconFile, 0, FallbackIcons::Document);
        row("program without icon", "bin/dovplain", 0, none, 0, FallbackIcons::GenericProgram);
        // A script much like dovplain but without the execute bit. That alone turns the answer
        // from None into NotIconFile, and the picture from a program into a document.
        row("script that may not run", "bin/not-a-program", 0, notIconFile, 0, FallbackIcons::Document);
        row("named pipe", "files/pipe", 0, notIconFile, 0, FallbackIcons::Document);
    }

    void filesWithoutIcons()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(int, extractKind);
        QFETCH(QRgb, themeCentre);
        QFETCH(int, ownPicture);
        LinuxIconService icons(1.0, TestPlaces());
        QCOMPARE(static_cast<int>(icons.ExtractIcon(file, index).kind), extractKind);
        const IconAnswer associated = icons.ExtractAssociatedIcon(file, index);
        QCOMPARE(associated.kind, IconAnswer::Kind::Icon);
        QCOMPARE(associated.image.size(), QSize(32, 32));
        if (ownPicture < 0)
            QCOMPARE(Centre(associated.image), themeCentre);
        else
            QCOMPARE(associated.image, FallbackIcons::Draw(ownPicture, 32));

        // The button's way must end at the same picture as ExtractAssociatedIcon, also when
        // ExtractIcon itself has nothing to give.
        const auto icon = ExtractFileIcon(icons, file, index);
        QVERIFY(icon.has_value());
        QCOMPARE(*icon, associated.image);
    }

    void missingFileHasNoIconAtAll()
    {
        LinuxIconService icons(1.0, TestPlaces());
        const QString missing = At(QStringLiteral("files/gone.exe"));
        QCOMPARE(icons.ExtractIcon(missing, 0).kind, IconAnswer::Kind::None);
        QCOMPARE(icons.ExtractAssociatedIcon(missing, 0).kind, IconAnswer::Kind::None);
        QCOMPARE(ExtractFileIcon(icons, missing, 0), std::nullopt);
        // An empty name and a web address are not files; both must give no icon quietly, without
        // an exception.
        QCOMPARE(ExtractFileIcon(icons, QString(), 0), std::nullopt);
        QCOMPARE(ExtractFileIcon(icons, QStringLiteral("https://example.org/"), 0), std::nullopt);
    }

    void nameLongerThan255CharactersIsUsedWhole()
    {
        QString folder = At(QStringLiteral("deep"));
        // Each round adds 51 characters, so the loop ends with a path of 300 to 350. The length
        // comes from many parts because a single file name on Linux is usually limited to 255
        // bytes.
        while (folder.size() < 300)
            folder += QStringLiteral("/a-folder-name-of-some-length-to-make-the-path-long");
        const QString file = folder + QStringLiteral("/tool.exe");
        QVERIFY(file.size() > 300);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(At(QStringLiteral("files/tool.exe")), file));

        LinuxIconService icons(1.0, TestPlaces());
        QCOMPARE(GetTotalIcons(icons, file), 3);
        const auto icon = ExtractFileIcon(icons, file, 2);
        QVERIFY(icon.has_value());
        QCOMPARE(Centre(*icon), kPeBlue);
    }

    void fallbackLibraryWithTheme()
    {
        LinuxIconService icons(1.0, TestPlaces());
        for (const QString& name : {QStringLiteral("pifmgr.dll"), QStringLiteral("PIFMGR.DLL")}) {
            // The bare name stands for the built-in library, in either case of letters; no such
            // file exists in the test's folders.
            const int count = icons.IconCount(name);
            QVERIFY(count >= 20);
            // The theme's icon where it has the name; the program's own picture where not.
            QCOMPARE(Centre(icons.ExtractIcon(name, 1).image), kTerminalPurple);
            QCOMPARE(icons.ExtractIcon(name, FallbackIcons::Folder).image.pixel(16, 16), kFolderYellow);
            QVERIFY(OpaquePixels(icons.ExtractIcon(name, 0).image) > 100);
            QCOMPARE(icons.ExtractIcon(name, count).kind, IconAnswer::Kind::None);
            // Past the last icon the two questions differ: ExtractIcon gives None, while
            // ExtractAssociatedIcon falls back to icon 0.
            QCOMPARE(icons.ExtractAssociatedIcon(name, count).image, icons.ExtractIcon(name, 0).image);
        }
        // Only without a folder.
        QCOMPARE(icons.IconCount(At(QStringLiteral("pifmgr.dll"))), 0);
    }

    void fallbackLibraryWithNoThemeAtAll()
    {
        LinuxIconService icons(1.0, NoThemeAtAll());
        const int count = icons.IconCount(QStringLiteral("pifmgr.dll"));
        QVERIFY(count >= 20);
        QList<QImage> seen;
        for (int i = 0; i < count; ++i) {
            const IconAnswer answer = icons.ExtractIcon(QStringLiteral("pifmgr.dll"), i);
            QCOMPARE(answer.kind, IconAnswer::Kind::Icon);
            QCOMPARE(answer.image.size(), QSize(32, 32));
            QVERIFY2(OpaquePixels(answer.image) > 60, qPrintable(FallbackIcons::ThemeName(i)));
            // Each picture is compared with all those before it, so two icon numbers that share a
            // drawing fail here, with the theme name of the second in the message.
            QVERIFY2(!seen.contains(answer.image), qPrintable(FallbackIcons::ThemeName(i)));
            seen.append(answer.image);
        }
        // Files still get a picture of their kind.
        QVERIFY(ExtractFileIcon(icons, At(QStringLiteral("files/notes.txt")), 0).has_value());
        QVERIFY(ExtractFileIcon(icons, At(QStringLiteral("files/folder")), 0).has_value());
    }

    void denseScreenGetsSharperIcons()
    {
        // One file for each source of pictures: a PE file, the fallback library, a drawing and a
        // theme icon. The theme has 32 pixel icons only, so the text file's icon has to be scaled
        // up.
        LinuxIconService icons(2.0, TestPlaces());
        for (const QString& file : {At(QStringLiteral("files/tool.exe")), QStringLiteral("pifmgr.dll"),
                                    At(QStringLiteral("files/picture.svg")), At(QStringLiteral("files/notes.txt"))}) {
            const auto icon = ExtractFileIcon(icons, file, 0);
            QVERIFY(icon.has_value());
            // 64 pixels at a ratio of 2 still take up 32 by 32 on screen; without the ratio set,
            // the icon would be shown at twice its size.
            QCOMPARE(icon->size(), QSize(64, 64));
            QCOMPARE(icon->devicePixelRatio(), 2.0);
        }
        // The PE file's first group has a 32 and a 16: the 32, scaled up.
        QCOMPARE(Centre(*ExtractFileIcon(icons, At(QStringLiteral("files/tool.exe")), 0)), kPeRed);
        // Its third group has a 64 PNG: taken as it is.
        QCOMPARE(Centre(*ExtractFileIcon(icons, At(QStringLiteral("files/tool.exe")), 2)), kPeRed);
    }

    void changedFileGetsItsNewIcon()
    {
        const QString file = At(QStringLiteral("files/changing.png"));
        WritePng(file, kToolGreen);
        // The same service answers before and after the change, so an answer it remembers must be
        // dropped when the file's time moves on or the file goes.
        LinuxIconService icons(1.0, TestPlaces());
        QCOMPARE(Centre(icons.ExtractIcon(file, 0).image), kToolGreen);

        WritePng(file, kEditorRed);
        QFile touched(file);
        // Setting the time needs an open file. ReadWrite leaves the new picture in place, where
        // WriteOnly would cut it to nothing.
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        touched.close();
        QCOMPARE(Centre(icons.ExtractIcon(file, 0).image), kEditorRed);

        QFile::remove(file);
        QCOMPARE(icons.ExtractIcon(file, 0).kind, IconAnswer::Kind::None);
    }

    void newlyInstalledDesktopEntryIsFound()
    {
        const QString program = At(QStringLiteral("bin/dovlater"));
        WriteProgram(program);
        LinuxIconService icons(1.0, TestPlaces());
        // This first question is asked before the entry exists, so whatever the service has
        // gathered about desktop entries by now lacks it.
        QCOMPARE(icons.IconCount(program), 0);

        const QString entry = At(QStringLiteral("user-apps/dovlater.desktop"));
        WriteTestFile(entry, DesktopEntry(program, QStringLiteral("dovtool")));
        // The folder's time stamp tells the index to look again (made plainly
        // later here, as a clock of coarse steps might not show it).
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 5;
        const utimbuf times{later, later};
        // Must come after the entry is written, as making a file in the folder sets the folder's
        // time again.
        QCOMPARE(::utime(QFile::encodeName(At(QStringLiteral("user-apps"))).constData(), &times), 0);
        QCOMPARE(icons.IconCount(program), 1);
        QCOMPARE(Centre(icons.ExtractIcon(program, 0).image), kToolGreen);
        QFile::remove(entry);
    }

    // ---- answers kept on disk for the next start ----

    void cachedAnswersAreTheSame_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("ratio");
        // Only names that begin with files/ or bin/ become full paths; "dovedit" stays bare and
        // goes through PATH.
        const auto row = [this](const char* name, const QString& file, int index, qreal ratio = 1.0) {
            QTest::newRow(name) << (file.startsWith(u"files/") || file.startsWith(u"bin/") ? At(file) : file) << index
                                << ratio;
        };
        row("PE file, first group", QStringLiteral("files/tool.exe"), 0);
        row("PE file, PNG group, dense screen", QStringLiteral("files/tool.exe"), 2, 2.0);
        row("PE file, past the last group", QStringLiteral("files/tool.exe"), 3);
        row("icon file", QStringLiteral("files/icons.ico"), 0);
        row("PNG", QStringLiteral("files/picture.png"), 0);
        row("SVG", QStringLiteral("files/picture.svg"), 0);
        row("SVG, dense screen", QStringLiteral("files/picture.svg"), 0, 1.5);
        row("desktop entry", QStringLiteral("files/launcher.desktop"), 0);
        row("program along PATH", QStringLiteral("dovedit"), 0);
        row("program with a theme icon", QStringLiteral("bin/dovtool"), 0);
        row("program without icon", QStringLiteral("bin/dovplain"), 0);
        row("text file", QStringLiteral("files/notes.txt"), 0);
        row("folder", QStringLiteral("files/folder"), 0);
        row("PNG that is not one", QStringLiteral("files/broken.png"), 0);
        row("DOS program", QStringLiteral("files/dos.exe"), 0);
        row("missing file", QStringLiteral("files/missing.exe"), 0);
        row("named pipe", QStringLiteral("files/pipe"), 0);
    }

    // Without the cache, with it while it is filled, and from it at the next
    // start: the same answers, and the same error for a button.
    void cachedAnswersAreTheSame()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(qreal, ratio);
        QTemporaryDir cache;
        // Has no cache folder, so its answers are the measure for the cached ones.
        LinuxIconService plain(ratio, TestPlaces());
        const IconAnswer icon = plain.ExtractIcon(file, index);
        const IconAnswer associated = plain.ExtractAssociatedIcon(file, index);
        // The first round fills the empty cache. The second has a new service with nothing in
        // memory, so it can find earlier answers only on disk.
        for (int start = 0; start < 2; ++start) {
            LinuxIconService cached(ratio, TestPlaces(), cache.path());
            CompareAnswers(cached.ExtractIcon(file, index), icon);
            CompareAnswers(cached.ExtractAssociatedIcon(file, index), associated);
        }
        // Answers of nothing are not kept: they are made again each time.
        const qsizetype kept = (icon.kind != IconAnswer::Kind::None) + (associated.kind != IconAnswer::Kind::None);
        // The two questions are kept apart, even when their pictures are equal. For tool.exe, icon
        // 0 leaves 2 files, icon 3 leaves 1 because ExtractIcon gave None, and a missing file
        // leaves 0. NotIconFile counts as an answer and is kept.
        QCOMPARE(FilesIn(cache.path()).size(), kept);

        // Turns an error into its message, so that a picture, no picture and a failure can all be
        // compared with one QCOMPARE.
        const auto outcome = [&](IIconService& icons) -> std::variant<QString, std::optional<QImage>> {
            try {
                return ExtractFileIcon(icons, file, index);
            } catch (const EDovraneError& error) {
                return error.Message();
            }
        };
        LinuxIconService fromCache(ratio, TestPlaces(), cache.path());
        QCOMPARE(outcome(fromCache), outcome(plain));
    }

    // A start answers from the cache while the theme's folder, index and cache
    // files stay as they were: the theme's own files are not read. Installing
    // or removing icons changes one of those, and the next answer is made anew.
    void themeChangesMakeNewPictures()
    {
        QTemporaryDir cache;
        const QString theme = At(QStringLiteral("icons/dovtest"));
        const QString icon = theme + QStringLiteral("/32x32/apps/dovtool.png");
        const QString program = At(QStringLiteral("bin/dovtool"));
        // A service made and dropped within one line stands for one start of the program; only the
        // cache folder carries over to the next.
        QCOMPARE(Centre(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(program, 0).image), kToolGreen);

        // Another theme: its own picture.
        WriteTestFile(At(QStringLiteral("icons/dovother/index.theme")),
                      "[Icon Theme]\nName=dovother\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        WritePng(At(QStringLiteral("icons/dovother/32x32/apps/dovtool.png")), kPictureMagenta);
        LinuxIconService::Places other = TestPlaces();
        other.themeName = QStringLiteral("dovother");
        QCOMPARE(Centre(LinuxIconService(1.0, other, cache.path()).ExtractIcon(program, 0).image), kPictureMagenta);

        // The rename changes the folder 32x32/apps, but not the theme's own folder or its index.
        // The green answer that follows can therefore come only from the cache, as the picture is
        // gone from the theme.
        QVERIFY(QFile::rename(icon, icon + QStringLiteral(".away")));
        QCOMPARE(Centre(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(program, 0).image), kToolGreen);
        SetModified(theme + QStringLiteral("/index.theme"), 10);
        QCOMPARE(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(program, 0).kind,
                 IconAnswer::Kind::None);

        QVERIFY(QFile::rename(icon + QStringLiteral(".away"), icon));
        // 20 seconds rather than 10, so the index has a time that it had at neither earlier step.
        // The icon is back under its name too, which later tests need.
        SetModified(theme + QStringLiteral("/index.theme"), 20);
        QCOMPARE(Centre(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(program, 0).image), kToolGreen);
    }

    void changedFileGetsItsNewPictureFromTheCache()
    {
        QTemporaryDir cache;
        const QString file = At(QStringLiteral("files/changing-cached.png"));
        WritePng(file, kToolGreen);
        QCOMPARE(Centre(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(file, 0).image), kToolGreen);
        WritePng(file, kEditorRed);
        SetModified(file, 5);
        QCOMPARE(Centre(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(file, 0).image), kEditorRed);
        // Another icon number is another picture.
        const QString library = At(QStringLiteral("files/tool.exe"));
        // Puts icon 0 into the cache first, so that a key without the icon number would make the
        // next service answer red for icon 1.
        LinuxIconService icons(1.0, TestPlaces(), cache.path());
        QCOMPARE(Centre(icons.ExtractIcon(library, 0).image), kPeRed);
        QCOMPARE(Centre(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(library, 1).image), kPeGreen);
    }

    void damagedOrForeignCacheFilesAreIgnoredAndReplaced_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("cut short") << 0;
        QTest::newRow("one byte of the picture changed") << 1;
        QTest::newRow("empty") << 2;
        QTest::newRow("another program's file") << 3;
        QTest::newRow("another answer's file under this name") << 4;
    }

    void damagedOrForeignCacheFilesAreIgnoredAndReplaced()
    {
        QFETCH(int, damage);
        QTemporaryDir cache;
        const QString library = At(QStringLiteral("files/tool.exe"));
        const IconAnswer expected = LinuxIconService(1.0, TestPlaces()).ExtractIcon(library, 0);
        LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(library, 0);
        // One question leaves one file, so the first name in the folder is sure to be the entry
        // damaged below.
        QCOMPARE(FilesIn(cache.path()).size(), 1);
        const QString entry = cache.filePath(FilesIn(cache.path()).first());
        const QByteArray good = Contents(entry);

        QByteArray bad = good;
        switch (damage) {
        case 0: bad.chop(100); break;
        // Flips one bit in the middle. The length stays the same, so a check of the size alone
        // would not notice.
        case 1: bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x40); break;
        case 2: bad.clear(); break;
        // As long as the real entry but with nothing of its contents, so the length cannot give it
        // away.
        case 3: bad = QByteArray(good.size(), 'x'); break;
        // A whole and valid entry, but for icon 1 of the same file. It can be turned down only by
        // telling which question it answers, not by looking for damage.
        case 4: {
            QTemporaryDir elsewhere;
            LinuxIconService(1.0, TestPlaces(), elsewhere.path()).ExtractIcon(library, 1);
            bad = Contents(elsewhere.filePath(FilesIn(elsewhere.path()).first()));
            // Contents gives an empty array on failure, which would quietly repeat the empty case
            // above.
            QVERIFY(!bad.isEmpty());
            break;
        }
        }
        WriteTestFile(entry, bad);
        CompareAnswers(LinuxIconService(1.0, TestPlaces(), cache.path()).ExtractIcon(library, 0), expected);
        // The bad entry was replaced, and byte for byte by what was written first, so an entry
        // must not hold anything that varies between writes.
        QCOMPARE(Contents(entry), good);
    }

    void unwritableCacheStillAnswers()
    {
        // The cache folder cannot be made: a file stands where it would be.
        const QString blocked = At(QStringLiteral("files/notes.txt")) + QStringLiteral("/cache");
        // No folder can be made below a regular file, whatever rights the user has, so this works
        // for root as well.
        LinuxIconService icons(1.0, TestPlaces(), blocked);
        QCOMPARE(Centre(icons.ExtractIcon(At(QStringLiteral("files/tool.exe")), 0).image), kPeRed);
        QCOMPARE(Centre(icons.ExtractAssociatedIcon(At(QStringLiteral("files/notes.txt")), 0).image), kTextBlue);
    }

    void cacheStaysWithinItsBound()
    {
        QTemporaryDir cache;
        constexpr qint64 bound = 64 * 1024;
        IconDiskCache disk(cache.path(), bound);
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(kPeRed);
        // The raw pixels of 100 such pictures come to 409600 bytes, far beyond the bound of 65536,
        // so trimming has to happen along the way.
        for (int i = 0; i < 100; ++i)
            disk.Write(QStringLiteral("answer %1").arg(i), IconAnswer::Of(picture));
        qint64 total = 0;
        for (const QString& name : FilesIn(cache.path()))
            total += QFileInfo(cache.filePath(name)).size();
        QVERIFY2(total <= bound, qPrintable(QString::number(total)));
        // The lower limit catches a cache that meets its bound by throwing nearly everything away.
        QVERIFY(total > bound / 2);
        // The last written is kept; the first went.
        QVERIFY(disk.Read(QStringLiteral("answer 99")).has_value());
        QVERIFY(!disk.Read(QStringLiteral("answer 0")).has_value());
    }
};

// QTEST_MAIN sets up a GUI application, which QIcon's theme lookup needs; the variant without a
// GUI would not do here.
QTEST_MAIN(LinuxIconServiceTest)
#include "tst_linux_icon_service.moc"

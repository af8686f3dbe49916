// SPDX-License-Identifier: GPL-3.0-or-later
// What items dropped onto the bar become: the definitions of files, folders,
// desktop entries and web addresses, and the refusal of everything else.

#include "core/DroppedItems.h"
#include "core/ProgramDefinition.h"
#include "platform/FallbackIcons.h"
#include "tests/testkit/Fakes.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// Creates real files in a temporary folder once, then passes their URLs to DefinitionsForDrop with
// fake icon and shell services and compares the definitions and refusals that come back. Qt Test
// runs initTestCase first, and the tests that drop files depend on the files, the PATH and the
// icon it sets up. Each _data method fills a table whose rows the method of the same name fetches
// one at a time. DroppableItems is tested separately, on raw MIME data that needs none of those
// files.
class TestDroppedItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void definitionOfEachKind_data();
    void definitionOfEachKind();
    void refusals_data();
    void refusals();
    void refusedItemsLeaveTheOthers();
    void tooManyItemsAddNothing();
    void whatADragMayCarry_data();
    void whatADragMayCarry();

private:
    QTemporaryDir dir;
    FakeServices fakes;

    QString Path(const QString& name) const { return dir.filePath(name); }
    // A document whose path is 643 bytes long, in folders of legal names.
    QString LongPath() const
    {
        // Two folders of 200 letters, because common file systems limit one name to 255 bytes.
        // With a temporary folder path of 20 characters, Path(folders) is 20 + 1 + 402 = 423 long,
        // which leaves 643 - 423 - 4 = 216 letters before ".txt".
        const QString folders = QString(200, u'd') + u'/' + QString(200, u'e') + u'/';
        return folders + QString(643 - Path(folders).size() - 4, u'f') + QStringLiteral(".txt");
    }
    // A failed QVERIFY returns from this helper only, so the caller runs on; the failure is still
    // recorded, and a failed initTestCase keeps the test functions from running.
    void MakeFile(const QString& name, const QByteArray& text, bool executable = false)
    {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
};

void TestDroppedItems::initTestCase()
{
    QVERIFY(dir.isValid());
    MakeFile("editor", "#!/bin/sh\n", true);
    MakeFile("plain", "#!/bin/sh\n", true);  // a program without icons
    MakeFile("report.final.pdf", "%PDF");
    MakeFile(".profile", "x");
    MakeFile("viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n");
    MakeFile("nameless.desktop", "[Desktop Entry]\nType=Application\nExec=viewer\n");
    MakeFile("a|b.txt", "x");
    MakeFile("line\nbreak.txt", "x");
    QVERIFY(QDir(dir.path()).mkdir("photos.2024"));
    QVERIFY(QDir(dir.path()).mkdir("bin"));
    MakeFile("bin/tool", "#!/bin/sh\n", true);
    // Putting the folder at the front of PATH makes bin/tool a program found by its name alone,
    // which the row without a start-in folder depends on. The change lasts for the whole process.
    qputenv("PATH", QFile::encodeName(Path("bin")) + ':' + qgetenv("PATH"));
    // Opening a file for writing does not create its folders, so both long ones must exist before
    // MakeFile.
    QVERIFY(QDir(dir.path()).mkpath(QFileInfo(Path(LongPath())).path()));
    // A document's path stands in its definition twice, as target and as icon file: 2 x 643 = 1286
    // characters, already past the 1,023 that the settings keep, although the path itself is far
    // below the 4096 limit.
    MakeFile(LongPath(), "x");
    MakeFile("long-name.desktop",
             "[Desktop Entry]\nType=Application\nName=" + QByteArray(1100, 'N') + "\nExec=viewer\n");
    // Only this program gets an icon, so its definition names its own file as icon source, while
    // "plain" falls back to pifmgr.dll.
    fakes.icons.icons.insert(Path("editor"), {FakeIconService::SolidIcon(qRgb(1, 2, 3))});
}

void TestDroppedItems::definitionOfEachKind_data()
{
    QTest::addColumn<QUrl>("item");
    QTest::addColumn<QStringList>("fields");  // the six fields, with "@" for the fixture folder
    const QString web = QString::number(FallbackIcons::WebBrowser);
    QTest::newRow("program with icons") << QUrl::fromLocalFile(Path("editor"))
                                        << QStringList{"editor", "@/editor", "", "@/", "@/editor", "0"};
    QTest::newRow("program without icons")
        << QUrl::fromLocalFile(Path("plain")) << QStringList{"plain", "@/plain", "", "@/", "pifmgr.dll", "0"};
    QTest::newRow("program along PATH: no start-in folder")
        << QUrl::fromLocalFile(Path("bin/tool")) << QStringList{"tool", "@/bin/tool", "", "", "pifmgr.dll", "0"};
    // Only the last extension goes: "report.final.pdf" becomes "report.final".
    QTest::newRow("document: name without its extension, its type's icon")
        << QUrl::fromLocalFile(Path("report.final.pdf"))
        << QStringList{"report.final", "@/report.final.pdf", "", "", "@/report.final.pdf", "0"};
    // Cutting at the last dot would leave this name empty.
    QTest::newRow("hidden file keeps its name")
        << QUrl::fromLocalFile(Path(".profile")) << QStringList{".profile", "@/.profile", "", "", "@/.profile", "0"};
    QTest::newRow("folder keeps its whole name")
        << QUrl::fromLocalFile(Path("photos.2024"))
        << QStringList{"photos.2024", "@/photos.2024", "", "", "@/photos.2024", "0"};
    QTest::newRow("desktop entry: its name in the user's language")
        << QUrl::fromLocalFile(Path("viewer.desktop"))
        << QStringList{"Viewer", "@/viewer.desktop", "", "", "@/viewer.desktop", "0"};
    // The title falls back to the file name without ".desktop".
    QTest::newRow("desktop entry without a name")
        << QUrl::fromLocalFile(Path("nameless.desktop"))
        << QStringList{"nameless", "@/nameless.desktop", "", "", "@/nameless.desktop", "0"};
    QTest::newRow("web address: its host")
        << QUrl("https://example.org/docs/page?q=1")
        << QStringList{"example.org", "https://example.org/docs/page?q=1", "", "", "pifmgr.dll", web};
}

void TestDroppedItems::definitionOfEachKind()
{
    QFETCH(QUrl, item);
    QFETCH(QStringList, fields);
    DefinitionFields expected;
    // The rows list the fields in index order, since position i is stored under field i. The copy
    // is needed because replace() changes the string in place and the fetched list is const.
    for (int i = 0; i < FieldCount; ++i)
        expected[std::size_t(i)] = QString(fields.at(i)).replace(u'@', dir.path());
    const DroppedItems dropped = DefinitionsForDrop({item}, fakes.icons, fakes.shell);
    QCOMPARE(dropped.refusals, QStringList{});
    QCOMPARE(dropped.definitions, QStringList{BuildDefinition(expected)});
    // Only the web address row gets here; programs without icons use pifmgr.dll too, but are local
    // files.
    if (expected[IconFile] == u"pifmgr.dll" && !item.isLocalFile())
        QCOMPARE(FallbackIcons::ThemeName(expected[IconNum].toInt()), QStringLiteral("web-browser"));
}

void TestDroppedItems::refusals_data()
{
    QTest::addColumn<QUrl>("item");
    QTest::addColumn<QString>("reason");
    QTest::newRow("| in the name") << QUrl::fromLocalFile(Path("a|b.txt")) << "a \"|\" or a line break in it";
    QTest::newRow("line break in the name")
        << QUrl::fromLocalFile(Path("line\nbreak.txt")) << "a \"|\" or a line break in it";
    QTest::newRow("vanished before the drop") << QUrl::fromLocalFile(Path("gone.txt")) << "it no longer exists";
    // No such file exists, yet the expected reason is the length, so that must be reported ahead
    // of the missing file.
    QTest::newRow("path over 4096 bytes")
        << QUrl::fromLocalFile(Path(QString(4100, u'x'))) << "it is longer than 4096 bytes";
    // Definitions the settings file would give back cut.
    QTest::newRow("path of 643 bytes") << QUrl::fromLocalFile(Path(LongPath())) << "its definition would be 1,";
    QTest::newRow("desktop entry with a long name")
        << QUrl::fromLocalFile(Path("long-name.desktop")) << "and the settings keep 1,023";
    QTest::newRow("no handler for the scheme")
        << QUrl("gopher://example.org/") << "no application is set to open gopher";
    QTest::newRow("neither file nor web address") << QUrl("mailto:someone@example.org") << "neither a file";
}

void TestDroppedItems::refusals()
{
    QFETCH(QUrl, item);
    QFETCH(QString, reason);
    const DroppedItems dropped = DefinitionsForDrop({item}, fakes.icons, fakes.shell);
    QCOMPARE(dropped.definitions, QStringList{});
    // The size is checked first because first() must not be called on an empty list; a failed
    // QCOMPARE leaves the method.
    QCOMPARE(dropped.refusals.size(), 1);
    QVERIFY2(dropped.refusals.first().contains(reason), qPrintable(dropped.refusals.first()));
    QVERIFY2(!dropped.refusals.first().contains(u'\n'), "one line per item");
    QVERIFY2(dropped.refusals.first().size() < 200, "a long name is shortened");
}

void TestDroppedItems::refusedItemsLeaveTheOthers()
{
    // The refused item stands between two good ones, which shows that work goes on after a refusal
    // and that the order of the drop is kept.
    const DroppedItems dropped = DefinitionsForDrop(
        {QUrl::fromLocalFile(Path("editor")), QUrl::fromLocalFile(Path("a|b.txt")), QUrl::fromLocalFile(Path("plain"))},
        fakes.icons, fakes.shell);
    QCOMPARE(dropped.definitions.size(), 2);
    QCOMPARE(SplitDefinition(dropped.definitions.at(0))[Title], QStringLiteral("editor"));
    QCOMPARE(SplitDefinition(dropped.definitions.at(1))[Title], QStringLiteral("plain"));
    QCOMPARE(dropped.refusals.size(), 1);
    for (const QString& definition : dropped.definitions)
        QCOMPARE(definition.count(u'|'), 6);
}

void TestDroppedItems::tooManyItemsAddNothing()
{
    // Every item would be accepted alone, so only their number can cause the refusal, and one
    // message answers for them all.
    QList<QUrl> items;
    for (int i = 0; i < 10000; ++i)
        items.append(QUrl::fromLocalFile(Path("editor")));
    const DroppedItems dropped = DefinitionsForDrop(items, fakes.icons, fakes.shell);
    QCOMPARE(dropped.definitions, QStringList{});
    QCOMPARE(dropped.refusals.size(), 1);
    QVERIFY(dropped.refusals.first().contains(QStringLiteral("10000 items")));

    QStringList many;
    for (int i = 0; i < 25; ++i)
        many.append(QStringLiteral("refusal %1.").arg(i));
    const QString message = RefusalMessage(many);
    // Ten line breaks make eleven lines: the first 10 refusals and a closing line that counts the
    // other 25 - 10 = 15.
    QCOMPARE(message.count(u'\n'), 10);
    QVERIFY(message.endsWith(QStringLiteral("15 more items were not added.")));
}

void TestDroppedItems::whatADragMayCarry_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("items");
    QTest::newRow("file list") << "text/uri-list" << QByteArray("file:///tmp/a\r\nfile:///tmp/b\r\n") << 2;
    // One file is enough for the whole list to count, mail address included; the next row has the
    // same address alone and yields nothing.
    QTest::newRow("list with one file among others")
        << "text/uri-list" << QByteArray("mailto:x@y.z\r\nfile:///tmp/a\r\n") << 2;
    QTest::newRow("list of nothing takeable") << "text/uri-list" << QByteArray("mailto:x@y.z\r\n") << 0;
    // The spaces and the line break around the address must not stop it from being recognised.
    QTest::newRow("plain-text web address") << "text/plain" << QByteArray("  https://example.org/a \n") << 1;
    QTest::newRow("plain text") << "text/plain" << QByteArray("hello world") << 0;
    QTest::newRow("plain-text path") << "text/plain" << QByteArray("/usr/bin/xterm") << 0;
    // Text counts only when it is a single address; it is not split into lines.
    QTest::newRow("two addresses as text") << "text/plain" << QByteArray("https://a.org\nhttps://b.org") << 0;
    QTest::newRow("an image") << "image/png" << QByteArray("\x89PNG") << 0;
}

void TestDroppedItems::whatADragMayCarry()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, payload);
    QFETCH(int, items);
    QMimeData data;
    data.setData(format, payload);
    QCOMPARE(DroppableItems(data).size(), items);
}

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be found and run.
QTEST_MAIN(TestDroppedItems)
#include "tst_dropped_items.moc"

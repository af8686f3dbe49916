// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgramDefinition.h"
#include "platform/IniDocument.h"
#include "tests/testkit/Fakes.h"

#include <QLocale>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how a button's definition is kept as one line of text and what is derived from its
// fields. SplitDefinition and BuildDefinition turn the line into six fields and back, and
// TooLongToKeep is held against a real write and reread through IniDocument. The remaining tests
// cover the icon's number, the file the icon is taken from and the folder a chosen file starts in.
// Apart from the round trip of a built line, each test takes its cases from a table.
class TestDefinitions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void buildThenSplitGivesTheFieldsBack();
    void onlyLinesTheSettingsGiveBackAreKept_data();
    void onlyLinesTheSettingsGiveBackAreKept();
    void iconNumber_data();
    void iconNumber();
    void iconSource_data();
    void iconSource();
    void startInOfAChosenFile_data();
    void startInOfAChosenFile();
};

void TestDefinitions::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("six values") << "Editor|notepad.exe||C:\\Temp||0|"
                                << QStringList{"Editor", "notepad.exe", "", "C:\\Temp", "", "0"};
    QTest::newRow("more than six separators") << "a|b|c|d|e|f|g|h|" << QStringList{"a", "b", "c", "d", "e", "f"};
    // A separator closes a value rather than standing between two, so six values need six of them.
    // The 12 has none after it and is dropped.
    QTest::newRow("last value not closed") << "a|b|c|d|e|12" << QStringList{"a", "b", "c", "d", "e", ""};
    QTest::newRow("fewer separators") << "a|b|tail" << QStringList{"a", "b", "", "", "", ""};
    QTest::newRow("no separator") << "just text" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("empty line") << "" << QStringList{"", "", "", "", "", ""};
    QTest::newRow("two in a row") << "a||c|d|e|f|" << QStringList{"a", "", "c", "d", "e", "f"};
    // Separators are not escaped: the title "Ti|tle" takes up two fields, every later value moves
    // on by one, and the 0 falls off the end as a seventh.
    QTest::newRow("value holding a bar shifts the rest")
        << "Ti|tle|cmd|p|s|i|0|" << QStringList{"Ti", "tle", "cmd", "p", "s", "i"};
    QTest::newRow("blanks are kept") << " a | b |||| " << QStringList{" a ", " b ", "", "", "", ""};
}

void TestDefinitions::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // Copied into a QStringList so that it can be compared with the column and a failure shows the
    // differing strings.
    const DefinitionFields got = SplitDefinition(line);
    QCOMPARE(QStringList(got.begin(), got.end()), fields);
}

void TestDefinitions::buildThenSplitGivesTheFieldsBack()
{
    const DefinitionFields fields{"Notepad", "/usr/bin/gedit", "-s \"a b\"", "/tmp/", "", "3"};
    const QString line = BuildDefinition(fields);
    QCOMPARE(line, QStringLiteral("Notepad|/usr/bin/gedit|-s \"a b\"|/tmp/||3|"));
    // One separator for each field, with the empty one and the last included; without the last
    // one, SplitDefinition would lose the 3.
    QCOMPARE(line.count(u'|'), 6);
    QCOMPARE(SplitDefinition(line), fields);
}

// The rule and the settings file's reader agree: a line is kept exactly when
// it comes back whole from a written and reread file.
void TestDefinitions::onlyLinesTheSettingsGiveBackAreKept_data()
{
    QTest::addColumn<int>("length");
    // Three of the lengths lie next to each other around 1024, to catch a rule that is off by one;
    // the others are clearly short or long.
    for (const int length : {20, 1022, 1023, 1024, 1305, 5000})
        QTest::addRow("%d characters", length) << length;
}

void TestDefinitions::onlyLinesTheSettingsGiveBackAreKept()
{
    QFETCH(int, length);
    QString line =
        BuildDefinition({QStringLiteral("Title"), QStringLiteral("/opt/a"), {}, {}, {}, QStringLiteral("0")});
    // Pads the command's file name until the line has the wanted length. The line built above has
    // 18 characters, so a length of 20 inserts two: /opt/a becomes /opt/xxa. No length in the
    // table may be below 18, as the count would turn negative.
    line.insert(line.indexOf(QStringLiteral("/a")) + 1, QString(length - line.size(), u'x'));
    QCOMPARE(line.size(), length);
    IniDocument written;
    written.WriteString(QStringLiteral("Buttons.StrHolder1_Strings"), QStringLiteral("Item0"), line);
    // The default for a missing value is an empty string, which differs from the line, so a value
    // lost altogether counts as not kept.
    const QString reread = IniDocument::Parse(written.Serialize())
                               .ReadString(QStringLiteral("Buttons.StrHolder1_Strings"), QStringLiteral("Item0"), {});
    const QString problem = TooLongToKeep(line);
    // The limit itself is not named here: the rule must report a problem exactly when the reread
    // text differs, so changing either side alone fails the test.
    QCOMPARE(problem.isEmpty(), reread == line);
    // The message gives the length in English notation, so 5000 has to appear as 5,000.
    if (!problem.isEmpty())
        QVERIFY2(problem.contains(QLocale(QLocale::English).toString(length)), qPrintable(problem));
}

void TestDefinitions::iconNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << "12" << 12;
    // Blanks are accepted before the number but not after it. Text that is not wholly a number
    // gives 0, the same as a real 0.
    QTest::newRow("blank before") << " 12" << 12;
    QTest::newRow("blank after") << "12 " << 0;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("plus") << "+7" << 7;
    // The dollar sign marks hexadecimal: 1A is 1 * 16 + 10 = 26.
    QTest::newRow("hex") << "$1A" << 26;
    // Eight digits fill all 32 bits, which read as a signed int give -1. The next row needs a 33rd
    // bit and gives 0.
    QTest::newRow("hex all ones") << "$FFFFFFFF" << -1;
    QTest::newRow("hex too big") << "$100000000" << 0;
    QTest::newRow("hex with sign") << "$-1" << 0;
    QTest::newRow("hex with 0x") << "$0x1A" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    QTest::newRow("above int max") << "2147483648" << 0;
    // Written as a subtraction because 2147483648 does not fit an int and the minus sign is
    // applied only after the literal is read.
    QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("digits then letter") << "4x" << 0;
}

void TestDefinitions::iconNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(IconNumberOf(text), number);
}

void TestDefinitions::iconSource_data()
{
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("source");
    QTest::newRow("icon file given") << "/icons/a.png"
                                     << "/bin/ls"
                                     << "/icons/a.png";
    QTest::newRow("empty icon file") << ""
                                     << "/bin/ls"
                                     << "/bin/ls";
    // Only a file name with no characters at all falls back to the command line; blanks are taken
    // as a name.
    QTest::newRow("blanks are not empty") << "  "
                                          << "/bin/ls"
                                          << "  ";
}

void TestDefinitions::iconSource()
{
    QFETCH(QString, iconFile);
    QFETCH(QString, commandLine);
    QFETCH(QString, source);
    QCOMPARE(IconSourceOf(iconFile, commandLine), source);
}

void TestDefinitions::startInOfAChosenFile_data()
{
    QTest::addColumn<QString>("file");  // "@" stands for a folder of the test's own
    QTest::addColumn<QString>("startIn");
    QTest::newRow("a program of /usr/bin") << "/usr/bin/xterm"
                                           << "";
    QTest::newRow("a program of /bin") << "/bin/sh"
                                       << "";
    QTest::newRow("a program of /usr/local/bin") << "/usr/local/bin/tool"
                                                 << "";
    QTest::newRow("a game") << "/usr/games/sol"
                            << "";
    QTest::newRow("a program of /usr/sbin") << "/usr/sbin/tool"
                                            << "";
    // This folder is known only through PATH, which the test sets, unlike the usual folders above.
    QTest::newRow("a program of a folder along PATH") << "@/path-bin/tool"
                                                      << "";
    // The folder is compared after following links, since only path-bin is put in PATH.
    QTest::newRow("the same folder through a link") << "@/link-bin/tool"
                                                    << "";
    QTest::newRow("a desktop entry") << "/usr/share/applications/xfce4-terminal.desktop"
                                     << "";
    QTest::newRow("a desktop entry of the user") << "@/apps/editor.desktop"
                                                 << "";
    QTest::newRow("a program elsewhere") << "/opt/tools/run"
                                         << "/opt/tools/";
    // Only files directly in a folder of programs count, not those in folders below it.
    QTest::newRow("a folder below a folder of programs") << "/usr/bin/sub/tool"
                                                         << "/usr/bin/sub/";
    // Whole folder names are compared: /usr/binaries begins with /usr/bin but is another folder.
    QTest::newRow("a folder named like one") << "/usr/binaries/tool"
                                             << "/usr/binaries/";
    QTest::newRow("a program of the test's folder") << "@/tool"
                                                    << "@/";
    QTest::newRow("a document") << "@/notes.txt"
                                << "@/";
}

// Choosing a file fills in the start-in folder only where the program would
// not start better from the usual folder.
void TestDefinitions::startInOfAChosenFile()
{
    QFETCH(QString, file);
    QFETCH(QString, startIn);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("path-bin"));
    // Made before the call because the link-bin row depends on the link leading to a real folder.
    QVERIFY(QFile::link(dir.filePath("path-bin"), dir.filePath("link-bin")));
    const QByteArray savedPath = qgetenv("PATH");
    // A relative entry stands for the current folder and is no folder of programs.
    qputenv("PATH", QFile::encodeName(dir.filePath("path-bin")) + ":.:" + savedPath);
    FakeShell shell;
    // The folder's name differs on each run, so the rows write @ for it and it is filled in here
    // and in the expected value.
    const QString result = StartInFor(shell, QString(file).replace(u'@', dir.path()));
    // PATH is put back before the comparison, which leaves the function when it fails.
    qputenv("PATH", savedPath);
    QCOMPARE(result, QString(startIn).replace(u'@', dir.path()));
}

// No application object is created; these tests need neither an event loop nor a display.
QTEST_APPLESS_MAIN(TestDefinitions)
#include "tst_definitions.moc"

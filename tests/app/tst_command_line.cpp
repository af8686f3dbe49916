// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: every option, wrong input, and the words that carry a
// command to the running copy.

#include "app/CommandLine.h"

#include <QTest>

// Runs argument lists through ParseCommandLine and checks the outcome, command and text that come
// back, then checks the words by which one copy tells another what to do. The parser test is
// driven by a table: parses_data() adds the rows and Qt Test calls parses() once for each of them.
// The help text and the hand-over words have tests of their own. The metatype declarations let
// both enums be stored in the table's columns.
Q_DECLARE_METATYPE(ParsedCommandLine::Outcome)
Q_DECLARE_METATYPE(StartCommand)

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data();
    void parses();
    void helpListsEveryOptionAndNamesTheProgram();
    void handOverWordsRoundTrip();
};

void TestCommandLine::parses_data()
{
    // Each row streams its values in this column order, and parses() fetches them by these names
    // and types, so a column changed here must be changed there as well.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ParsedCommandLine::Outcome>("outcome");
    QTest::addColumn<StartCommand>("command");
    QTest::addColumn<QString>("textHas");

    using O = ParsedCommandLine::Outcome;
    using C = StartCommand;
    QTest::newRow("plain start") << QStringList{} << O::Start << C::None << "";
    QTest::newRow("open") << QStringList{"--open"} << O::Start << C::Open << "";
    QTest::newRow("run") << QStringList{"--run"} << O::Start << C::Run << "";
    QTest::newRow("customize") << QStringList{"--customize"} << O::Start << C::Customize << "";
    QTest::newRow("quit") << QStringList{"--quit"} << O::Start << C::Quit << "";
    QTest::newRow("same option twice") << QStringList{"--run", "--run"} << O::Start << C::Run << "";
    // -session is an option of Qt that takes the next argument as its value, so "1012ab" must not
    // count as an unexpected argument. Without a command this start is a Restore; in the next row
    // --run takes precedence over it.
    QTest::newRow("session manager restart") << QStringList{"-session", "1012ab"} << O::Start << C::Restore << "";
    QTest::newRow("session restart with a command")
        << QStringList{"-session", "1012ab", "--run"} << O::Start << C::Run << "";
    QTest::newRow("qt platform option") << QStringList{"-platform", "xcb", "--open"} << O::Start << C::Open << "";
    QTest::newRow("help") << QStringList{"--help"} << O::Print << C::None << "--customize";
    QTest::newRow("short help") << QStringList{"-h"} << O::Print << C::None << "--quit";
    QTest::newRow("help with Qt's options") << QStringList{"--help-all"} << O::Print << C::None << "--open";
    // Help is asked for last here and still decides the outcome. The "--run" looked for is the
    // option's mention in the help text.
    QTest::newRow("help wins over a command") << QStringList{"--run", "--help"} << O::Print << C::None << "--run";
    // The number is the version parses() hands to ParseCommandLine.
    QTest::newRow("version") << QStringList{"--version"} << O::Print << C::None << "Dovrane 1.2.3\n";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << O::Fail << C::None
                                    << "Unknown option 'frobnicate'";
    QTest::newRow("unknown short option") << QStringList{"-x"} << O::Fail << C::None << "Unknown option 'x'";
    QTest::newRow("value for a switch") << QStringList{"--open=now"} << O::Fail << C::None << "open";
    QTest::newRow("argument") << QStringList{"file.txt"} << O::Fail << C::None << "unexpected argument 'file.txt'";
    QTest::newRow("two commands") << QStringList{"--run", "--quit"} << O::Fail << C::None << "--run and --quit";
    QTest::newRow("qt option without its value") << QStringList{"-session"} << O::Fail << C::None << "session";
    // Arguments are printed escaped and cut: an escape sequence would reach the terminal.
    QTest::newRow("argument with an escape sequence")
        << QStringList{"\x1b]2;owned\x07\x1b[2J"} << O::Fail << C::None << "'\\x1b]2;owned\\x07\\x1b[2J'";
    QTest::newRow("option with an escape sequence")
        << QStringList{"--\x1b[31mred"} << O::Fail << C::None << "Unknown option '\\x1b[31mred'";
    // Built from a QChar because a lone byte 0x9b in a literal is not valid UTF-8 and would not
    // arrive in the QString as U+009B.
    QTest::newRow("argument with a C1 control")
        << QStringList{QString(QChar(0x9b)) + "2J"} << O::Fail << C::None << "'\\x9b2J'";
    // A text with more than 200 letters before the dots would match too; the size check in
    // parses() bounds the message as a whole.
    QTest::newRow("very long argument") << QStringList{QString(5000, u'a')} << O::Fail << C::None
                                        << QString(200, u'a') + "...'";
}

void TestCommandLine::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(ParsedCommandLine::Outcome, outcome);
    QFETCH(StartCommand, command);
    QFETCH(QString, textHas);

    // The first argument is the program's own path, as in argv. The rows leave it out.
    arguments.prepend(QStringLiteral("/opt/somewhere/bin/dovrane"));
    const ParsedCommandLine parsed = ParseCommandLine(arguments, QStringLiteral("1.2.3"));
    QCOMPARE(parsed.outcome, outcome);
    QCOMPARE(parsed.command, command);
    QVERIFY2(parsed.text.contains(textHas), qPrintable(parsed.text));
    // A normal start has nothing to print, while help, version and errors must end their last
    // line.
    if (outcome == ParsedCommandLine::Outcome::Start)
        QVERIFY(parsed.text.isEmpty());
    else
        QVERIFY(parsed.text.endsWith(u'\n'));
    // The loop rejects both ranges of control characters: 0x1b lies below 0x20 and 0x9b between
    // 0x80 and 0xa0, while a letter such as U+00DC passes.
    if (outcome == ParsedCommandLine::Outcome::Fail) {
        // No control character but the line ends, and no line longer than is readable.
        for (const QChar c : parsed.text)
            QVERIFY2(c == u'\n' ||
                         (c.unicode() >= 0x20 && c.unicode() != 0x7f && (c.unicode() < 0x80 || c.unicode() >= 0xa0)),
                     qPrintable(parsed.text));
        // Leaves room for 200 characters of an argument and the words around them, but not for the
        // 5000 of the longest row.
        QVERIFY(parsed.text.size() < 400);
    }
}

void TestCommandLine::helpListsEveryOptionAndNamesTheProgram()
{
    const ParsedCommandLine parsed =
        ParseCommandLine({"/opt/somewhere/bin/dovrane", "--help"}, QStringLiteral("1.0.0"));
    QVERIFY2(parsed.text.startsWith(QStringLiteral("Usage: dovrane [option]\n")), qPrintable(parsed.text));
    // The usage line shows the bare program name, so the folder from the first argument must not
    // turn up elsewhere in the text either.
    QVERIFY(!parsed.text.contains(QStringLiteral("/opt/somewhere")));
    for (const char* option : {"--help", "--version", "--open", "--run", "--customize", "--quit"})
        QVERIFY2(parsed.text.contains(QLatin1String(option)), option);
    // Qt's own options pass through but are not the program's to document.
    QVERIFY(!parsed.text.contains(QStringLiteral("session")));
    QVERIFY(!parsed.text.contains(QStringLiteral("platform")));
}

void TestCommandLine::handOverWordsRoundTrip()
{
    // None is left out because it has no word of its own: it is handed over as "open", which
    // cannot come back as None.
    for (StartCommand command :
         {StartCommand::Open, StartCommand::Run, StartCommand::Customize, StartCommand::Quit, StartCommand::Restore})
        QCOMPARE(CommandFromHandOverWord(HandOverWord(command)), std::optional<StartCommand>(command));
    // A plain second start opens the bar of the copy that runs.
    QCOMPARE(HandOverWord(StartCommand::None), QByteArray("open"));
    // A start by the session manager does not.
    QVERIFY(HandOverWord(StartCommand::Restore) != QByteArray("open"));
    // Words must match exactly, so another case, a trailing blank or a line end is refused. The
    // explicit size 6 keeps the null byte and the x after it; without it the array would end at
    // the null and hold the valid word "quit".
    const QByteArray wrong[] = {"", "OPEN", "open ", "run\n", "exec /bin/sh", QByteArray("quit\0x", 6)};
    for (const QByteArray& word : wrong)
        QCOMPARE(CommandFromHandOverWord(word), std::nullopt);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"

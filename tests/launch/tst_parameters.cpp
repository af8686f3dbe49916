// SPDX-License-Identifier: GPL-3.0-or-later
// How a definition's parameters become a program's arguments: balanced quotes
// group, everything else is taken literally, and no text fails to split.

#include "platform/linux/ShellParts.h"

#include <QTest>

// Table-driven check of linuxshell::SplitParameters: Qt Test runs splits() once for each row that
// splits_data() adds, pairing the two by the _data suffix. A row holds one input text and the
// exact argument list expected from it, so a new splitting rule needs a new row and no new code.
class ParametersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splits_data();
    void splits();
};

void ParametersTest::splits_data()
{
    // Column names and types must match the QFETCH calls in splits(), which look them up by name
    // at run time.
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("arguments");

    // Blanks.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks") << " \t " << QStringList{};
    QTest::newRow("blanks between and around") << "  a \t b  " << QStringList{"a", "b"};

    // Apostrophes inside words are ordinary characters.
    QTest::newRow("apostrophe in a word") << "it's here" << QStringList{"it's", "here"};
    QTest::newRow("file name with apostrophe") << "John's notes.txt" << QStringList{"John's", "notes.txt"};
    // The two apostrophes could pair up, but inside words they must not, or both words would merge
    // into one argument.
    QTest::newRow("two apostrophes in words") << "don't can't" << QStringList{"don't", "can't"};
    // The apostrophe before the s must not end the group; the one followed by a blank does.
    QTest::newRow("quoted name with apostrophe") << "'John's notes.txt' x" << QStringList{"John's notes.txt", "x"};
    QTest::newRow("double-quoted apostrophe") << "\"it's here\"" << QStringList{"it's here"};

    // A quote without its partner never fails: it is an ordinary character.
    QTest::newRow("unclosed double quote") << "\"unclosed" << QStringList{"\"unclosed"};
    // The stray quote stays in the text and the blank after it still splits, giving three
    // arguments.
    QTest::newRow("unclosed double quote later") << "a \"b c" << QStringList{"a", "\"b", "c"};
    QTest::newRow("unclosed single quote") << "'unclosed word" << QStringList{"'unclosed", "word"};
    QTest::newRow("lone quotes") << "\" '" << QStringList{"\"", "'"};

    // Balanced quotes group words, as before.
    QTest::newRow("double quotes group") << "one \"two words\" three" << QStringList{"one", "two words", "three"};
    QTest::newRow("single quotes group") << "one 'two words' three" << QStringList{"one", "two words", "three"};
    QTest::newRow("quotes inside a word") << "--name=\"a b\" --msg='c d'" << QStringList{"--name=a b", "--msg=c d"};
    // Quotes with nothing between them still count as an argument, unlike plain blanks, so this
    // yields three entries.
    QTest::newRow("empty quotes give an empty argument") << "a \"\" ''" << QStringList{"a", "", ""};
    QTest::newRow("single quote inside double") << "\"say 'hi'\"" << QStringList{"say 'hi'"};
    QTest::newRow("double quote inside single") << "'say \"hi\"'" << QStringList{"say \"hi\""};

    // Backslashes.
    QTest::newRow("escaped blank") << "one\\ word" << QStringList{"one word"};
    QTest::newRow("escaped quote inside double quotes") << "\"say \\\"hi\\\"\"" << QStringList{"say \"hi\""};
    // The input is "a\" b: the escaped quote cannot be a partner, so the first one stays literal.
    // The backslash is still consumed, leaving "a" with both quotes, then b.
    QTest::newRow("escaped quote closes nothing") << "\"a\\\" b" << QStringList{"\"a\"", "b"};
    // Before an ordinary letter such as T the backslash survives, unlike before a quote in the
    // rows above.
    QTest::newRow("backslash kept in double quotes") << "\"C:\\Temp\"" << QStringList{"C:\\Temp"};
    QTest::newRow("backslash at the end") << "a\\" << QStringList{"a\\"};

    // Nothing is expanded and nothing is a command.
    QTest::newRow("variables literal") << "$HOME ${HOME} ~" << QStringList{"$HOME", "${HOME}", "~"};
    // Parentheses do not group either, so the blank inside them splits the text.
    QTest::newRow("command substitution literal")
        << "$(touch gotcha) `id`" << QStringList{"$(touch", "gotcha)", "`id`"};
    QTest::newRow("quoted substitution literal") << "\"$(id)\" '$HOME'" << QStringList{"$(id)", "$HOME"};
    QTest::newRow("operators and wildcards literal")
        << "; | & > * ? #x" << QStringList{";", "|", "&", ">", "*", "?", "#x"};

    QTest::newRow("letters beyond ASCII") << "café 'naïve x'" << QStringList{"café", "naïve x"};
}

void ParametersTest::splits()
{
    QFETCH(QString, parameters);
    QFETCH(QStringList, arguments);
    // Compares length, order and content, so a dropped empty argument fails too.
    QCOMPARE(linuxshell::SplitParameters(parameters), arguments);
}

// No application object is created, so code under test here cannot rely on one.
QTEST_APPLESS_MAIN(ParametersTest)
#include "tst_parameters.moc"

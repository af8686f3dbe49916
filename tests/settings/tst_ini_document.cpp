// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's text: reading and writing values, the layout kept on
// writing, and files that are no settings files at all.

#include "platform/IniDocument.h"

#include <QRandomGenerator>
#include <QTest>

#include <sys/resource.h>

// Under the address sanitizer every allocation carries guard memory: the
// memory bound of a document does not apply there.
#if defined(__SANITIZE_ADDRESS__)
#define MEMORY_IS_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature, GCC through the macro tested first. This
// check needs its own nested #if: a preprocessor without __has_feature could not parse the call,
// even behind a defined() in the same condition.
#define MEMORY_IS_INSTRUMENTED 1
#endif
#endif

namespace {

// Parses the text afresh for one look-up, so no row of a table can depend on an earlier read. The
// default is a visible marker rather than an empty string, which keeps "key is missing" apart from
// "key is there with an empty value".
QString Read(const QByteArray& text, const QString& section, const QString& key,
             const QString& defaultValue = QStringLiteral("<default>"))
{
    return IniDocument::Parse(text).ReadString(section, key, defaultValue);
}

// The process's peak resident memory so far, in bytes.
qint64 PeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the factor. It is a high-water mark that never
    // falls when memory is freed, so a difference of two calls shows only growth beyond the
    // earlier peak.
    return qint64(usage.ru_maxrss) * 1024;
}

}  // namespace

// Qt Test calls the private slots in the order of their declaration and pairs a slot with the one
// of the same name ending in _data: the latter fills a table, the former then runs once per row
// and fetches its columns by name.
class TestIniDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Must stay the first slot: a test with a higher peak before it would hide this one's memory
    // growth.
    void largeFileOfShortKeysStaysWithinItsSize();
    void readsValues_data();
    void readsValues();
    void cutsLongValues_data();
    void cutsLongValues();
    void quotedValuesComeBack_data();
    void quotedValuesComeBack();
    void writesQuotesAsStored_data();
    void writesQuotesAsStored();
    void writesInPlaceAndAppends();
    void keepsLinesItDoesNotUnderstand();
    void lineBreakInValueStaysOneLine();
    void replacesWholeSections();
    void firstOfRepeatedKeysWhateverTheReadingOrder();
    void sectionsFoundAfterOthersGo();
    void writesInPieces();
    void erasesEverySectionOfTheName();
    void listsSectionsAndKeysOnce();
    void emptyTextIsAnEmptyDocument();
    void survivesBinaryGarbage();
    void nulBytesAreOrdinaryText();
    void megabyteLine();
    void manyKeysAreFoundQuickly();
};

// A 50 MB file of 2.4 million short keys: many lines are the hard case for
// the memory a document needs. Run first, so that the peak is this test's own.
void TestIniDocument::largeFileOfShortKeysStaysWithinItsSize()
{
    const qint64 before = PeakMemory();
    QByteArray text;
    {
        const qsizetype target = 50 * 1024 * 1024;
        // Reserved once, because growing the array step by step would hold old and new buffers
        // together and raise the peak being measured. The loop can pass the target by less than
        // one line, at most 22 bytes here, so 64 spare bytes are enough.
        text.reserve(target + 64);
        text.append("[Buttons.StrHolder1_Strings]\n");
        for (int i = 0; text.size() < target; ++i) {
            text.append("Item");
            text.append(QByteArray::number(i));
            text.append("=a|b||||0|\n");
        }
    }
    IniDocument doc = IniDocument::Parse(text);
    QCOMPARE(doc.ReadString("buttons.strholder1_strings", "ITEM0", "-"), QStringLiteral("a|b||||0|"));
    // A key far into the file, which holds about 2.4 million, so the look-up has to work at the
    // far end of the index as well.
    QCOMPARE(doc.ReadString("Buttons.StrHolder1_Strings", "Item2000000", "-"), QStringLiteral("a|b||||0|"));
    doc.WriteString("Buttons.StrHolder1_Strings", "Count", "3");
    const QByteArray written = doc.Serialize();
    // The new line is "Count=3" plus a line feed, 8 bytes. The sizeof of the literal is also 8,
    // since its terminating NUL counts and stands in for the line feed. The rest must keep its
    // size to the byte.
    QCOMPARE(written.size(), text.size() + qsizetype(sizeof "Count=3"));

#ifdef MEMORY_IS_INSTRUMENTED
    // QSKIP leaves the function, so only the memory bound is dropped; the reading and writing
    // checks above have run by then.
    QSKIP("memory is instrumented by the address sanitizer");
#endif
    // The text itself, the document's lines and index, and the written copy.
    const qint64 grown = PeakMemory() - before;
    // For about 50 MB of text the limit is about 400 MB. The shift by 20 turns bytes into
    // megabytes for the message.
    QVERIFY2(grown < 8 * text.size(), qPrintable(QStringLiteral("peak grew by %1 MB").arg(grown >> 20)));
}

void TestIniDocument::readsValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[RunList]\nFlags=0\n") << "RunList"
                           << "Flags"
                           << "0";
    QTest::newRow("names without regard to case") << QByteArray("[RUNLIST]\nfLaGs=3\n") << "runList"
                                                  << "FLAGS"
                                                  << "3";
    QTest::newRow("first of equal keys") << QByteArray("[S]\nK=1\nk=2\n") << "S"
                                         << "K"
                                         << "1";
    QTest::newRow("first of equal sections") << QByteArray("[S]\nA=1\n[T]\n[s]\nA=2\nB=3\n") << "S"
                                             << "A"
                                             << "1";
    // The first section of a name is the only one searched. Its later namesake is not merged in,
    // so B gives the default although the file contains it.
    QTest::newRow("later duplicate section ignored") << QByteArray("[S]\nA=1\n[s]\nB=3\n") << "S"
                                                     << "B"
                                                     << "<default>";
    QTest::newRow("missing section") << QByteArray("[S]\nK=1\n") << "T"
                                     << "K"
                                     << "<default>";
    QTest::newRow("missing key") << QByteArray("[S]\nK=1\n") << "S"
                                 << "L"
                                 << "<default>";
    QTest::newRow("key before any section") << QByteArray("K=1\n[S]\n") << "S"
                                            << "K"
                                            << "<default>";
    QTest::newRow("empty value") << QByteArray("[S]\nK=\n") << "S"
                                 << "K"
                                 << "";
    // Blanks and tabs go at both ends of key and value, while the one between a and b stays.
    QTest::newRow("blanks dropped") << QByteArray("[S]\n  K \t=  \t a b \t \n") << "S"
                                    << "K"
                                    << "a b";
    QTest::newRow("blanks around section name") << QByteArray("  [ S ]  \nK=1\n") << "S"
                                                << "K"
                                                << "1";
    QTest::newRow("text after the bracket") << QByteArray("[S] trailing\nK=1\n") << "S"
                                            << "K"
                                            << "1";
    // The line is split at its first equals sign; later ones belong to the value.
    QTest::newRow("equals sign in value") << QByteArray("[S]\nK=a=b|c\n") << "S"
                                          << "K"
                                          << "a=b|c";
    QTest::newRow("CRLF") << QByteArray("[S]\r\nK=1\r\nL=2\r\n") << "S"
                          << "L"
                          << "2";
    QTest::newRow("CR only") << QByteArray("[S]\rK=1\rL=2\r") << "S"
                             << "L"
                             << "2";
    QTest::newRow("CR only, first section") << QByteArray("[S]\rK=1\r[T]\rK=2\r") << "S"
                                            << "K"
                                            << "1";
    QTest::newRow("CR only, second section") << QByteArray("[S]\rK=1\r[T]\rK=2") << "T"
                                             << "K"
                                             << "2";
    // M=3 is followed by a CR and then a CRLF: the first ends the line, the second ends an empty
    // one. No stray CR may stay on the value.
    QTest::newRow("CR, LF and CRLF mixed") << QByteArray("[S]\rK=1\nL=2\r\nM=3\r\r\n") << "S"
                                           << "M"
                                           << "3";
    // The mark has to be skipped before the first line is examined, or that line would not start
    // with a bracket and the section would be lost.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[S]\nK=1\n") << "S"
                                     << "K"
                                     << "1";
    QTest::newRow("no final line break") << QByteArray("[S]\nK=last") << "S"
                                         << "K"
                                         << "last";
    QTest::newRow("comment is no key") << QByteArray("[S]\n;K=1\nK=2\n") << "S"
                                       << "K"
                                       << "2";
    QTest::newRow("blank lines and text without equals") << QByteArray("\n\n[S]\n\njust words\n   \nK=1\n") << "S"
                                                         << "K"
                                                         << "1";
    // A line starting with the equals sign defines nothing, so even asking for the empty name
    // gives the default.
    QTest::newRow("empty key name is no key") << QByteArray("[S]\n=1\n") << "S"
                                              << ""
                                              << "<default>";
    QTest::newRow("UTF-8") << QByteArray("[S]\nK=B\xC3\xA4r \xE2\x82\xAC \xF0\x9F\x98\x80\n") << "S"
                           << "K" << QString::fromUtf8("Bär € 😀");
    QTest::newRow("double quotes removed") << QByteArray("[S]\nK=\"a b\"\n") << "S"
                                           << "K"
                                           << "a b";
    QTest::newRow("single quotes removed") << QByteArray("[S]\nK='a b'\n") << "S"
                                           << "K"
                                           << "a b";
    // The order matters: outer blanks are dropped first, which brings the quotes to the ends, and
    // then the quotes are removed. Blanks inside them survive, which makes quoting the way to
    // store a value with blanks at its ends.
    QTest::newRow("quotes inside the blanks") << QByteArray("[S]\nK=  \" a \"  \n") << "S"
                                              << "K"
                                              << " a ";
    // Removing a single pair is what lets the writer protect a quoted value by adding one more
    // pair around it.
    QTest::newRow("only one pair removed") << QByteArray("[S]\nK=\"\"a\"\"\n") << "S"
                                           << "K"
                                           << "\"a\"";
    QTest::newRow("quote at the start only") << QByteArray("[S]\nK=\"a\n") << "S"
                                             << "K"
                                             << "\"a";
    QTest::newRow("quote at the end only") << QByteArray("[S]\nK=a'\n") << "S"
                                           << "K"
                                           << "a'";
    QTest::newRow("different quotes kept") << QByteArray("[S]\nK=\"a'\n") << "S"
                                           << "K"
                                           << "\"a'";
    // One character is both first and last here. The pair rule needs two characters, otherwise a
    // single quote would be taken for its own partner.
    QTest::newRow("a lone quote kept") << QByteArray("[S]\nK=\"\n") << "S"
                                       << "K"
                                       << "\"";
    QTest::newRow("empty quotes") << QByteArray("[S]\nK=''\n") << "S"
                                  << "K"
                                  << "";
}

void TestIniDocument::readsValues()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(Read(text, section, key), expected);
}

// Values are cut to 1023 UTF-16 units on reading. The rows sit on both sides of that limit and use
// characters whose count of units differs from their count of bytes.
void TestIniDocument::cutsLongValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    const QString smile = QString::fromUtf8("😀");  // two UTF-16 units, four UTF-8 bytes
    const QString euro = QString::fromUtf8("€");   // one unit, three bytes
    QTest::newRow("1023 kept") << QString(1023, 'a') << QString(1023, 'a');
    QTest::newRow("1024 cut") << QString(1024, 'a') << QString(1023, 'a');
    QTest::newRow("5000 cut") << QString(5000, 'b') << QString(5000, 'b').left(1023);
    // The limit counts units, not bytes: 1023 euro signs are kept although they take 3069 bytes in
    // the file.
    QTest::newRow("three-byte characters") << euro.repeated(2000) << euro.repeated(1023);
    // 1022 letters plus a two-unit character make 1024 units. A cut at 1023 would leave half a
    // surrogate pair, so the whole character goes and 1022 units remain.
    QTest::newRow("pair would be split") << QString(1022, 'a') + smile + "z" << QString(1022, 'a');
    // With one letter less the pair ends exactly at unit 1023 and is kept; only the z is cut.
    QTest::newRow("pair fits") << QString(1021, 'a') + smile + "z" << QString(1021, 'a') + smile;
    // 600 pairs are 1200 units. As 1023 is odd, the cut falls inside a pair and steps back to 511
    // pairs, 1022 units.
    QTest::newRow("four-byte characters") << smile.repeated(600) << smile.repeated(511);
    // If the cut came first, the closing quote would be gone, the opening one would no longer have
    // a partner, and it would show up in the value.
    QTest::newRow("quotes removed first") << "\"" + QString(2000, 'q') + "\"" << QString(1023, 'q');
}

void TestIniDocument::cutsLongValues()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QByteArray text = "[S]\nK=" + value.toUtf8() + "\n";
    const QString read = Read(text, "S", "K");
    // Compared before the text, so that a failure names the two lengths instead of two long
    // strings that look alike.
    QCOMPARE(read.size(), expected.size());
    QCOMPARE(read, expected);
    QVERIFY(read.size() < IniDocument::kValueBufferChars);
}

// Values that must survive writing and reading unchanged, above all those whose own quotes the
// reader would strip. None has blanks at its ends, because unquoted outer blanks are dropped on
// reading.
void TestIniDocument::quotedValuesComeBack_data()
{
    QTest::addColumn<QString>("value");
    const char* values[] = {"plain",
                            "",
                            "\"double\"",
                            "'single'",
                            "\"start only",
                            "end only\"",
                            "'start only",
                            "end only'",
                            "\"mixed'",
                            "'mixed\"",
                            "\"",
                            "'",
                            "\"\"",
                            "''",
                            "\"\"\"",
                            "a \"quoted\" word",
                            "Notepad|C:\\WINDOWS\\NOTEPAD.EXE|||C:\\WINDOWS\\NOTEPAD.EXE|0|",
                            "key=value",
                            "[not a section]",
                            ";not a comment"};
    for (const char* value : values)
        QTest::newRow(value) << QString::fromUtf8(value);
}

void TestIniDocument::quotedValuesComeBack()
{
    QFETCH(QString, value);
    IniDocument doc;
    doc.WriteString("S", "K", value);
    // Read back from the serialized text, not from the document written to, so that the writer's
    // quoting and the parser's unquoting are tested against each other.
    const IniDocument reread = IniDocument::Parse(doc.Serialize());
    QCOMPARE(reread.ReadString("S", "K", "<default>"), value);
}

void TestIniDocument::writesQuotesAsStored_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    // A value that starts and ends with the same quote gets an extra pair of double quotes, which
    // the reader takes off again: ""x"" in the file reads as "x".
    QTest::newRow("double") << "\"x\"" << QByteArray("K=\"\"x\"\"");
    // The added pair is made of double quotes here too. The reader removes only that outer pair,
    // so the single quotes come back.
    QTest::newRow("single") << "'x'" << QByteArray("K=\"'x'\"");
    // No pair is added where the reader would not remove one: a quote at one end only, two
    // different quotes, or one quote alone are stored as they are.
    QTest::newRow("start only") << "\"x" << QByteArray("K=\"x");
    QTest::newRow("mixed") << "'x\"" << QByteArray("K='x\"");
    QTest::newRow("a lone quote") << "\"" << QByteArray("K=\"");
    QTest::newRow("empty") << "" << QByteArray("K=");
    // Blanks do not cause quoting. They reach the file, but the next reading drops them.
    QTest::newRow("blanks lost on reading only") << " x " << QByteArray("K= x ");
}

void TestIniDocument::writesQuotesAsStored()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    IniDocument doc;
    doc.WriteString("S", "K", value);
    QCOMPARE(doc.Serialize(), "[S]\n" + line + "\n");
}

void TestIniDocument::writesInPlaceAndAppends()
{
    IniDocument doc = IniDocument::Parse("; settings\r\n[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n");
    // Section and key are found without regard to case. The key line takes the caller's spelling,
    // x for X, while the header stays [A].
    doc.WriteString("a", "x", "10");   // overwritten in place, spelled as written
    doc.WriteString("A", "New", "n");  // appended to its section, not the file
    doc.WriteString("C", "K", "c");    // a new section at the end
    doc.WriteString("b", "Z", "30");
    // Line ends come out as a plain LF, whatever the file had. New=n follows the blank line
    // because that line is the last one of section A: appending goes to the end of a section, not
    // behind its last key.
    QCOMPARE(doc.Serialize(), QByteArray("; settings\n[A]\nx=10\nY=2\n\nNew=n\n[B]\nZ=30\n[C]\nK=c\n"));
    QCOMPARE(doc.ReadString("A", "X", "-"), QStringLiteral("10"));
    QCOMPARE(doc.ReadString("A", "NEW", "-"), QStringLiteral("n"));
}

void TestIniDocument::keepsLinesItDoesNotUnderstand()
{
    const QByteArray text("garbage before\n[S]\n;comment\nno equals here\n  indented=1\n[]\n=orphan\n");
    IniDocument doc = IniDocument::Parse(text);
    // Unchanged text with LF line ends must come back byte for byte, including the indentation of
    // a key line and the lines before the first section.
    QCOMPARE(doc.Serialize(), text);
    QCOMPARE(doc.ReadString("S", "indented", "-"), QStringLiteral("1"));
    doc.WriteString("S", "K", "v");
    // The empty header [] still ends section S: the new key goes before it, and =orphan stays
    // below it.
    QCOMPARE(doc.Serialize(),
             QByteArray("garbage before\n[S]\n;comment\nno equals here\n  indented=1\nK=v\n[]\n=orphan\n"));
}

void TestIniDocument::lineBreakInValueStaysOneLine()
{
    IniDocument doc;
    // Written unchanged, this value would end its line early and open a section of its own in the
    // file.
    doc.WriteString("S", "K", "one\ntwo\r\n[Evil]\nCount=9");
    doc.WriteString("S", "After", "x");
    const IniDocument reread = IniDocument::Parse(doc.Serialize());
    QCOMPARE(reread.SectionNames(), QStringList{"S"});
    // CR and LF are each replaced by one blank, so the CRLF after "two" leaves two blanks.
    QCOMPARE(reread.ReadString("S", "K", "-"), QStringLiteral("one two  [Evil] Count=9"));
    QCOMPARE(reread.ReadString("S", "After", "-"), QStringLiteral("x"));
}

void TestIniDocument::replacesWholeSections()
{
    IniDocument doc = IniDocument::Parse("[L]\nCount=9\nItem8=old\n[Keep]\nK=1\n[l]\nItem0=older\n");
    // Both [L] and [l] are removed with all their lines, and the new section goes to the end of
    // the document, behind [Keep]. Values passed to the writer are quoted and freed of line breaks
    // just as with WriteString.
    doc.ReplaceSection("L", [](const IniDocument::KeyWriter& write) {
        write(u"Count", u"3");
        write(u"Item0", u"\"q\"");
        write(u"Item1", u"two\nlines");
        // The writer does not look for an earlier key of the same name: this line is added as a
        // second one, and reading still finds the first.
        write(u"item0", u"repeat");
    });
    QCOMPARE(doc.Serialize(),
             QByteArray("[Keep]\nK=1\n[L]\nCount=3\nItem0=\"\"q\"\"\nItem1=two lines\nitem0=repeat\n"));
    QCOMPARE(doc.ReadString("l", "ITEM0", "-"), QStringLiteral("\"q\""));  // the first of equal keys
    QVERIFY(!doc.HasKey("L", "Item8"));
    QVERIFY(doc.HasKey("L", "Count"));

    doc.ReplaceSection("L", [](const IniDocument::KeyWriter&) {});  // an empty list has no section
    QCOMPARE(doc.Serialize(), QByteArray("[Keep]\nK=1\n"));
    doc.WriteString("L", "Count", "1");  // and the document goes on as usual
    QCOMPARE(doc.ReadString("L", "Count", "-"), QStringLiteral("1"));
}

// Keys are looked up in file order most of the time; a repeated name must
// still give its first line, whichever key was read before.
void TestIniDocument::firstOfRepeatedKeysWhateverTheReadingOrder()
{
    // The repeated name stands on both sides of Item0. After reading Item0, a search that merely
    // went on from there would meet ITEM1=second before the right line.
    const QByteArray text("[S]\nItem1=first\nItem0=a\nITEM1=second\nItem2=c\n");
    // The orders cover a repeated key read after its neighbour, the same key read twice with
    // another between, and a step back from the last line to the first.
    const QStringList orders[] = {{"Item0", "Item1", "Item2"}, {"Item1", "Item0", "Item1"}, {"Item2", "Item1"}};
    for (const QStringList& order : orders) {
        // Parsed anew for each order, so that nothing remembered from the previous order's reads
        // can help or disturb this one.
        const IniDocument doc = IniDocument::Parse(text);
        for (const QString& key : order) {
            const QString expected = key == "Item1" ? "first" : key == "Item0" ? "a" : "c";
            QCOMPARE(doc.ReadString("S", key, "-"), expected);
        }
    }
    // Without repeated names, any order finds every key.
    const IniDocument plain = IniDocument::Parse("[S]\nA=1\nB=2\nC=3\n");
    // Steps back, a repeat and a miss are mixed in, and A must still be found after the miss. The
    // expected value follows from the letter: 'C' - 'A' + 1 is 3.
    for (const char* key : {"C", "A", "B", "B", "C", "missing", "A"})
        QCOMPARE(plain.ReadString("S", key, "-"),
                 QString(key == QByteArray("missing") ? "-" : QString::number(key[0] - 'A' + 1)));
}

void TestIniDocument::sectionsFoundAfterOthersGo()
{
    IniDocument doc = IniDocument::Parse("[A]\nK=a\n[B]\nK=b\n[C]\nK=c\n");
    // C is read before anything is erased on purpose: whatever the document remembers about the
    // place of C must still hold, or be dropped, when sections before it go.
    QCOMPARE(doc.ReadString("C", "K", "-"), QStringLiteral("c"));
    doc.EraseSection("A");  // C moves up
    QCOMPARE(doc.ReadString("C", "K", "-"), QStringLiteral("c"));
    QCOMPARE(doc.ReadString("c", "K", "-"), QStringLiteral("c"));
    doc.EraseSection("C");
    // Once erased, C must give the default and not the lines that used to be found under its name.
    QCOMPARE(doc.ReadString("C", "K", "-"), QStringLiteral("-"));
    QCOMPARE(doc.ReadString("B", "K", "-"), QStringLiteral("b"));
    const IniDocument copy = doc;
    // The copy was taken after look-ups had been made, so any remembered positions must also be
    // independent of the original, not just the lines.
    doc.ReplaceSection("B", [](const IniDocument::KeyWriter& write) { write(u"K", u"new"); });
    QCOMPARE(doc.ReadString("B", "K", "-"), QStringLiteral("new"));
    QCOMPARE(copy.ReadString("B", "K", "-"), QStringLiteral("b"));  // a copy is a document of its own
}

void TestIniDocument::writesInPieces()
{
    IniDocument doc;
    // Gives about 299,000 bytes, which cannot fit in one piece of at most 64 KB; the test for more
    // than one piece below relies on this.
    for (int i = 0; i < 5000; ++i)
        doc.WriteString("S", "Item" + QString::number(i), QString(50, 'x'));
    QByteArray joined;
    int pieces = 0;
    qsizetype largest = 0;
    QVERIFY(doc.SerializeTo([&](QByteArrayView piece) {
        // The piece is a view, not a copy, so its bytes are appended here during the call and the
        // view is not kept.
        joined.append(piece);
        largest = std::max(largest, piece.size());
        ++pieces;
        return true;
    }));
    QVERIFY(largest <= 64 * 1024);
    QCOMPARE(joined, doc.Serialize());
    // The size announced in advance must equal the number of bytes really handed out.
    QCOMPARE(joined.size(), doc.SerializedSize());
    QVERIFY(pieces > 1);

    int calls = 0;
    // The callback accepts the first piece and refuses the second. SerializeTo must then report
    // failure and make no third call, which the count of 2 shows.
    QVERIFY(!doc.SerializeTo([&](QByteArrayView) { return ++calls < 2; }));  // stops at the first refusal
    QCOMPARE(calls, 2);
}

void TestIniDocument::erasesEverySectionOfTheName()
{
    IniDocument doc = IniDocument::Parse("[A]\nK=1\n[b]\nK=2\n[C]\nK=3\n[B]\nK=4\n");
    // Removes [b] as well as [B], each with the lines up to the next header. Erasing only the
    // first would bring the second one to light under the same name.
    doc.EraseSection("B");
    QCOMPARE(doc.Serialize(), QByteArray("[A]\nK=1\n[C]\nK=3\n"));
    QVERIFY(!doc.HasSection("b"));
    // Erasing a name that does not exist changes nothing.
    doc.EraseSection("missing");
    QCOMPARE(doc.SectionNames(), (QStringList{"A", "C"}));
    // A section written after its removal is new, at the end.
    doc.WriteString("A", "K", "5");
    doc.EraseSection("A");
    doc.WriteString("a", "Count", "1");
    QCOMPARE(doc.Serialize(), QByteArray("[C]\nK=3\n[a]\nCount=1\n"));
    QCOMPARE(doc.ReadString("C", "K", "-"), QStringLiteral("3"));
}

void TestIniDocument::listsSectionsAndKeysOnce()
{
    const IniDocument doc = IniDocument::Parse("[A]\nK=1\nL=2\nk=3\n;x=4\n[a]\nM=5\n[B]\n");
    // Names that differ only in case are listed once, in the spelling that comes first. A section
    // without keys, like [B], is listed too.
    QCOMPARE(doc.SectionNames(), (QStringList{"A", "B"}));
    // Only the first section of the name counts, as in reading: M from the second [a] is left out,
    // as are the repeated k and the comment line.
    QCOMPARE(doc.KeyNames("a"), (QStringList{"K", "L"}));
    QCOMPARE(doc.KeyNames("missing"), QStringList{});
}

void TestIniDocument::emptyTextIsAnEmptyDocument()
{
    // No text at all, a byte-order mark alone, and line breaks alone: none of them yields a
    // section, and all must still accept a first value.
    for (const QByteArray& text : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\r\n\r\n")}) {
        IniDocument doc = IniDocument::Parse(text);
        QCOMPARE(doc.SectionNames(), QStringList{});
        QCOMPARE(doc.ReadString("S", "K", "d"), QStringLiteral("d"));
        doc.WriteString("S", "K", "v");
        QCOMPARE(doc.ReadString("S", "K", "d"), QStringLiteral("v"));
    }
}

void TestIniDocument::survivesBinaryGarbage()
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 20; ++round) {
        QByteArray garbage(64 * 1024, '\0');
        for (char& c : garbage)
            c = char(random.bounded(256));
        // Some structure the parser has to take apart.
        garbage.insert(1000, "\n[S]\nK=\x80\xFF\"x\n");
        IniDocument doc = IniDocument::Parse(garbage);
        const QString value = doc.ReadString("S", "K", "-");
        QVERIFY(!value.isEmpty());
        doc.WriteString("S", "K", "clean");
        doc.WriteString("Buttons.StrHolder1_Strings", "Count", "1");
        // The garbage is still in the document when it is written out; both keys must be found
        // when that text is parsed a second time.
        const IniDocument reread = IniDocument::Parse(doc.Serialize());
        QCOMPARE(reread.ReadString("S", "K", "-"), QStringLiteral("clean"));
        QCOMPARE(reread.ReadString("Buttons.StrHolder1_Strings", "Count", "-"), QStringLiteral("1"));
    }
}

void TestIniDocument::nulBytesAreOrdinaryText()
{
    // The length is given because the array would otherwise end at the first NUL, after two bytes.
    // It counts 6 + 5 + 4 + 6 bytes for the four lines.
    const QByteArray text("[S\0x]\nK\0=1\n[S]\nK=a\0b\n", 21);
    IniDocument doc = IniDocument::Parse(text);
    // Names are compared at full length: the section S must not be mistaken for the earlier one
    // whose name goes on after a NUL.
    QCOMPARE(doc.ReadString("S", "K", "-"), QString::fromUtf8("a\0b", 3));
    QCOMPARE(doc.ReadString(QString::fromUtf8("S\0x", 3), QString::fromUtf8("K\0", 2), "-"), QStringLiteral("1"));
    QCOMPARE(doc.Serialize(), text);
}

void TestIniDocument::megabyteLine()
{
    const QByteArray longValue(1024 * 1024, 'v');
    const QByteArray text = "[S]\n" + QByteArray(1024 * 1024, 'x') + "\nK=" + longValue + "\nL=after\n";
    IniDocument doc = IniDocument::Parse(text);
    // The limit of 1023 units applies to reading only. The document keeps the full line, as the
    // comparison of the serialized text shows.
    QCOMPARE(doc.ReadString("S", "K", "-"), QString(1023, 'v'));
    QCOMPARE(doc.ReadString("S", "L", "-"), QStringLiteral("after"));
    QCOMPARE(doc.Serialize(), text);
}

// A list of 100,000 items is read key by key: each look-up must not walk the section.
void TestIniDocument::manyKeysAreFoundQuickly()
{
    IniDocument doc;
    for (int i = 0; i < 100000; ++i)
        doc.WriteString("S", "Item" + QString::number(i), QString::number(i));
    const IniDocument reread = IniDocument::Parse(doc.Serialize());
    // The step of 997 reads 101 keys spread from the start of the list to its end, in another case
    // than they were written.
    for (int i = 0; i < 100000; i += 997)
        QCOMPARE(reread.ReadString("s", "ITEM" + QString::number(i), "-"), QString::number(i));
    // Listing has to drop repeated names, so it too must cope with this many keys.
    QCOMPARE(reread.KeyNames("S").size(), 100000);
}

// Runs the tests with a core application only, so no display is needed. The .moc file is included
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_ini_document.moc"

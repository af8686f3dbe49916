// SPDX-License-Identifier: GPL-3.0-or-later
// The form storage: what a window's lists and placement become in the settings
// file, what comes back from it, and what happens when the file cannot be written.

#include "tests/settings/FileSizeLimit.h"
#include "widgets/FormStorage.h"
#include "tests/testkit/Fakes.h"
#include "platform/linux/LinuxProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Runs a TFormStorage the way a window would: Restore first, then changes to the lists, then a
// save through CloseQuery, Destroyed or SaveLists, and compares the settings text with what is
// expected. Two fixtures hold the data, one for the main window and one for the Run dialog. Most
// tests keep the file in the fake profile, whose document, load and store counters and failure
// switch they read or set directly; the two real-file tests use a temporary folder. The order of
// calls matters, because a storage that has not restored does not save.
const QStringList kDesignedBarNames{"Bar 1", "Bar 2", "Bar 3"};
// To the storage this is one opaque string. The '|' and the backslashes reach the file without
// escapes, as Item0 in kWorkedExample shows.
const QString kNotepad = QStringLiteral("Notepad|C:\\WINDOWS\\NOTEPAD.EXE|||C:\\WINDOWS\\NOTEPAD.EXE|0|");

// The main window's data and storage, as the bar sets them up.
struct MainWindowData {
    // The window and the lists are declared before storage, so they exist when its constructor
    // takes the window and are still there when it is destroyed.
    QWidget window;
    // The fourth list starts with the designed names, so a settings file without that list leaves
    // them in place and the next save writes them.
    QStringList StrHolder1, StrHolder2, StrHolder3, StrHolder4 = kDesignedBarNames;
    TFormStorage storage;

    // The name given here is the window's own section and also the prefix of its list sections, as
    // in [Buttons.StrHolder1_Strings].
    explicit MainWindowData(const Services& services) : storage(services, window, QStringLiteral("Buttons"))
    {
        // Saved as left, top, right, bottom, with right = left + width: this geometry becomes
        // NormPos=0,0,1,1.
        window.setGeometry(0, 0, 1, 1);  // folded at the top-left corner
        storage.isMainWindow = true;
        // The storage reads and fills the lists through these pointers, so a test can change a
        // list after Restore and the save sees it. The expected texts have the list sections in
        // this order.
        storage.storedProps = {{"StrHolder1_Strings", &StrHolder1},
                               {"StrHolder2_Strings", &StrHolder2},
                               {"StrHolder3_Strings", &StrHolder3},
                               {"StrHolder4_Strings", &StrHolder4}};
    }
};

// The Run dialog's data and storage.
struct RunDialogData {
    QWidget window;
    QStringList history;
    TFormStorage storage;

    // Unlike the main window, this one asks for its position back, so the position and size tests
    // build on it.
    explicit RunDialogData(const Services& services) : storage(services, window, QStringLiteral("RunList"))
    {
        // These numbers are the fallback in restoresPosition: a position that cannot be read
        // leaves the window at 100,100, and the size stays 300 by 200 whatever the file says.
        window.setGeometry(100, 100, 300, 200);
        storage.restorePosition = true;
        storage.preventResize = true;
        storage.storedProps = {{"comboFileName_Items", &history}};
    }
};

// A window that restores its storage when it is shown, as the program's windows do.
class ShowRestoringWindow : public QWidget {
public:
    // Not owned. It must be set before the first show, since showEvent uses it unchecked.
    TFormStorage* storage = nullptr;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Restore runs in the middle of showing. QWidget::setWindowFlags hides a window, so
        // dropping the maximize button from here is the hard case: the show in progress must still
        // end with a visible window.
        storage->Restore();
        QWidget::showEvent(event);
    }
};

// The whole file after a first start on a 1024x768 screen at 96 dpi with one button added. It is
// compared byte for byte, so the order of keys counts too. The second and third lists are empty
// and therefore have no section.
const QByteArray kWorkedExample = "[Buttons]\n"
                                  "Flags=0\n"
                                  "ShowCmd=1\n"
                                  "PixelsPerInch=96\n"
                                  "MinMaxPos(1024x768)=-1,-1,0,0\n"
                                  "MinMaxPos=-1,-1,0,0\n"
                                  "NormPos(1024x768)=0,0,1,1\n"
                                  "NormPos=0,0,1,1\n"
                                  "Visible=1\n"
                                  "[Buttons.StrHolder1_Strings]\n"
                                  "Count=1\n"
                                  "Item0=Notepad|C:\\WINDOWS\\NOTEPAD.EXE|||C:\\WINDOWS\\NOTEPAD.EXE|0|\n"
                                  "[Buttons.StrHolder4_Strings]\n"
                                  "Count=3\n"
                                  "Item0=Bar 1\n"
                                  "Item1=Bar 2\n"
                                  "Item2=Bar 3\n";

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// cannot mistake it for an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// Each test builds its own FakeServices, so none depends on what another left behind. Qt Test runs
// a function once for each row that the function of the same name ending in _data supplies.
class TestFormStorage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workedExampleByteForByte();
    void restoresLists_data();
    void restoresLists();
    void readsIntegers_data();
    void readsIntegers();
    void savesOverAnExistingFile();
    void savedListsComeBack();
    void twoSavesKeepEachOthersKeys();
    void visibleAtDestructionAndCloseQuery();
    void listsSavedWhileRunningKeepTheEndSaves();
    void showCmdWhenMinimized_data();
    void showCmdWhenMinimized();
    void noSaveWithoutRestore();
    void failedSaveIsShownAndRetried();
    void realFileSurvivesAFailedSave();
    void realFileInAFolderThatIsAFile();
    void restoresPosition_data();
    void restoresPosition();
    void mainWindowPlacementIsNeverApplied();
    void preventResizeHoldsTheSize();
    void preventResizeFromTheShowEvent();
};

void TestFormStorage::workedExampleByteForByte()
{
    FakeServices fakes;
    {
        // The inner block ends the first window's life before the next one is built, so the two
        // share nothing but the profile.
        MainWindowData bar(fakes.services);
        bar.storage.Restore();
        QCOMPARE(bar.StrHolder4, kDesignedBarNames);
        bar.StrHolder1.append(kNotepad);
        // The tests call Destroyed themselves, while the window and the lists still exist, and
        // this call does the save.
        bar.storage.Destroyed();
    }
    QCOMPARE(fakes.profile.Text(), kWorkedExample);
    // The window section and all the lists go out in a single store, not one store for each
    // section.
    QCOMPARE(fakes.profile.stores, 1);
    QCOMPARE(fakes.dialogs.messages.size(), 0);

    // The next start reads back the same lists.
    MainWindowData next(fakes.services);
    next.storage.Restore();
    QCOMPARE(next.StrHolder1, QStringList{kNotepad});
    QCOMPARE(next.StrHolder2, QStringList{});
    QCOMPARE(next.StrHolder4, kDesignedBarNames);
}

void TestFormStorage::restoresLists_data()
{
    QTest::addColumn<QByteArray>("section");  // lines of [Buttons.StrHolder4_Strings]
    QTest::addColumn<QStringList>("expected");

    // Expected wherever the file gives no usable list: the storage then leaves alone what the
    // window already had instead of emptying it.
    const QStringList untouched = kDesignedBarNames;
    // items(2) gives the lines Item0=n0 and Item1=n1, and names(2) below gives the matching list
    // n0, n1.
    const auto items = [](int n) {
        QByteArray lines;
        for (int i = 0; i < n; ++i)
            lines += "Item" + QByteArray::number(i) + "=n" + QByteArray::number(i) + "\n";
        return lines;
    };
    const auto names = [](int n) {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list.append("n" + QString::number(i));
        return list;
    };

    QTest::newRow("no section") << QByteArray() << untouched;
    QTest::newRow("no Count") << items(3) << untouched;
    // Zero counts as no list at all, even with items present, so the designed names stay.
    QTest::newRow("Count 0") << "Count=0\n" + items(3) << untouched;
    QTest::newRow("Count -5") << "Count=-5\n" + items(3) << untouched;
    QTest::newRow("Count abc") << "Count=abc\n" + items(3) << untouched;
    QTest::newRow("Count 0x10 is no number here") << "Count=0x10\n" + items(3) << untouched;
    QTest::newRow("Count $ alone") << "Count=$\n" + items(3) << untouched;
    QTest::newRow("Count 3 items") << "Count=3 items\n" + items(3) << untouched;
    // A leading $ means hexadecimal, so $10 asks for 16 items, Item0 to Item15.
    QTest::newRow("Count $10") << "Count=$10\n" + items(16) << names(16);
    QTest::newRow("Count with blanks") << "Count= 7 \n" + items(7) << names(7);
    QTest::newRow("Count +2") << "Count=+2\n" + items(3) << names(2);
    QTest::newRow("two names") << "Count=2\n" + items(2) << names(2);
    QTest::newRow("five names") << "Count=5\n" + items(5) << names(5);
    QTest::newRow("items beyond Count ignored") << "Count=2\n" + items(4) << names(2);
    QTest::newRow("missing items read empty")
        << QByteArray("Count=4\nItem0=a\nItem2=c\n") << QStringList{"a", "", "c", ""};
    QTest::newRow("names of keys without regard to case")
        << QByteArray("count=2\nITEM0=a\niTeM1=b\n") << QStringList{"a", "b"};
    // One pair of equal quotes is taken off, and only when it encloses the value: ""twice"" keeps
    // its inner pair, "start keeps its single quote, and blanks around an unquoted value are
    // dropped.
    QTest::newRow("quotes at both ends and one end")
        << QByteArray(
               "Count=6\nItem0=\"dq\"\nItem1='sq'\nItem2=\"start\nItem3=end'\nItem4=\"\"twice\"\"\nItem5=  blanks  \n")
        << QStringList{"dq", "sq", "\"start", "end'", "\"twice\"", "blanks"};

    // A damaged Count: only as far as the items present.
    QTest::newRow("Count 2147483647") << "Count=2147483647\n" + items(3) << names(3);
    // This is beyond the range of int, so it fails as a number and the list is left alone. The row
    // before has the largest int, which is a number and is then cut to the three items present.
    QTest::newRow("Count too large to be a number") << "Count=99999999999\n" + items(3) << untouched;
    // With an implausible Count the items present decide the length. There are none here, so
    // nothing replaces the list.
    QTest::newRow("implausible Count, no items") << QByteArray("Count=50000\n") << untouched;
    // Four items count as present: Item0 to Item2 and Item1200. The names ending in x or starting
    // with a zero do not. The list may hold 4 + 1000 = 1004 entries, three names and 1001 empty
    // ones, so Item1200 lies past its end and is lost.
    QStringList gap = names(3);
    for (int i = 3; i < 4 + TFormStorage::kPlausibleCount; ++i)
        gap.append(QString());
    QTest::newRow("implausible Count: items present and 1000 more")
        << "Count=5000\n" + items(3) + "Item1200=far\nItem99999x=no\nItem01300=no\n"
        << gap;
    // The limit would again be 1004, but the last item present is Item20, so the list ends there
    // with 21 entries: three names, 17 empty ones and the last text.
    QStringList inGap = names(3);
    for (int i = 3; i < 20; ++i)
        inGap.append(QString());
    inGap.append("in gap");
    QTest::newRow("implausible Count up to the last item") << "Count=5000\n" + items(3) + "Item20=in gap\n" << inGap;
    // A Count up to kPlausibleCount is taken at its word: 1000 entries, of which the 998 missing
    // ones read empty.
    QStringList plausible = names(2);
    for (int i = 2; i < TFormStorage::kPlausibleCount; ++i)
        plausible.append(QString());
    QTest::newRow("plausible Count with missing items") << "Count=1000\n" + items(2) << plausible;
    // Two items are present, so the list stops at 2 + 1000 = 1002 entries although the last item
    // has an index near the largest int. The length, and with it the memory, follows the items in
    // the file and not Count.
    QStringList farItem = names(1);
    for (int i = 1; i < 2 + TFormStorage::kPlausibleCount; ++i)
        farItem.append(QString());
    QTest::newRow("largest Count with its last item only") << "Count=2147483647\n" + items(1) + "Item2147483646=far\n"
                                                           << farItem;
    // Above the plausible size a list still comes back whole when its items are all there. In the
    // next row the 500 missing ones at the end are dropped rather than filled with empty entries.
    QTest::newRow("whole large list") << "Count=2500\n" + items(2500) << names(2500);
    QTest::newRow("large Count, missing items at the end") << "Count=3000\n" + items(2500) << names(2500);
}

void TestFormStorage::restoresLists()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    FakeServices fakes;
    // An empty row leaves out the header as well, so the "no section" case really has no such
    // section.
    const QByteArray text = section.isEmpty() ? QByteArray() : "[Buttons.StrHolder4_Strings]\n" + section;
    fakes.profile.document = IniDocument::Parse(text + "[Buttons.StrHolder1_Strings]\nCount=1\nItem0=x\n");
    MainWindowData bar(fakes.services);
    bar.storage.Restore();
    QCOMPARE(bar.StrHolder4, expected);
    QCOMPARE(bar.StrHolder1, QStringList{"x"});  // the lists after it are restored too
}

void TestFormStorage::readsIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hexAfter0x");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << "42" << false << true << 42;
    QTest::newRow("negative") << "-5" << false << true << -5;
    QTest::newRow("plus") << "+5" << false << true << 5;
    QTest::newRow("blanks") << " 7 " << false << true << 7;
    QTest::newRow("largest") << "2147483647" << false << true << 2147483647;
    // The literal is a long long because 2147483648 does not fit an int before the minus is
    // applied. The cast makes it the int that the column was declared with.
    QTest::newRow("smallest") << "-2147483648" << false << true << int(-2147483648LL);
    QTest::newRow("too large") << "2147483648" << false << false << 0;
    QTest::newRow("dollar hex") << "$10" << false << true << 16;
    QTest::newRow("dollar hex letters") << "$fF" << false << true << 255;
    // Eight hex digits are read as a 32-bit pattern, so all ones give -1, while the decimal
    // 2147483648 above is refused.
    QTest::newRow("dollar hex, 32 bits") << "$FFFFFFFF" << false << true << -1;
    QTest::newRow("dollar hex too long") << "$100000000" << false << false << 0;
    // The 0x prefix is accepted only when the caller asks for it: Count does not, the numbers of
    // the window section do. The $ prefix needs no such permission.
    QTest::newRow("0x not for Count") << "0x10" << false << false << 0;
    QTest::newRow("0x for Flags") << "0x10" << true << true << 16;
    QTest::newRow("0X for Flags") << "0X1a" << true << true << 26;
    QTest::newRow("0x alone") << "0x" << true << false << 0;
    QTest::newRow("empty") << "" << false << false << 0;
    QTest::newRow("sign alone") << "-" << false << false << 0;
    QTest::newRow("words") << "abc" << false << false << 0;
    QTest::newRow("trailing text") << "12px" << false << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << false << 0;
    // These are digits to Unicode but not to the file format, so a check with QChar::isDigit alone
    // would let them through.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("١٢") << false << false << 0;
}

void TestFormStorage::readsIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, hexAfter0x);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> read = TFormStorage::ParseInteger(text, hexAfter0x);
    // QCOMPARE leaves the function on a mismatch, so past this line a valid row is known to hold a
    // value and may be dereferenced. For invalid rows the value column means nothing.
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

// The window section is overwritten key by key, suffixed keys of other screen
// sizes stay; list sections are removed and written anew at the end.
void TestFormStorage::savesOverAnExistingFile()
{
    FakeServices fakes;
    // A screen unlike the one in the stored keys, so the save has to add keys for 1920x1080 beside
    // those for 1024x768.
    fakes.screen.size = QSize(1920, 1080);
    fakes.screen.dpi = 120;
    fakes.profile.document = IniDocument::Parse("; kept\n"
                                                "[Buttons]\n"
                                                "Visible=0\n"
                                                "NormPos(1024x768)=5,5,6,6\n"
                                                "Flags=7\n"
                                                "[Buttons.StrHolder2_Strings]\n"
                                                "Count=3\nItem0=a\nItem1=b\nItem2=c\nItem7=stale\n"
                                                "[RunList.comboFileName_Items]\n"
                                                "Count=1\nItem0=xterm\n"
                                                "[Buttons.StrHolder1_Strings]\n"
                                                "Count=1\nItem0=gone\n");
    MainWindowData bar(fakes.services);
    // Left 10 plus width 300 and top 20 plus height 38 give the saved NormPos=10,20,310,58.
    bar.window.setGeometry(10, 20, 300, 38);
    bar.storage.Restore();
    QCOMPARE(bar.StrHolder2, (QStringList{"a", "b", "c"}));
    bar.StrHolder1.clear();  // the last definition of bar 1 deleted
    // Reading takes off one pair of enclosing quotes, so a value that has its own is written
    // inside another pair: "quoted" becomes ""quoted"" and 'single' becomes "'single'".
    bar.StrHolder2 = QStringList{"\"quoted\"", "'single'"};
    bar.storage.Destroyed();

    // Visible and Flags keep their old places and the new keys follow them. Item7, which Count=3
    // never reached, disappears with its section, and the emptied first list gets no section at
    // all.
    QCOMPARE(fakes.profile.Text(), QByteArray("; kept\n"
                                              "[Buttons]\n"
                                              "Visible=1\n"
                                              "NormPos(1024x768)=5,5,6,6\n"
                                              "Flags=0\n"
                                              "ShowCmd=1\n"
                                              "PixelsPerInch=120\n"
                                              "MinMaxPos(1920x1080)=-1,-1,0,0\n"
                                              "MinMaxPos=-1,-1,0,0\n"
                                              "NormPos(1920x1080)=10,20,310,58\n"
                                              "NormPos=10,20,310,58\n"
                                              "[RunList.comboFileName_Items]\n"
                                              "Count=1\nItem0=xterm\n"
                                              "[Buttons.StrHolder2_Strings]\n"
                                              "Count=2\nItem0=\"\"quoted\"\"\nItem1=\"'single'\"\n"
                                              "[Buttons.StrHolder4_Strings]\n"
                                              "Count=3\nItem0=Bar 1\nItem1=Bar 2\nItem2=Bar 3\n"));
}

void TestFormStorage::savedListsComeBack()
{
    FakeServices fakes;
    // Entries that a reader of the file could take for something else: enclosing quotes, a
    // separator, an empty text, a section header, a comment sign, letters outside ASCII and a very
    // long line.
    const QStringList tricky{
        "\"both\"",        "'single'", "\"start", "end\"", "a=b|c", "", "[Section]", ";x", QString::fromUtf8("Grüße 😀"),
        QString(1023, 'L')};
    {
        RunDialogData run(fakes.services);
        run.storage.Restore();
        run.history = tricky;
        run.storage.CloseQuery();
    }
    RunDialogData again(fakes.services);
    again.storage.Restore();
    QCOMPARE(again.history, tricky);
}

void TestFormStorage::twoSavesKeepEachOthersKeys()
{
    FakeServices fakes;
    // The bar restores before the Run dialog saves. Its own save at the end must therefore start
    // from the file as it is then, or it would wipe out the dialog's sections.
    MainWindowData bar(fakes.services);
    bar.storage.Restore();
    bar.StrHolder3 = QStringList{"third"};
    {
        RunDialogData run(fakes.services);
        run.storage.Restore();
        run.history = QStringList{"xterm", "gimp"};
        run.storage.CloseQuery();
        run.storage.Destroyed();  // nothing more after the close query's save
    }
    QCOMPARE(fakes.profile.stores, 1);
    bar.storage.Destroyed();
    QCOMPARE(fakes.profile.stores, 2);

    const IniDocument& doc = fakes.profile.document;
    // The sections stand in the order of the saves, the dialog's first. The bar's first two lists
    // are empty and do not appear.
    QCOMPARE(doc.SectionNames(), (QStringList{"RunList", "RunList.comboFileName_Items", "Buttons",
                                              "Buttons.StrHolder3_Strings", "Buttons.StrHolder4_Strings"}));
    QCOMPARE(doc.ReadString("RunList.comboFileName_Items", "Item1", "-"), QStringLiteral("gimp"));
    // The dialog was saved by its close query, which writes Visible=0, and the bar by its
    // destruction, which writes 1.
    QCOMPARE(doc.ReadString("RunList", "Visible", "-"), QStringLiteral("0"));
    QCOMPARE(doc.ReadString("Buttons", "Visible", "-"), QStringLiteral("1"));
    QCOMPARE(doc.ReadString("Buttons.StrHolder3_Strings", "Item0", "-"), QStringLiteral("third"));

    // And the other way round: the Run dialog's save keeps the bar's lists.
    RunDialogData run(fakes.services);
    run.storage.Restore();
    QCOMPARE(run.history, (QStringList{"xterm", "gimp"}));
    run.history.prepend("top");
    // This dialog had no close query, so its destruction does the save and Visible turns from 0 to
    // 1. The list now has three entries.
    run.storage.Destroyed();
    QCOMPARE(fakes.profile.document.ReadString("Buttons.StrHolder3_Strings", "Item0", "-"), QStringLiteral("third"));
    QCOMPARE(fakes.profile.document.ReadString("RunList", "Visible", "-"), QStringLiteral("1"));
    QCOMPARE(fakes.profile.document.ReadString("RunList.comboFileName_Items", "Count", "-"), QStringLiteral("3"));
}

void TestFormStorage::visibleAtDestructionAndCloseQuery()
{
    FakeServices fakes;
    {
        MainWindowData bar(fakes.services);
        bar.storage.Restore();
        bar.storage.CloseQuery();  // the session ends or a signal arrives
        QCOMPARE(fakes.profile.document.ReadString("Buttons", "Visible", "-"), QStringLiteral("0"));
        // This change is lost on purpose: a successful close query has done the final save, and
        // the destruction after it writes nothing.
        bar.StrHolder1 = QStringList{"changed after the close query"};
        bar.storage.Destroyed();
    }
    QCOMPARE(fakes.profile.stores, 1);
    QCOMPARE(fakes.profile.document.ReadString("Buttons", "Visible", "-"), QStringLiteral("0"));
    QVERIFY(!fakes.profile.document.HasSection("Buttons.StrHolder1_Strings"));

    // A new restore starts over: the destruction after it saves again.
    MainWindowData bar(fakes.services);
    bar.storage.Restore();
    bar.storage.Destroyed();
    QCOMPARE(fakes.profile.stores, 2);
    QCOMPARE(fakes.profile.document.ReadString("Buttons", "Visible", "-"), QStringLiteral("1"));
}

void TestFormStorage::listsSavedWhileRunningKeepTheEndSaves()
{
    FakeServices fakes;
    MainWindowData bar(fakes.services);
    // Saving now would write the designed lists over lists that have not been read, so the call
    // does nothing at all.
    bar.storage.SaveLists();  // nothing read yet: the file's lists must not be replaced
    QCOMPARE(fakes.profile.stores, 0);

    fakes.profile.document = IniDocument::Parse("[RunList.comboFileName_Items]\nCount=1\nItem0=xterm\n");
    bar.storage.Restore();
    bar.StrHolder2 = QStringList{kNotepad};
    bar.storage.SaveLists();
    QCOMPARE(fakes.profile.stores, 1);
    QCOMPARE(fakes.profile.document.ReadString("Buttons.StrHolder2_Strings", "Item0", "-"), kNotepad);
    QCOMPARE(fakes.profile.document.ReadString("Buttons.StrHolder4_Strings", "Item2", "-"), QStringLiteral("Bar 3"));
    QCOMPARE(fakes.profile.document.ReadString("RunList.comboFileName_Items", "Item0", "-"), QStringLiteral("xterm"));
    QVERIFY(!fakes.profile.document.HasSection("Buttons"));  // the placement waits for the end

    // A list emptied since is removed by the next save; the end still saves.
    bar.StrHolder2.clear();
    // Saving the lists does not count as the end save. This is the second store, and Destroyed
    // below still makes the third, which adds the placement.
    bar.storage.SaveLists();
    QVERIFY(!fakes.profile.document.HasSection("Buttons.StrHolder2_Strings"));
    bar.storage.Destroyed();
    QCOMPARE(fakes.profile.stores, 3);
    QCOMPARE(fakes.profile.document.ReadString("Buttons", "Visible", "-"), QStringLiteral("1"));

    // Lists can still be saved after Destroyed, and a failure here is reported with the same
    // message as at the end.
    fakes.profile.failStores = true;
    bar.storage.SaveLists();
    QCOMPARE(fakes.dialogs.MessageTexts(), QStringList{"Unable to write to Dovrane.ini."});
}

void TestFormStorage::showCmdWhenMinimized_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QString>("showCmd");
    QTest::newRow("main, shown") << true << false << "1";
    QTest::newRow("main, minimized") << true << true << "2";
    // A minimized state is recorded only for the main window; a dialog saves 1 even then.
    QTest::newRow("dialog, application minimized") << false << true << "1";
}

void TestFormStorage::showCmdWhenMinimized()
{
    QFETCH(bool, mainWindow);
    QFETCH(bool, minimized);
    QFETCH(QString, showCmd);
    FakeServices fakes;
    fakes.screen.minimized = minimized;
    MainWindowData bar(fakes.services);
    // Overrides what the constructor set, so one fixture serves both kinds of window. The section
    // is still called Buttons.
    bar.storage.isMainWindow = mainWindow;
    bar.storage.Restore();
    bar.storage.Destroyed();
    QCOMPARE(fakes.profile.document.ReadString("Buttons", "ShowCmd", "-"), showCmd);
}

void TestFormStorage::noSaveWithoutRestore()
{
    FakeServices fakes;
    MainWindowData bar(fakes.services);
    bar.storage.CloseQuery();
    bar.storage.Destroyed();
    // A window that never restored does not even read the file, so closing it cannot replace
    // stored settings with designed ones.
    QCOMPARE(fakes.profile.loads, 0);
    QCOMPARE(fakes.profile.stores, 0);
    QCOMPARE(fakes.dialogs.messages.size(), 0);
}

void TestFormStorage::failedSaveIsShownAndRetried()
{
    FakeServices fakes;
    fakes.profile.document = IniDocument::Parse("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=kept\n");
    const QByteArray before = fakes.profile.Text();
    fakes.profile.failStores = true;
    {
        RunDialogData run(fakes.services);
        run.storage.Restore();
        run.history = QStringList{"xterm"};
        run.storage.CloseQuery();
        QCOMPARE(fakes.dialogs.messages.size(), 1);
        run.storage.Destroyed();  // the failed save did not count: it tries again
    }
    // The fake counts failed attempts as well: one from the close query and one from the
    // destruction, each with its own message.
    QCOMPARE(fakes.profile.stores, 2);
    QCOMPARE(fakes.dialogs.messages.size(), 2);
    for (const FakeDialogs::Asked& asked : fakes.dialogs.messages) {
        QCOMPARE(asked.request.caption, QStringLiteral("Dovrane"));
        QCOMPARE(asked.request.text, QStringLiteral("Unable to write to Dovrane.ini."));
        QCOMPARE(asked.request.icon, MessageIcon::Error);
        QCOMPARE(asked.request.buttons, MessageButtons::Ok);
    }
    QCOMPARE(fakes.profile.Text(), before);
}

// A full disk at save time, with the real file: the error box, and the file
// holds what it held.
void TestFormStorage::realFileSurvivesAFailedSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeServices fakes;
    LinuxProfileFile profile(dir.path());
    // Only the profile is real. The dialogs stay fake so that the test can read the error message
    // instead of having a box wait for an answer.
    const Services services{profile, fakes.shell, fakes.icons, fakes.dialogs, fakes.screen};
    {
        MainWindowData bar(services);
        bar.storage.Restore();
        bar.StrHolder1 = QStringList{kNotepad};
        bar.storage.Destroyed();
    }
    const QByteArray saved = FileBytes(profile.FilePath());
    QCOMPARE(saved, kWorkedExample);

    {
        MainWindowData bar(services);
        bar.storage.Restore();
        QCOMPARE(bar.StrHolder1, QStringList{kNotepad});
        // 200 entries of 100 letters make at least 20000 bytes, far over the limit of 4096 set
        // below, so the write must fail.
        for (int i = 0; i < 200; ++i)
            bar.StrHolder2.append(QString(100, 'x'));
        // The limit holds for the whole process, so it is set only after Restore and ends with
        // this block, before the file is read again.
        const FileSizeLimit limit(4096);
        bar.storage.Destroyed();
    }
    QCOMPARE(fakes.dialogs.MessageTexts(), QStringList{"Unable to write to Dovrane.ini."});
    QCOMPARE(FileBytes(profile.FilePath()), saved);
}

void TestFormStorage::realFileInAFolderThatIsAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file stands where the profile expects its folder, so no settings file can be made
    // below it, whatever rights the user running the test has.
    const QString notAFolder = dir.filePath("config");
    {
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FakeServices fakes;
    LinuxProfileFile profile(notAFolder);
    const Services services{profile, fakes.shell, fakes.icons, fakes.dialogs, fakes.screen};
    MainWindowData bar(services);
    // Reading from the impossible folder raises no message. The only one expected at the end comes
    // from the save.
    bar.storage.Restore();
    QCOMPARE(bar.StrHolder4, kDesignedBarNames);
    bar.storage.Destroyed();
    QCOMPARE(fakes.dialogs.MessageTexts(), QStringList{"Unable to write to Dovrane.ini."});
}

void TestFormStorage::restoresPosition_data()
{
    QTest::addColumn<QByteArray>("runList");  // lines of [RunList]
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QPoint>("position");

    const QSize small(1024, 768);
    const QSize large(1920, 1080);
    const QPoint designed(100, 100);
    // Right and bottom are absurd here to show that only the first two numbers place the dialog;
    // its size does not come from the file.
    QTest::newRow("same dpi and size")
        << QByteArray("PixelsPerInch=96\nNormPos(1024x768)=40,50,999,999\nNormPos=40,50,999,999\n") << small << 96
        << true << QPoint(40, 50);
    // The numbers were saved at 120 dpi and the screen has 96, so the position is dropped, not
    // scaled.
    QTest::newRow("another dpi") << QByteArray("PixelsPerInch=120\nNormPos(1024x768)=40,50,340,250\n") << small << 96
                                 << false << designed;
    QTest::newRow("suffixed key preferred")
        << QByteArray("PixelsPerInch=96\nNormPos=70,80,370,280\nNormPos(1024x768)=10,20,310,220\n") << small << 96
        << true << QPoint(10, 20);
    // The file has no key for 1920x1080, so the plain one, which a save writes for any screen, is
    // used.
    QTest::newRow("plain key for another size")
        << QByteArray("PixelsPerInch=96\nNormPos(1024x768)=10,20,310,220\nNormPos=70,80,370,280\n") << large << 96
        << true << QPoint(70, 80);
    QTest::newRow("key of the new size")
        << QByteArray("NormPos(1024x768)=10,20,1,1\nNormPos(1920x1080)=900,600,1,1\nNormPos=70,80,1,1\n") << large << 96
        << true << QPoint(900, 600);
    QTest::newRow("empty suffixed key") << QByteArray("NormPos(1024x768)=\nNormPos=70,80\n") << small << 96 << true
                                        << QPoint(70, 80);
    QTest::newRow("no position keys") << QByteArray("PixelsPerInch=96\nFlags=0\n") << small << 96 << false << designed;
    QTest::newRow("no section") << QByteArray() << small << 96 << false << designed;
    QTest::newRow("dpi missing: the current one")
        << QByteArray("NormPos=30,40\n") << small << 144 << true << QPoint(30, 40);
    // Hexadecimal 60 is 96, the same as the screen, so the position is applied. Here 0x is
    // accepted, unlike in Count.
    QTest::newRow("dpi in 0x hex") << QByteArray("PixelsPerInch=0x60\nNormPos=30,40\n") << small << 96 << true
                                   << QPoint(30, 40);
    QTest::newRow("dpi in $ hex") << QByteArray("PixelsPerInch=$60\nNormPos=30,40\n") << small << 96 << true
                                  << QPoint(30, 40);
    QTest::newRow("dpi no number: the current one")
        << QByteArray("PixelsPerInch=high\nNormPos=30,40\n") << small << 96 << true << QPoint(30, 40);
    // Runs of blanks, tabs and commas separate the numbers as one, so the doubled comma makes no
    // empty second number: the result is 30 and 40.
    QTest::newRow("blanks and commas") << QByteArray("NormPos= 30 ,, 40\t,1,1\n") << small << 96 << true
                                       << QPoint(30, 40);
    // Each number falls back by itself: the left one cannot be read and stays at the window's 100,
    // while the top one still becomes 40.
    QTest::newRow("word no number: current left")
        << QByteArray("NormPos=left,40\n") << small << 96 << true << QPoint(100, 40);
    QTest::newRow("one word: current top") << QByteArray("NormPos=30\n") << small << 96 << true << QPoint(30, 100);
    QTest::newRow("negative") << QByteArray("NormPos=-5,-6,0,0\n") << small << 96 << true << QPoint(-5, -6);
    // The section counts as having a placement, so one is applied, but without NormPos it is
    // filled from the window's present position and nothing moves.
    QTest::newRow("only MinMaxPos: stays") << QByteArray("MinMaxPos=1,2,3,4\n") << small << 96 << true << designed;
}

void TestFormStorage::restoresPosition()
{
    QFETCH(QByteArray, runList);
    QFETCH(QSize, screen);
    QFETCH(int, dpi);
    QFETCH(bool, applied);
    QFETCH(QPoint, position);

    FakeServices fakes;
    fakes.screen.size = screen;
    fakes.screen.dpi = dpi;
    fakes.profile.document = IniDocument::Parse(runList.isEmpty() ? QByteArray() : "[RunList]\n" + runList);
    RunDialogData run(fakes.services);
    run.storage.Restore();

    // Counts the calls to the screen, which tells a placement that changed nothing from one that
    // was never applied. The position alone could not show that.
    QCOMPARE(fakes.screen.applied.size(), applied ? 1 : 0);
    QCOMPARE(run.window.pos(), position);
    QCOMPARE(run.window.size(), QSize(300, 200));  // the dialog keeps its own size
    QVERIFY(!run.window.isVisible());
    if (applied)
        QCOMPARE(fakes.screen.applied.first().showCmd, 0);  // applied hidden, shown later by the dialog
}

void TestFormStorage::mainWindowPlacementIsNeverApplied()
{
    FakeServices fakes;
    // The dpi matches and the position is well formed, so nothing in the file itself would stop it
    // from being applied.
    fakes.profile.document = IniDocument::Parse("[Buttons]\nPixelsPerInch=96\nNormPos=300,400,500,600\n");
    MainWindowData bar(fakes.services);
    bar.storage.Restore();
    QCOMPARE(fakes.screen.applied.size(), 0);
    QCOMPARE(bar.window.geometry(), QRect(0, 0, 1, 1));
}

void TestFormStorage::preventResizeHoldsTheSize()
{
    FakeServices fakes;
    RunDialogData run(fakes.services);
    // The type is set before Restore, so the checks below can tell that taking away the maximize
    // button keeps both the dialog type and the close button.
    run.window.setWindowFlags(Qt::Dialog);
    run.storage.Restore();
    QCOMPARE(run.window.minimumSize(), QSize(300, 200));
    QCOMPARE(run.window.maximumSize(), QSize(300, 200));
    QVERIFY(!(run.window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(run.window.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(run.window.windowType(), Qt::Dialog);
    QVERIFY(!run.window.isVisible());
    // With equal minimum and maximum sizes Qt clamps any request, so even a resize from code has
    // no effect.
    run.window.resize(600, 400);
    QCOMPARE(run.window.size(), QSize(300, 200));
    QVERIFY(fakes.profile.document.SectionNames().isEmpty());  // nothing of it in the file
}

void TestFormStorage::preventResizeFromTheShowEvent()
{
    FakeServices fakes;
    ShowRestoringWindow window;
    window.setWindowFlags(Qt::Dialog);
    window.setGeometry(100, 100, 300, 200);
    // Only left and top are given; the missing right and bottom do not keep the position from
    // being used.
    fakes.profile.document = IniDocument::Parse("[RunList]\nPixelsPerInch=96\nNormPos=40,50\n");
    TFormStorage storage(fakes.services, window, QStringLiteral("RunList"));
    storage.restorePosition = true;
    storage.preventResize = true;
    // Must come before show, whose event calls Restore through this pointer.
    window.storage = &storage;

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry().topLeft(), QPoint(40, 50));
    QCOMPARE(window.maximumSize(), QSize(300, 200));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The native window already exists when the show event arrives, so the changed flags have to
    // reach it as well as the widget.
    QVERIFY(!(window.windowHandle()->flags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(fakes.screen.applied.first().showCmd, 1);  // already being shown
}

// Creates the QApplication that must exist before any QWidget, then runs the slots in the order
// they are declared.
QTEST_MAIN(TestFormStorage)
#include "tst_form_storage.moc"

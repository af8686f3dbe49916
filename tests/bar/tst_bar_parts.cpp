// SPDX-License-Identifier: GPL-3.0-or-later
// The bar's parts on their own: the fold timing's ticks, the meaning of each
// key, the keyboard's mark, the bars' lists, the data of a button drag and the
// start-up work that waits until the bar is on the screen.

#include "bar/BarDrops.h"
#include "bar/BarKeys.h"
#include "bar/Bars.h"
#include "bar/FoldState.h"
#include "widgets/FirstExposure.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <memory>

// Checks the small pieces the bar is built from, each without a bar. Fold timing, key meanings,
// the keyboard's mark, the lists and the drag data are plain calls whose answers are compared at
// once. The last three tests need real windows and a running event loop, because
// RunWhenFirstExposed waits for a window to be exposed or for a time limit, whichever comes first.
class TestBarParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldTicks_data();
    void foldTicks();
    void keys_data();
    void keys();
    void markStaysOnAButton();
    void currentListFollowsTheBarShown();
    void buttonDragDataNamesProcessBarAndIndex();
    void workWaitsUntilTheWindowIsShown();
    void workRunsAtTheLatestWhenTheWindowStaysUnseen();
    void workOfAWindowGoneNeverRuns();
};

// Events as letters: m = movement, h = a drag comes over the bar, e = the
// drag ends; t = a tick, with the answer expected: F folds, - does not.
void TestBarParts::foldTicks_data()
{
    QTest::addColumn<QString>("events");
    QTest::newRow("one movement: the second tick folds") << "mt-tF";
    // The second movement starts the count again: the tick after it does not fold, the one after
    // that does.
    QTest::newRow("a movement between ticks: two more") << "mt-mt-tF";
    QTest::newRow("no movement: the first tick folds") << "tF";
    // While the drag holds the bar, no number of ticks folds it. The end of the drag counts as a
    // movement, so one more tick passes before the fold.
    QTest::newRow("a drag holds the bar open") << "mht-t-t-t-et-tF";
    QTest::newRow("a drag that ends counts as a movement") << "het-tF";
}

void TestBarParts::foldTicks()
{
    QFETCH(QString, events);
    FoldState fold;
    for (qsizetype i = 0; i < events.size(); ++i) {
        switch (events.at(i).toLatin1()) {
        case 'm': fold.Moved(); break;
        case 'h': fold.HoldOpen(); break;
        case 'e': fold.EndHold(); break;
        case 't': {
            const bool folds = fold.Tick();
            // The ++i steps over the answer behind the t, so the loop goes on with the next event
            // and never meets F or - in the switch.
            QCOMPARE(folds, events.at(++i) == u'F');
            break;
        }
        }
    }
}

void TestBarParts::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("keepsOpen");
    // Enums are stored as int, so the table needs no metatype for them; keys() converts them back
    // or compares them as numbers.
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers modifiers, BarKey action, bool keepsOpen) {
        QTest::newRow(name) << key << int(modifiers) << int(action) << keepsOpen;
    };
    row("Esc", Qt::Key_Escape, Qt::NoModifier, BarKey::Fold, false);
    // The keypad modifier alone must not change a key's meaning, whereas Shift+2 and Ctrl+Right
    // below mean nothing to the bar.
    row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, BarKey::StartMarked, false);
    row("Space", Qt::Key_Space, Qt::NoModifier, BarKey::StartMarked, false);
    row("keypad 2", Qt::Key_2, Qt::KeypadModifier, BarKey::ShowBar2, true);
    row("Shift+2", Qt::Key_2, Qt::ShiftModifier, BarKey::None, false);
    row("Alt+Down", Qt::Key_Down, Qt::AltModifier, BarKey::OpenMenu, false);
    row("Down", Qt::Key_Down, Qt::NoModifier, BarKey::None, false);
    row("Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, BarKey::None, false);
    row("End", Qt::Key_End, Qt::NoModifier, BarKey::MarkLast, true);
    row("a letter", Qt::Key_A, Qt::NoModifier, BarKey::None, false);
}

void TestBarParts::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    QFETCH(bool, keepsOpen);
    const BarKey found = BarKeyFor(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(found), action);
    QCOMPARE(KeepsBarOpen(found), keepsOpen);
}

void TestBarParts::markStaysOnAButton()
{
    KeyboardMark mark;
    QCOMPARE(mark.Index(), -1);
    // The arguments are the wanted index and the number of buttons. The index is brought into
    // range: 5 of 3 becomes 2, the last, and -1 becomes 0.
    mark.MoveTo(5, 3);
    QCOMPARE(mark.Index(), 2);
    mark.MoveTo(-1, 3);
    QCOMPARE(mark.Index(), 0);
    mark.MoveTo(0, 0);  // an empty bar has nothing to mark
    QCOMPARE(mark.Index(), -1);
    mark.MoveTo(2, 3);
    mark.KeepWithin(2);  // the bar lost its last button
    QCOMPARE(mark.Index(), 1);
    // The marked button itself moves from 1 to 0 and the mark goes with it. In the next call the
    // button at 1 moves while the mark is at 0, so it stays.
    mark.FollowMove(1, 0);
    QCOMPARE(mark.Index(), 0);
    mark.FollowMove(1, 2);  // another button moved
    QCOMPARE(mark.Index(), 0);
}

void TestBarParts::currentListFollowsTheBarShown()
{
    Bars bars;
    bars.StrHolder1 = {QStringLiteral("one")};
    bars.StrHolder2 = {QStringLiteral("two")};
    bars.StrHolder3 = {QStringLiteral("three")};
    // CurrentBar counts from 1 and this array from 0, hence bar - 1.
    const QStringList expected[] = {{"one"}, {"two"}, {"three"}};
    for (int bar = 1; bar <= 3; ++bar) {
        bars.CurrentBar = bar;
        QCOMPARE(bars.CurrentList(), expected[bar - 1]);
    }
    bars.StrHolder4 = {QStringLiteral("Work")};
    // Fills in only the names that are missing, each with the number of its place: "Work" stays,
    // and the second and third are added.
    bars.CompleteNames();
    QCOMPARE(bars.StrHolder4, (QStringList{"Work", "Bar 2", "Bar 3"}));
}

void TestBarParts::buttonDragDataNamesProcessBarAndIndex()
{
    // The caller owns the data returned, so the unique_ptr deletes it.
    const std::unique_ptr<QMimeData> data(BarDrops::ButtonDragData(2, 4));
    QCOMPARE(data->data(QStringLiteral("application/x-dovrane-button")),
             QByteArray::number(QCoreApplication::applicationPid()) + " 2 4");
    // The last two arguments are the bar shown and the length of its list. Index 4 fits a list of
    // 5 but not one of 4, and it belongs to bar 2 only.
    QCOMPARE(BarDrops::ButtonDragIndex(*data, 2, 5).value_or(-1), 4);
    QVERIFY(!BarDrops::ButtonDragIndex(*data, 2, 4));  // the list is shorter now
    QVERIFY(!BarDrops::ButtonDragIndex(*data, 1, 5));  // another bar is shown
}

void TestBarParts::workWaitsUntilTheWindowIsShown()
{
    QWindow window;
    window.resize(20, 20);
    int runs = 0;
    // The limit of a minute is far beyond the length of this test, so only the window's exposure
    // can start the work.
    RunWhenFirstExposed(
        window, [&runs] { ++runs; }, 60000);
    QTest::qWait(50);
    QCOMPARE(runs, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The work may run a little after the exposure, so the check is repeated while events are
    // handled.
    QTRY_COMPARE(runs, 1);
    // Once only, however often the window shows again.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TestBarParts::workRunsAtTheLatestWhenTheWindowStaysUnseen()
{
    QWindow window;
    int runs = 0;
    // The window is never shown, so only the limit of 100 ms can start the work. The later wait of
    // 150 ms would reveal a second run.
    RunWhenFirstExposed(
        window, [&runs] { ++runs; }, 100);
    QTRY_COMPARE(runs, 1);
    QTest::qWait(150);
    QCOMPARE(runs, 1);
}

void TestBarParts::workOfAWindowGoneNeverRuns()
{
    int runs = 0;
    {
        QWindow window;
        window.resize(20, 20);
        RunWhenFirstExposed(
            window, [&runs] { ++runs; }, 50);
        // The window is destroyed at the end of this block, before events are handled again and
        // probably before the 50 ms are over. The wait of 200 ms then gives a leftover timer the
        // time to fire.
        window.show();
    }
    QTest::qWait(200);
    QCOMPARE(runs, 0);
}

// Windows need a GUI application object, which this macro creates.
QTEST_MAIN(TestBarParts)
#include "tst_bar_parts.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Direct use of the bar: dropping items onto it, dragging its buttons into a
// new order, and the keyboard, with synthesized drag-and-drop events and keys.

#include "bar/BarCommands.h"
#include "bar/Main.h"
#include "widgets/SpeedButton.h"
#include "tests/testkit/BarFixture.h"
#include "tests/testkit/Definitions.h"
#include "tests/testkit/TestFiles.h"
#include "core/DroppedItems.h"
#include "bar/Clock.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace {

// SplitDefinition cuts a stored line into its fields and the entry at Title is kept, so the result
// has one title for each line, in the same order. Tests compare these short lists instead of whole
// definition lines.
QStringList Titles(const QStringList& list)
{
    QStringList titles;
    for (const QString& line : list)
        titles.append(SplitDefinition(line)[Title]);
    return titles;
}

// A point at the left edge of program button `index`, where a drop adds
// items beside it.
int ButtonX(int index)
{
    // Program buttons start at x 45 and repeat every 36 pixels; the extra 3 keeps the point in the
    // left quarter, where a drop inserts and does not open. For index 1 this is 45 + 36 + 3 = 84,
    // three pixels into the button that starts at 81. An index equal to the number of buttons
    // gives a point past the last one.
    return 45 + 36 * index + 3;
}

// A point in the middle of program button `index`, where a drop opens items
// with its program.
int ButtonMiddle(int index)
{
    // The offset 17 is half of a button's 34 pixels and lies inside the opening zone, which
    // dropZonesOfAButton pins to offsets 8 to 25. For index 1 the point is 45 + 36 + 17 = 98.
    return 45 + 36 * index + 17;
}

// The caller owns the data and must keep it alive while events built on it are in use, because a
// drag event holds only a pointer to it. The same data may serve several drags.
std::unique_ptr<QMimeData> UriList(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Sends the events of a drag that enters the bar at `x`, moves there and
// drops; answers whether the bar accepted the drop.
bool DragAndDrop(QWidget& bar, const QMimeData& data, int x)
{
    // The height 12 falls within the row of buttons, so x alone decides the zone. Copy and move
    // are both offered, which lets the bar choose.
    const QPoint at(x, 12);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter must come first: Qt passes the later move and drop on to the widget that accepted
    // the enter. sendEvent runs the handler before it returns, so no waiting is needed between the
    // three events.
    QApplication::sendEvent(&bar, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &drop);
    // Only the drop's own answer counts here; a test that cares about the enter or the move sends
    // those events itself. A drop event starts out ignored, so true means that a handler accepted
    // it.
    return drop.isAccepted();
}

// What an open menu showed: its entries' object names (a submenu's by the
// submenu's name, followed by its own entries), texts and whether each was
// enabled, with the icons the entries carried.
struct MenuSeen {
    // Stays false when the named menu never appeared, which lets a test tell an unopened menu from
    // one without entries.
    bool opened = false;
    // The lists names, texts, enabled and withIcon are filled together, so one index means the
    // same entry in all four.
    QStringList names;
    QStringList texts;
    QList<bool> enabled;
    QList<bool> withIcon;
    bool barOpen = false;  // whether the bar was open as the menu closed
};

// Walks the entries depth first: a submenu's own line comes directly before its entries. An
// expected list for "Move to" is therefore miMoveTo, miMoveToBar1, miMoveToBar2, miMoveToBar3 in
// one flat run.
void Collect(const QMenu& menu, MenuSeen& seen)
{
    for (QAction* action : menu.actions()) {
        // Separators carry nothing to compare and would shift the indexes of the expected lists.
        if (action->isSeparator())
            continue;
        seen.names.append(action->menu() ? action->menu()->objectName() : action->objectName());
        seen.texts.append(action->text());
        seen.enabled.append(action->isEnabled());
        seen.withIcon.append(!action->icon().isNull());
        if (action->menu())
            Collect(*action->menu(), seen);
    }
}

// Answers the next menu named `name` that opens: notes what it shows, then
// after `waitMs` chooses the entry at `path` (a submenu's name, then its
// entry) with the keyboard as a person would, or closes it when `path` is
// empty. The bar `bar` is looked at just before. It waits for as long as
// the object it returns lives.
[[nodiscard]] std::unique_ptr<QTimer> AnswerMenu(const QString& name, const QStringList& path, MenuSeen& seen,
                                                 QWidget& bar, int waitMs = 0)
{
    // Ownership goes to the caller, and destroying the timer ends the watch. That is why the
    // result may not be discarded: a dropped result would stop watching before any menu could
    // open.
    auto watcher = std::make_unique<QTimer>();
    QTimer* timer = watcher.get();
    // An open menu can run its own event loop and keep the opening call from returning, yet timers
    // still fire inside that loop. Polling every 5 ms from a timer therefore reaches the menu,
    // provided the watcher was made before the click or key that opens it.
    timer->setInterval(5);
    // The name and path are copied into the handler, but the record and the bar are held by
    // reference and must outlive the watch and the delayed answer.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, path, &seen, &bar, waitMs] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Any other popup is left alone and the polling goes on until the one with this name is
        // visible.
        if (!menu || menu->objectName() != name || !menu->isVisible())
            return;
        // Stopped before anything else, so that a menu that stays open for a while is recorded
        // once and answered once.
        timer->stop();
        seen.opened = true;
        Collect(*menu, seen);
        // The menu is the context of this call: if it is destroyed within the delay, the answer is
        // not given and no dead pointer is used. The delay also lets a test hold the menu open for
        // a chosen time.
        QTimer::singleShot(waitMs, menu, [menu, path, &seen, &bar] {
            // A folded bar is 1 pixel high and an open one 38, so any height above 1 counts as
            // open. It is read before the menu closes, since closing may let the bar fold.
            seen.barOpen = bar.height() > 1;
            if (path.isEmpty()) {
                menu->close();
                return;
            }
            // Holds the menu that the next step is looked up in. For the path miMoveTo,
            // miMoveToBar3 it is the button's menu first and the submenu second.
            QMenu* current = menu;
            for (const QString& step : path) {
                QAction* found = nullptr;
                for (QAction* action : current->actions()) {
                    // A submenu is matched by the name of the menu itself, as Collect records it,
                    // besides the name of the entry that leads to it.
                    if (action->objectName() == step || (action->menu() && action->menu()->objectName() == step))
                        found = action;
                }
                if (!found) {
                    // Closed before the failure is recorded, because QFAIL only returns from this
                    // handler and the open menu would otherwise keep its event loop, and the test,
                    // waiting.
                    menu->close();
                    QFAIL(qPrintable("no menu entry " + step));
                }
                current->setActiveAction(found);
                if (found->menu()) {
                    // The Right key opens the submenu of the highlighted entry, so the next step
                    // is looked up in a menu that is on screen. A plain entry is chosen with
                    // Return instead, which also closes the menus.
                    QTest::keyClick(current, Qt::Key_Right);
                    current = found->menu();
                } else {
                    QTest::keyClick(current, Qt::Key_Return);
                }
            }
        });
    });
    timer->start();
    return watcher;
}

// Right-clicks the program button `index`: its menu opens once the release
// has been handled.
void RightClickButton(TfrmToolbar& bar, int index)
{
    // The index must name an existing button, as at() does not accept one outside the list. The
    // point (10, 10) used below lies well inside the 34-pixel button.
    TSpeedButton* button = bar.ProgramButtons().at(index);
    QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
}

}  // namespace

// Qt Test finds the private slots by name: a slot ending in _data supplies the rows for the slot
// without that ending, and init and cleanup run around each row. Each test starts a bar through
// the fixture with a few definitions, acts on it with events, and then compares the list in
// memory, the buttons and what the fakes recorded. A new test needs its slot declared here to be
// run.
class TestDirectUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void dropAddsWhereItLands_data();
    void dropAddsWhereItLands();
    void dropTakesACopyNeverAMove_data();
    void dropTakesACopyNeverAMove();
    void insertionMarkFollowsTheDrag();
    void refusedContentIsNeitherAcceptedNorAdded();
    void refusedDragHoldsTheBarOpenOnlyWhileItMoves();
    void refusedItemsAreToldAndTheRestAdded();
    void manyDroppedPicturesAreMadeWhileTheBarAnswers();
    void dragAtTheCornerOpensAndHoldsTheBar();
    void dropZonesOfAButton_data();
    void dropZonesOfAButton();
    void dropOnAButtonOpensTheItemsWithItsProgram();
    void buttonThatTakesNoFilesRefusesTheDropAndSaysWhy();
    void buttonThatWouldOpenTheItemsIsDrawnPressed();
    void buttonDropMovesItsDefinition_data();
    void buttonDropMovesItsDefinition();
    void foreignButtonDataIsRefused_data();
    void foreignButtonDataIsRefused();
    void pressAndMoveDragsInsteadOfClicking();
    void shortMoveStillClicks();
    void rightButtonDoesNotDrag();
    void keysMoveTheFocusMark();
    void enterAndSpaceStartTheFocusedProgram_data();
    void enterAndSpaceStartTheFocusedProgram();
    void digitsSwitchBars();
    void menuKeyAndAltDownOpenTheMenu_data();
    void menuKeyAndAltDownOpenTheMenu();
    void keysKeepTheBarOpenAndEscapeFolds();
    void buttonMenuOffersWhatTheDefinitionHas_data();
    void buttonMenuOffersWhatTheDefinitionHas();
    void buttonMenuChoicesDoTheirWork_data();
    void buttonMenuChoicesDoTheirWork();
    void removeTakesTheDefinitionWhereItIsNow();
    void menuKeyOpensTheMarkedButtonsMenu();
    void buttonMenuHoldsTheBarOpen();
    void rightClickOpensTheCommandMenu_data();
    void rightClickOpensTheCommandMenu();
    void addApplicationAddsAsADropAtTheEnd();

private:
    // Made anew for each row, so definitions, settings and recorded requests do not carry over to
    // the next one.
    std::unique_ptr<BarFixture> fx;
    // Unlike the fixture, this folder lasts for the whole run, so files made by one test are still
    // there for the next. The names vanished.txt and gone.txt must not be created by any test, as
    // two tests rely on those files being absent.
    QTemporaryDir dir;

    // Makes or overwrites a one-byte file and returns its full path. The content does not matter
    // to the tests, only that the file exists; the file is closed when the function returns.
    QString MakeFile(const QString& name)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return file.fileName();
    }
    // Reads bar 1 back from the fake settings document, so it shows what was stored and not what
    // the bar holds in memory. With Count at 2 it reads Item0 and Item1; without a stored Count
    // the default of 0 gives an empty list.
    QStringList SavedTitles()
    {
        QStringList saved;
        const int count = fx->fakes.profile.document.ReadString("Buttons.StrHolder1_Strings", "Count", "0").toInt();
        for (int i = 0; i < count; ++i)
            saved.append(fx->fakes.profile.document.ReadString("Buttons.StrHolder1_Strings",
                                                               QStringLiteral("Item%1").arg(i), ""));
        return Titles(saved);
    }
};

void TestDirectUse::init()
{
    fx = std::make_unique<BarFixture>();
}

void TestDirectUse::cleanup()
{
    // Destroys the bar and its fakes before the next row begins. Without it, the assignment in
    // init would build the new fixture while the old one still existed, since the old one goes
    // only once its replacement is complete.
    fx.reset();
}

void TestDirectUse::dropAddsWhereItLands_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("titles");
    // The point 10 is left of the first button, which starts at 45, so the item goes to the front.
    QTest::newRow("over the menu button: first") << 10 << QStringList{"new", "A", "B", "C"};
    QTest::newRow("over the second button: before it") << ButtonX(1) << QStringList{"A", "new", "B", "C"};
    // The drop goes in front of the button under the pointer, so even over the last button it does
    // not reach the end. The end is taken at 156, past button C, which covers 117 to 150.
    QTest::newRow("over the last button") << ButtonX(2) << QStringList{"A", "B", "new", "C"};
    QTest::newRow("past the last button: at the end") << ButtonX(3) << QStringList{"A", "B", "C", "new"};
}

void TestDirectUse::dropAddsWhereItLands()
{
    QFETCH(int, x);
    QFETCH(QStringList, titles);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    // Opens the bar as a pointer moving over it does, so the drop meets a bar at its full size.
    b.pnlMainMouseMove();
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    QVERIFY(DragAndDrop(b, *data, x));
    QCOMPARE(Titles(b.Data().StrHolder1), titles);
    QCOMPARE(b.ProgramButtons().size(), 4);
    // The title is the file name without its extension, and the button at the same position must
    // carry it: this catches a button added in another place than its definition.
    QCOMPARE(b.ProgramButtons().at(titles.indexOf("new"))->toolTip(), QStringLiteral("new"));
    // The width is 36 pixels a button plus 116 for the rest: 4 buttons give 144 + 116 = 260.
    QCOMPARE(b.width(), 36 * 4 + 116);
    // In the settings file while the program runs.
    QTRY_COMPARE(SavedTitles(), titles);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
}

// A move would have the source (a file manager) delete the files the new
// button names, or the program was handed: the bar takes a copy, else a
// link, whatever the source proposes, and refuses a drag it could only move.
void TestDirectUse::dropTakesACopyNeverAMove_data()
{
    QTest::addColumn<bool>("onButtonMiddle");  // opens the file, else adds it
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("modifiers");  // Shift proposes the move
    QTest::addColumn<int>("taken");      // Qt::IgnoreAction: refused
    // Both drop zones get the same three offers, six rows in all, because adding a file and
    // opening it must follow the same rule on moves.
    for (const bool middle : {false, true}) {
        const char* zone = middle ? "opened" : "added";
        QTest::addRow("%s: copy or move, move proposed", zone)
            << middle << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::ShiftModifier) << int(Qt::CopyAction);
        QTest::addRow("%s: link or move, move proposed", zone)
            << middle << int(Qt::LinkAction | Qt::MoveAction) << int(Qt::ShiftModifier) << int(Qt::LinkAction);
        QTest::addRow("%s: move only", zone)
            << middle << int(Qt::MoveAction) << int(Qt::NoModifier) << int(Qt::IgnoreAction);
    }
}

void TestDirectUse::dropTakesACopyNeverAMove()
{
    QFETCH(bool, onButtonMiddle);
    QFETCH(int, offered);
    QFETCH(int, modifiers);
    QFETCH(int, taken);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.pnlMainMouseMove();
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    // The only button starts at 45, so 62 is its middle and opens the file, while ButtonX(1) is
    // 84, past the button, and adds it at the end.
    const QPoint at(onButtonMiddle ? 45 + 17 : ButtonX(1), 12);
    const auto actions = Qt::DropActions(offered);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, keys);
    QApplication::sendEvent(&b, &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, keys);
    QApplication::sendEvent(&b, &move);
    // The move's answer is checked apart from the drop's, since a real source shows its cursor by
    // it and should not promise what the drop then refuses.
    QCOMPARE(move.isAccepted(), taken != Qt::IgnoreAction);
    QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, keys);
    QApplication::sendEvent(&b, &drop);
    QCOMPARE(drop.isAccepted(), taken != Qt::IgnoreAction);
    // The action is read only from an accepted drop; for a refused one it says nothing about what
    // was taken.
    if (taken != Qt::IgnoreAction)
        QCOMPARE(int(drop.dropAction()), taken);
    const bool added = !onButtonMiddle && taken != Qt::IgnoreAction;
    const bool opened = onButtonMiddle && taken != Qt::IgnoreAction;
    QCOMPARE(Titles(b.Data().StrHolder1), added ? (QStringList{"A", "new"}) : QStringList{"A"});
    // A start is made after the drop has been answered. Without this wait the count would still be
    // 0 in the rows that open the file, and a wrong start in the other rows would go unnoticed.
    QTest::qWait(20);
    QCOMPARE(fx->fakes.shell.requests.size(), opened ? 1 : 0);
}

void TestDirectUse::insertionMarkFollowsTheDrag()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    // The mark is a child of the bar that exists before any drag, hidden, and is found by its
    // object name. Renaming it makes the check below fail.
    QFrame* mark = b.findChild<QFrame*>("dropMark");
    QVERIFY(mark);
    QVERIFY(!mark->isVisible());
    // Enters at the corner because the bar is still folded to a single pixel there; entering opens
    // it for the moves that follow.
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    QVERIFY(enter.isAccepted());
    // One step more than there are buttons: index 2 stands for the place after the last of the
    // two. Its mark is at 45 + 72 - 2 = 115, just where button B ends.
    for (int index = 0; index <= 2; ++index) {
        QDragMoveEvent move(QPoint(ButtonX(index), 12), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &move);
        QVERIFY(move.isAccepted());
        QVERIFY(mark->isVisible());
        // In the gap before the button the drop lands in front of.
        QCOMPARE(mark->geometry(), QRect(45 + 36 * index - 2, 2, 2, 34));
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(&b, &leave);
    QVERIFY(!mark->isVisible());
    // A drag that leaves must not add anything, even though the mark had shown a place for it.
    QCOMPARE(b.Data().StrHolder1.size(), 2);
}

void TestDirectUse::refusedContentIsNeitherAcceptedNorAdded()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    QMimeData data;
    // Text and picture data are offered without any URL, so there is no item that could become a
    // button.
    data.setText(QStringLiteral("just some words"));
    data.setData("image/png", "\x89PNG");
    QDragEnterEvent enter(QPoint(ButtonX(0), 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    QVERIFY(!enter.isAccepted());
    QVERIFY(!b.findChild<QFrame*>("dropMark")->isVisible());
    QVERIFY(!DragAndDrop(b, data, ButtonX(0)));
    QCOMPARE(Titles(b.Data().StrHolder1), QStringList{"A"});
    // Messages about refused items come only after the drop has been answered, so the wait gives a
    // wrong one time to appear before the count is taken.
    QTest::qWait(20);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
}

void TestDirectUse::refusedDragHoldsTheBarOpenOnlyWhileItMoves()
{
    TfrmToolbar& b = fx->StartWith({Definition("A")});
    QMimeData data;
    data.setText(QStringLiteral("just some words"));
    QDragEnterEvent enter(QPoint(ButtonX(0), 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    // The bar opens even for an enter that it refuses, since it can tell the content is unwanted
    // only once the drag is there.
    QCOMPARE(b.height(), 38);
    // Qt tells no leave of a drag the bar did not accept: the timer folds the
    // bar once the drag stops moving over it.
    QTRY_COMPARE_WITH_TIMEOUT(b.geometry(), QRect(0, 0, 1, 1), 4000);
}

void TestDirectUse::refusedItemsAreToldAndTheRestAdded()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    const QString good = MakeFile("good.txt");
    // The character | separates the fields of a stored definition, so an item with it in its name
    // cannot be kept. The third item below fails for another reason: the file does not exist.
    const QString piped = MakeFile("bad|name.txt");
    const auto data = UriList(
        {QUrl::fromLocalFile(piped), QUrl::fromLocalFile(good), QUrl::fromLocalFile(dir.filePath("vanished.txt"))});
    // The drop is accepted as long as something in it can be added; one good item among three is
    // enough.
    QVERIFY(DragAndDrop(b, *data, ButtonX(1)));
    QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "good"}));
    // Six separators make seven fields. A name with its own | written into a line would raise the
    // count and shift the fields after it.
    for (const QString& line : b.Data().StrHolder1)
        QCOMPARE(line.count(u'|'), 6);
    // Told once the drop has been answered, in one box.
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
    // The box comes after the drop's handler has returned, and both refused names must be in that
    // one box, not in a box each.
    QTRY_COMPARE(fx->fakes.dialogs.messages.size(), 1);
    const QString text = fx->fakes.dialogs.messages.first().request.text;
    QVERIFY2(text.contains("bad|name.txt") && text.contains("vanished.txt"), qPrintable(text));
    QCOMPARE(fx->fakes.dialogs.messages.first().request.caption, QStringLiteral("Dovrane"));
}

// The drop itself makes no pictures: they come one per pass of the event
// loop, so that a drop of many large pictures does not freeze the bar.
void TestDirectUse::manyDroppedPicturesAreMadeWhileTheBarAnswers()
{
    TfrmToolbar& toolbar = fx->StartWith({});
    // Nothing may have been asked for yet, otherwise the limit checked right after the drop would
    // count earlier requests too.
    QTRY_VERIFY(fx->fakes.icons.asked.isEmpty());
    QList<QUrl> files;
    for (int i = 0; i < 30; ++i)
        files.append(QUrl::fromLocalFile(MakeFile(QStringLiteral("picture-%1.png").arg(i))));
    const auto data = UriList(files);
    QVERIFY(DragAndDrop(toolbar, *data, ButtonX(0)));
    // One request is allowed because the first picture may already be made; more would mean that
    // the drop itself worked through the list. The definitions and buttons, checked next, must all
    // be there at once.
    QVERIFY2(fx->fakes.icons.asked.size() <= 1, qPrintable(fx->fakes.icons.asked.join(u' ')));
    QCOMPARE(toolbar.Data().StrHolder1.size(), 30);
    QCOMPARE(toolbar.ProgramButtons().size(), 30);
    // Every picture is made in the end.
    const auto allMade = [this, &files] {
        return std::all_of(files.cbegin(), files.cend(),
                           [this](const QUrl& file) { return fx->fakes.icons.asked.contains(file.toLocalFile()); });
    };
    // Looks for each file among the requests and does not count them, so a picture asked for twice
    // does no harm but a missing one fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(allMade(), 10000);
}

void TestDirectUse::dragAtTheCornerOpensAndHoldsTheBar()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    // Folded, the bar covers just the corner pixel, so a drag can reach it only at (0, 0).
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    // One button gives a width of 36 + 116 = 152, and the open bar is 38 high.
    QCOMPARE(b.geometry(), QRect(0, 0, 152, 38));
    QVERIFY(b.Timer1Running());
    // A drag resting over the bar holds it open past the timer's two periods.
    QTest::qWait(2600);
    QCOMPARE(b.height(), 38);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&b, &leave);
    // Started after the leave has been handled, so the time measured is the fold alone and not the
    // 2600 ms before it.
    QElapsedTimer sinceLeave;
    sinceLeave.start();
    QTRY_COMPARE_WITH_TIMEOUT(b.height(), 1, 4000);
    // The fold comes on a tick of the timer, between one and two seconds after the leave. The
    // bounds add a little room below and a second above for a slow machine; folding at once would
    // break the lower one.
    QVERIFY2(sinceLeave.elapsed() >= 900 && sinceLeave.elapsed() <= 3000,
             qPrintable(QString::number(sinceLeave.elapsed())));
}

void TestDirectUse::dropZonesOfAButton_data()
{
    // Where, counted from the second button's left (34 pixels of button, a
    // 2-pixel gap), a drop lands: before the second button, or opened with it.
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left edge") << 0 << false;
    // The rows sit on both sides of each border: 7 and 8 on the left, 25 and 26 on the right. The
    // outer zones are 8 pixels wide, a quarter of 34 rounded down, and the opening zone takes the
    // 18 between them.
    QTest::newRow("last pixel of the left quarter") << 7 << false;
    QTest::newRow("first pixel of the middle") << 8 << true;
    QTest::newRow("centre") << 17 << true;
    QTest::newRow("last pixel of the middle") << 25 << true;
    // To the right of the middle the drop still goes in front of this button, not behind it: the
    // expected list is the same as for the left edge.
    QTest::newRow("right quarter") << 26 << false;
    QTest::newRow("right edge") << 33 << false;
    QTest::newRow("gap after it") << 35 << false;
}

void TestDirectUse::dropZonesOfAButton()
{
    QFETCH(int, offset);
    QFETCH(bool, opens);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    b.pnlMainMouseMove();
    const QString file = MakeFile("new.txt");
    const auto data = UriList({QUrl::fromLocalFile(file)});
    // The second button starts at 45 + 36 = 81, so offset 8 is x 89 there.
    QVERIFY(DragAndDrop(b, *data, 45 + 36 + offset));
    if (opens) {
        QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "B", "C"}));
        QTRY_COMPARE(fx->fakes.shell.requests.size(), 1);
        QCOMPARE(fx->fakes.shell.requests.first().file, QStringLiteral("/bin/B"));
        QCOMPARE(fx->fakes.shell.requests.first().files, QStringList{file});
    } else {
        // Added as before the zones: before the button under the pointer.
        QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "new", "B", "C"}));
        // Starts come after the drop has returned, so the count of 0 means something only after a
        // short wait.
        QTest::qWait(20);
        QCOMPARE(fx->fakes.shell.requests.size(), 0);
    }
}

void TestDirectUse::dropOnAButtonOpensTheItemsWithItsProgram()
{
    // The parameters and the folder are filled in so that the test can see them passed on apart
    // from the dropped items.
    DefinitionFields viewer{"Viewer", "/usr/bin/viewer", "--new-window", "/srv/work", "", "0"};
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), BuildDefinition(viewer)});
    b.pnlMainMouseMove();
    const QString first = MakeFile("first notes.txt");
    const QString second = MakeFile("second.txt");
    const auto data = UriList(
        {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl(QStringLiteral("https://example.org/a b"))});
    // The same data is dropped again further down, which works because DragAndDrop does not take
    // it over.
    QVERIFY(DragAndDrop(b, *data, ButtonMiddle(1)));
    // Started once the drop has been answered.
    QCOMPARE(fx->fakes.shell.requests.size(), 0);
    QTRY_COMPARE(fx->fakes.shell.requests.size(), 1);
    const ShellRequest request = fx->fakes.shell.requests.first();
    QCOMPARE(request.file, QStringLiteral("/usr/bin/viewer"));
    QCOMPARE(request.parameters, QStringLiteral("--new-window"));
    QCOMPARE(request.directory, QStringLiteral("/srv/work"));
    // Local files arrive as plain paths, with their spaces kept, while a web address stays in its
    // encoded form: a space becomes %20. The order is that of the drop.
    QCOMPARE(request.files, (QStringList{first, second, QStringLiteral("https://example.org/a%20b")}));
    // Nothing added, and the bar folds as after a click.
    QCOMPARE(b.Data().StrHolder1.size(), 2);
    QCOMPARE(b.height(), 1);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);

    // A failed start is told, and the bar stays open.
    fx->fakes.shell.result = {false, LaunchFailure::FileNotFound};
    b.pnlMainMouseMove();
    QVERIFY(DragAndDrop(b, *data, ButtonMiddle(1)));
    QTRY_COMPARE(fx->fakes.dialogs.messages.size(), 1);
    QCOMPARE(fx->fakes.dialogs.messages.first().request.text, QStringLiteral("File was not found."));
    QCOMPARE(b.height(), 38);
}

void TestDirectUse::buttonThatTakesNoFilesRefusesTheDropAndSaysWhy()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("Projects", "/home/me/projects")});
    // The fake shell refuses files for exactly this command, so no such folder has to exist on the
    // machine running the test.
    fx->fakes.shell.filesRefusals.insert("/home/me/projects", FilesRefusal::Folder);
    b.pnlMainMouseMove();
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    const QString reason = QStringLiteral("\"Projects\" is a folder: it cannot open files");

    // Entered onto the middle of the folder's button: the bar follows the
    // drag, but its move there is refused, with the reason shown.
    QDragEnterEvent enter(QPoint(ButtonMiddle(1), 12), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    // The enter is accepted even over a button that refuses, because otherwise Qt would send the
    // bar no moves and the drag could not go on to a place that takes the items.
    QVERIFY(enter.isAccepted());
    QCOMPARE(QToolTip::text(), reason);
    // Sent at a slightly different height than the enter, still in the middle of the same button:
    // the refusal has to hold for a move within the zone, and the button must not look pressed.
    QDragMoveEvent middle(QPoint(ButtonMiddle(1), 14), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &middle);
    QVERIFY(!middle.isAccepted());
    QVERIFY(!b.ProgramButtons().at(1)->isDown());
    // At its edge the items are still welcome, as a new button.
    QDragMoveEvent edge(QPoint(ButtonX(1), 12), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &edge);
    QVERIFY(edge.isAccepted());
    // A tooltip does not vanish the moment it is told to, so its hiding is waited for.
    QTRY_VERIFY(!QToolTip::isVisible());

    QVERIFY(!DragAndDrop(b, *data, ButtonMiddle(1)));
    QCOMPARE(b.Data().StrHolder1.size(), 2);
    // Told once the drag is over, in the error box.
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
    // The box waits until the handler has returned, so the source of the drag is not kept waiting
    // by it. Its text is the tooltip's reason with a full stop added.
    QTRY_COMPARE(fx->fakes.dialogs.messages.size(), 1);
    QCOMPARE(fx->fakes.dialogs.messages.first().request.text, reason + u'.');
    QCOMPARE(fx->fakes.shell.requests.size(), 0);
}

void TestDirectUse::buttonThatWouldOpenTheItemsIsDrawnPressed()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    QFrame* mark = b.findChild<QFrame*>("dropMark");
    // The pointers are taken once and used through the whole drag, so this also relies on the
    // moves changing how the buttons look and not rebuilding them.
    const QList<TSpeedButton*> buttons = b.ProgramButtons();
    // Sends one move and hands back whether it was accepted, so each step below checks the answer
    // together with the picture.
    const auto moveTo = [&](int x) {
        QDragMoveEvent move(QPoint(x, 12), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &move);
        return move.isAccepted();
    };
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);

    // The pressed button and the mark exclude each other: in the middle of a button it looks
    // pressed and the mark is hidden, at the edge it is the other way round.
    QVERIFY(moveTo(ButtonMiddle(0)));
    QVERIFY(buttons.at(0)->isDown());
    QVERIFY(!mark->isVisible());
    QVERIFY(moveTo(ButtonMiddle(1)));
    QVERIFY(!buttons.at(0)->isDown());
    QVERIFY(buttons.at(1)->isDown());
    QVERIFY(moveTo(ButtonX(1)));
    QVERIFY(!buttons.at(1)->isDown());
    QVERIFY(mark->isVisible());
    // Goes back to the middle so that there is a pressed button for the leave to release.
    QVERIFY(moveTo(ButtonMiddle(1)));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&b, &leave);
    QVERIFY(!buttons.at(1)->isDown());
    QVERIFY(!mark->isVisible());
    QCOMPARE(fx->fakes.shell.requests.size(), 0);
}

void TestDirectUse::buttonDropMovesItsDefinition_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("titles");
    // The target is counted in the old order: A goes in front of position 2, and taking it out of
    // position 0 moves that place to 1, which gives B, A, C.
    QTest::newRow("first to before the last") << 0 << ButtonX(2) << QStringList{"B", "A", "C"};
    QTest::newRow("first to the end") << 0 << ButtonX(3) << QStringList{"B", "C", "A"};
    // The point 5 is over the menu button, left of the first program button, and means the front.
    QTest::newRow("last to the front") << 2 << 5 << QStringList{"C", "A", "B"};
    QTest::newRow("onto itself") << 1 << ButtonX(1) << QStringList{"A", "B", "C"};
    // The place before a button and the place behind it both leave it where it is, so these two
    // rows expect the order unchanged.
    QTest::newRow("just after itself") << 1 << ButtonX(2) << QStringList{"A", "B", "C"};
    // A button brought onto another's middle moves as anywhere else.
    QTest::newRow("onto the middle of the last") << 0 << ButtonMiddle(2) << QStringList{"B", "A", "C"};
}

void TestDirectUse::buttonDropMovesItsDefinition()
{
    QFETCH(int, from);
    QFETCH(int, x);
    QFETCH(QStringList, titles);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    const int storesBefore = fx->fakes.profile.stores;
    // Takes the drag data from the bar itself, as a drag of that button would carry it, and owns
    // it until the end of the test.
    const std::unique_ptr<QMimeData> data(b.GetButtonDragData(from));
    QVERIFY(DragAndDrop(b, *data, x));
    QCOMPARE(Titles(b.Data().StrHolder1), titles);
    QStringList tooltips;
    for (const TSpeedButton* button : b.ProgramButtons())
        tooltips.append(button->toolTip());
    // The buttons have to follow the definitions; equal lists with old buttons would start the
    // wrong programs.
    QCOMPARE(tooltips, titles);
    const bool moved = titles != QStringList{"A", "B", "C"};
    QTest::qWait(20);
    // A real move is stored exactly once, and a drop that changes nothing is not stored at all.
    // The wait before it leaves time for a late or second store to show up.
    QCOMPARE(fx->fakes.profile.stores, storesBefore + (moved ? 1 : 0));
    if (moved)
        QCOMPARE(SavedTitles(), titles);
}

void TestDirectUse::foreignButtonDataIsRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Our own process id heads the rows with a wrong bar or index, so each is refused for that one
    // fault. The payload is three numbers: process, bar and position, and "1 0" after our id would
    // name the first button of bar 1.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    QTest::newRow("another copy of the program") << QByteArray::number(QCoreApplication::applicationPid() + 1) + " 1 0";
    QTest::newRow("another bar") << pid + " 2 0";
    // Positions count from 0, so with three definitions 3 is the first one that does not exist.
    QTest::newRow("index past the list") << pid + " 1 3";
    QTest::newRow("negative index") << pid + " 1 -1";
    QTest::newRow("garbage") << QByteArray("hello");
}

void TestDirectUse::foreignButtonDataIsRefused()
{
    QFETCH(QByteArray, payload);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    QMimeData data;
    data.setData("application/x-dovrane-button", payload);
    // Dropped at the end, where a valid button would move and be accepted, so a refusal can come
    // only from the payload.
    QVERIFY(!DragAndDrop(b, data, ButtonX(3)));
    QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "B", "C"}));
}

void TestDirectUse::pressAndMoveDragsInsteadOfClicking()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    b.pnlMainMouseMove();
    TSpeedButton* button = b.ProgramButtons().at(0);
    QSignalSpy drags(button, &TSpeedButton::dragStarted);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Two pixels beyond the distance at which Qt counts a movement as a drag. No release is sent,
    // as the drag takes over the pressed button.
    QTest::mouseMove(button, QPoint(5 + QApplication::startDragDistance() + 2, 5));
    QCOMPARE(drags.size(), 1);
    // The drag ended outside the bar (this platform drops nowhere): nothing changed, nothing started.
    QTest::qWait(20);
    QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "B"}));
    QCOMPARE(fx->fakes.shell.requests.size(), 0);
}

void TestDirectUse::shortMoveStillClicks()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.pnlMainMouseMove();
    TSpeedButton* button = b.ProgramButtons().at(0);
    QSignalSpy drags(button, &TSpeedButton::dragStarted);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Two pixels short of the drag distance, so the press is still a click. Both this test and
    // pressAndMoveDragsInsteadOfClicking take the distance from Qt, since it differs between
    // systems.
    QTest::mouseMove(button, QPoint(5 + QApplication::startDragDistance() - 2, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5 + QApplication::startDragDistance() - 2, 5));
    QCOMPARE(drags.size(), 0);
    // A click starts its program while the release is handled, unlike a drop, so there is nothing
    // to wait for.
    QCOMPARE(fx->fakes.shell.requests.size(), 1);
    QCOMPARE(fx->fakes.shell.requests.first().file, QStringLiteral("/bin/A"));
}

void TestDirectUse::rightButtonDoesNotDrag()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.pnlMainMouseMove();
    TSpeedButton* button = b.ProgramButtons().at(0);
    QSignalSpy drags(button, &TSpeedButton::dragStarted);
    for (Qt::MouseButton which : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(button, which, Qt::NoModifier, QPoint(5, 5));
        // Built by hand so that the event states the held button: a move has no button of its own,
        // and the fifth argument says which one is down. The pointer goes 20 pixels, from 5 to 25.
        QMouseEvent move(QEvent::MouseMove, QPointF(25, 5), button->mapToGlobal(QPointF(25, 5)), Qt::NoButton, which,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        QTest::mouseRelease(button, which, Qt::NoModifier, QPoint(25, 5));
    }
    QCOMPARE(drags.size(), 0);
    QCOMPARE(fx->fakes.shell.requests.size(), 0);
}

void TestDirectUse::keysMoveTheFocusMark()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    b.DoOpenWithKeyboard();
    // Collects the positions of all marked buttons, so comparing with a list of one also proves
    // that no second button kept its mark.
    auto marked = [&b] {
        QList<int> marks;
        const QList<TSpeedButton*> buttons = b.ProgramButtons();
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons.at(i)->hasFocusMark())
                marks.append(i);
        }
        return marks;
    };
    // Opening by keyboard marks the first button at once, whereas opening by the pointer, at the
    // end of this test, marks none.
    QCOMPARE(marked(), QList<int>{0});
    const struct {
        Qt::Key key;
        int expected;
    } steps[] = {{Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2},
                 {Qt::Key_Home, 0}, {Qt::Key_End, 2},   {Qt::Key_Left, 1}};
    // The steps build on each other. Left on the first button and Right on the last stay where
    // they are: the mark does not wrap around.
    for (const auto& step : steps) {
        QTest::keyClick(&b, step.key);
        QCOMPARE(b.FocusedButton(), step.expected);
        QCOMPARE(marked(), QList<int>{step.expected});
    }
    // Folding takes the mark away; the pointer alone never shows it.
    QTest::keyClick(&b, Qt::Key_Escape);
    QCOMPARE(marked(), QList<int>{});
    b.pnlMainMouseMove();
    QCOMPARE(marked(), QList<int>{});
}

void TestDirectUse::enterAndSpaceStartTheFocusedProgram_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestDirectUse::enterAndSpaceStartTheFocusedProgram()
{
    QFETCH(int, key);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    b.DoOpenWithKeyboard();
    // Moves on to B so that the test can tell the marked program from the first one.
    QTest::keyClick(&b, Qt::Key_Right);
    QTest::keyClick(&b, Qt::Key(key));
    QCOMPARE(fx->fakes.shell.requests.size(), 1);
    QCOMPARE(fx->fakes.shell.requests.first().file, QStringLiteral("/bin/B"));
    QCOMPARE(b.height(), 1);  // folded, as after a click
}

void TestDirectUse::digitsSwitchBars()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    // Written straight into the data while bar 1 is shown; the buttons for it are made when the
    // key switches to bar 2.
    b.Data().StrHolder2 = QStringList{Definition("X", "/bin/X"), Definition("Y", "/bin/Y")};
    b.DoOpenWithKeyboard();
    QTest::keyClick(&b, Qt::Key_2);
    QCOMPARE(b.Data().CurrentBar, 2);
    QVERIFY(fx->sbBar(2)->isChecked());
    // Two buttons give 72 + 116 = 188, so the bar has taken the size of the new list. Bar 3 below
    // has no definitions and shows that an empty bar can be chosen.
    QCOMPARE(b.width(), 36 * 2 + 116);
    QTest::keyClick(&b, Qt::Key_3);
    QCOMPARE(b.Data().CurrentBar, 3);
    QCOMPARE(b.ProgramButtons().size(), 0);
    QTest::keyClick(&b, Qt::Key_1);
    QCOMPARE(b.Data().CurrentBar, 1);
    QVERIFY(fx->sbBar(1)->isChecked());
}

void TestDirectUse::menuKeyAndAltDownOpenTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key, no button marked") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
}

void TestDirectUse::menuKeyAndAltDownOpenTheMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Started without definitions so that there is no button to mark; with one marked, the menu
    // key opens that button's menu instead.
    TfrmToolbar& b = fx->StartWith({});
    b.DoOpenWithKeyboard();
    bool seen = false;
    // Set up before the key is sent because the open menu keeps keyClick from returning. The timer
    // fires inside the menu's own loop, notes that the menu is visible and closes it, which lets
    // the test go on.
    QTimer::singleShot(50, &b, [this, &seen] {
        seen = fx->pmnuCustomize()->isVisible();
        fx->pmnuCustomize()->close();
    });
    QTest::keyClick(&b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(seen);
}

void TestDirectUse::keysKeepTheBarOpenAndEscapeFolds()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    b.DoOpenWithKeyboard();
    // A key each 600 ms for 3 s: the bar stays open as it would under a moving pointer.
    for (int i = 0; i < 5; ++i) {
        // Five waits of 600 ms make 3 seconds, longer than the one to two seconds after which an
        // unused bar folds. Each key must therefore start that time afresh.
        QTest::qWait(600);
        QTest::keyClick(&b, i % 2 ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(b.height(), 38);
    }
    QTest::keyClick(&b, Qt::Key_Escape);
    // Escape folds the bar at once, without waiting for the timer.
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
}

// Supplies main with a QApplication and needs only the class declaration, so the slots defined
// below it run as well.
QTEST_MAIN(TestDirectUse)
// A desktop entry that offers two actions (one with an icon) and names one
// it does not define.
QByteArray BrowserEntry()
{
    // The third name in Actions has no group of its own, so the menu must show two actions and not
    // three. The & in "Private & Safe" has to be doubled in a menu text, where a single one would
    // mark a shortcut key.
    return "[Desktop Entry]\nType=Application\nName=Browser\nExec=/bin/true %U\nActions=new-window;private;gone;\n\n"
           "[Desktop Action new-window]\nName=New Window\nIcon=window-new\nExec=/bin/true --new-window\n\n"
           "[Desktop Action private]\nName=Private & Safe\nExec=/bin/true --private\n";
}

void TestDirectUse::buttonMenuOffersWhatTheDefinitionHas_data()
{
    QTest::addColumn<QString>("command");  // "@" stands for the test's folder
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    // These entries are expected for every kind of command; the rows put the actions and the
    // folder entry in front of them.
    const QStringList common{"miEdit", "miRemove", "miMoveTo", "miMoveToBar1", "miMoveToBar2", "miMoveToBar3"};
    const QStringList commonTexts{"&Edit...", "&Remove", "&Move to", "Bar 1", "R&&D", "Bar 3"};
    QTest::newRow("a desktop entry with actions")
        << "@/browser.desktop" << QStringList{"miAction_new-window", "miAction_private", "miOpenFolder"} + common
        << QStringList{"New Window", "Private && Safe", "Open Containing &Folder"} + commonTexts;
    QTest::newRow("a document") << "@/notes.txt" << QStringList{"miOpenFolder"} + common
                                << QStringList{"Open Containing &Folder"} + commonTexts;
    QTest::newRow("a folder") << "@" << QStringList{"miOpenFolder"} + common
                              << QStringList{"Open Containing &Folder"} + commonTexts;
    // A web address, a bare program name and a missing file have no existing folder to show, so
    // these three rows expect the common entries alone.
    QTest::newRow("a web address") << "https://example.org" << common << commonTexts;
    QTest::newRow("a program along PATH") << "true" << common << commonTexts;
    QTest::newRow("a file that is gone") << "@/gone.txt" << common << commonTexts;
}

void TestDirectUse::buttonMenuOffersWhatTheDefinitionHas()
{
    QFETCH(QString, command);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    WriteTestFile(dir.filePath("browser.desktop"), BrowserEntry());
    MakeFile("notes.txt");
    command.replace(u'@', dir.path());
    fx->fakes.icons.icons.insert("window-new", {FakeIconService::SolidIcon(qRgb(0, 0, 255))});
    // Names for the three bars, written before the bar starts so that it finds them. "R&D" must
    // come back as "R&&D" in the menu.
    fx->fakes.profile.document.WriteString("Buttons.StrHolder4_Strings", "Count", "3");
    fx->fakes.profile.document.WriteString("Buttons.StrHolder4_Strings", "Item0", "Bar 1");
    fx->fakes.profile.document.WriteString("Buttons.StrHolder4_Strings", "Item1", "R&D");
    fx->fakes.profile.document.WriteString("Buttons.StrHolder4_Strings", "Item2", "Bar 3");
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("Mine", command)});
    b.pnlMainMouseMove();

    MenuSeen seen;
    // Must be in place before the click and stay in a variable, as the watch ends when it is
    // destroyed. The empty path means look and close.
    const auto answer = AnswerMenu("pmnuButton", {}, seen, b);
    RightClickButton(b, 1);
    QTRY_VERIFY(seen.opened);
    QCOMPARE(seen.names, names);
    QCOMPARE(seen.texts, texts);
    // Only the bar shown cannot be moved to; an action shows its icon.
    for (qsizetype i = 0; i < seen.names.size(); ++i) {
        // Bar 1 is the one on show, so moving a definition there would change nothing and its
        // entry is disabled. Of the two actions only new-window names an icon.
        QCOMPARE(seen.enabled.at(i), seen.names.at(i) != "miMoveToBar1");
        QCOMPARE(seen.withIcon.at(i), seen.names.at(i) == "miAction_new-window");
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(fx->fakes.shell.requests.size(), 0);  // the right button starts nothing
    QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "Mine"}));
}

void TestDirectUse::buttonMenuChoicesDoTheirWork_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("yes");          // the answer to a question
    QTest::addColumn<QString>("edited");    // what the definition editor hands back
    QTest::addColumn<QStringList>("bar1");  // titles of bar 1 afterwards
    QTest::addColumn<QStringList>("bar3");  // titles of bar 3 afterwards
    QTest::addColumn<QString>("opened");    // what the shell was asked to open ("@": the test's folder)
    QTest::addColumn<QString>("action");    // with this action
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("folds");

    // Most choices leave bar 1 as it was, and this is that state. The bar folds after a choice
    // that starts something or completes an edit, and stays open after cancelling, removing and
    // moving.
    const QStringList all{"A", "Browser", "C"};
    QTest::newRow("an action") << QStringList{"miAction_new-window"} << false << QString() << all << QStringList{"Z"}
                               << "@/browser.desktop"
                               << "new-window" << QStringList() << 0 << true;
    QTest::newRow("open the containing folder") << QStringList{"miOpenFolder"} << false << QString() << all
                                                << QStringList{"Z"} << "@" << QString() << QStringList() << 0 << true;
    QTest::newRow("edit, OK") << QStringList{"miEdit"} << false << Definition("Edited", "/bin/E")
                              << QStringList{"A", "Edited", "C"} << QStringList{"Z"} << QString() << QString()
                              << QStringList{"edit"} << 0 << true;
    QTest::newRow("edit, Cancel") << QStringList{"miEdit"} << false << QString() << all << QStringList{"Z"} << QString()
                                  << QString() << QStringList{"edit"} << 0 << false;
    QTest::newRow("remove, Yes") << QStringList{"miRemove"} << true << QString() << QStringList{"A", "C"}
                                 << QStringList{"Z"} << QString() << QString() << QStringList() << 1 << false;
    QTest::newRow("remove, No") << QStringList{"miRemove"} << false << QString() << all << QStringList{"Z"} << QString()
                                << QString() << QStringList() << 1 << false;
    // The first step opens the submenu and the second chooses in it. The definition leaves bar 1
    // and goes to the end of bar 3, behind Z.
    QTest::newRow("move to bar 3") << QStringList{"miMoveTo", "miMoveToBar3"} << false << QString()
                                   << QStringList{"A", "C"} << QStringList{"Z", "Browser"} << QString() << QString()
                                   << QStringList() << 0 << false;
    QTest::newRow("closed without a choice") << QStringList() << false << QString() << all << QStringList{"Z"}
                                             << QString() << QString() << QStringList() << 0 << false;
}

void TestDirectUse::buttonMenuChoicesDoTheirWork()
{
    QFETCH(QStringList, path);
    QFETCH(bool, yes);
    QFETCH(QString, edited);
    QFETCH(QStringList, bar1);
    QFETCH(QStringList, bar3);
    QFETCH(QString, opened);
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    QFETCH(int, questions);
    QFETCH(bool, folds);
    WriteTestFile(dir.filePath("browser.desktop"), BrowserEntry());
    opened.replace(u'@', dir.path());
    // Written out with parameters and a folder, which the checks on an action's request need. The
    // command is the desktop entry made just above.
    const QString browser = "Browser|" + dir.filePath("browser.desktop") + "|page.html|/tmp||0|";
    // Queued for each row though only the remove rows ask a question; the count of messages shows
    // whether one was asked.
    fx->fakes.dialogs.answers.push_back(yes ? MessageAnswer::Yes : MessageAnswer::No);
    fx->commands.editedDefinition = edited;
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), browser, Definition("C", "/bin/C")});
    b.Data().StrHolder3 = QStringList{Definition("Z", "/bin/Z")};
    b.pnlMainMouseMove();

    MenuSeen seen;
    const auto answer = AnswerMenu("pmnuButton", path, seen, b);
    RightClickButton(b, 1);
    QTRY_VERIFY(seen.opened);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::qWait(20);  // the choice runs once the menu has closed

    QCOMPARE(Titles(b.Data().StrHolder1), bar1);
    QCOMPARE(Titles(b.Data().StrHolder3), bar3);
    QCOMPARE(fx->commands.calls, calls);
    // value(0) gives an empty list when the editor got no fields, so the comparison fails properly
    // and does not read past the end.
    if (!calls.isEmpty())  // the editor began with the definition's own fields
        QCOMPARE(fx->commands.editorFields.value(0), SplitDefinition(browser));
    if (opened.isEmpty()) {
        QCOMPARE(fx->fakes.shell.requests.size(), 0);
    } else {
        QCOMPARE(fx->fakes.shell.requests.size(), 1);
        const ShellRequest request = fx->fakes.shell.requests.at(0);
        QCOMPARE(request.file, opened);
        QCOMPARE(request.action, action);
        // An action gets the definition's parameters and folder as its main command would.
        QCOMPARE(request.parameters, action.isEmpty() ? QString() : QStringLiteral("page.html"));
        QCOMPARE(request.directory, action.isEmpty() ? QString() : QStringLiteral("/tmp"));
    }
    QCOMPARE(fx->fakes.dialogs.messages.size(), questions);
    if (questions) {
        const MessageRequest& asked = fx->fakes.dialogs.messages.at(0).request;
        QCOMPARE(asked.caption, QStringLiteral("Confirm"));
        QCOMPARE(asked.text, QStringLiteral("Delete the program definition for Browser?"));
        QCOMPARE(asked.icon, MessageIcon::Question);
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
    }
    QCOMPARE(b.ProgramButtons().size(), bar1.size());
    QCOMPARE(b.height() == 1, folds);
    // Every change is in the settings file at once.
    QTRY_COMPARE(SavedTitles(), bar1);
}

// The question leaves the event loop running: the list may change under it
// (the tray menu opens Customize meanwhile). Yes removes the definition the
// menu was opened on, wherever it is now.
void TestDirectUse::removeTakesTheDefinitionWhereItIsNow()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    b.pnlMainMouseMove();
    // Runs while the question is asked and puts a new definition in front, which moves B from
    // position 1 to 2. Removing by the old position would delete A and leave New and B.
    fx->fakes.dialogs.onMessage = [&b] { b.Data().StrHolder1.prepend(Definition("New", "/bin/New")); };
    MenuSeen seen;
    const auto answer = AnswerMenu("pmnuButton", {"miRemove"}, seen, b);
    RightClickButton(b, 1);
    QTRY_COMPARE(Titles(b.Data().StrHolder1), (QStringList{"New", "A"}));
    QTRY_COMPARE(SavedTitles(), (QStringList{"New", "A"}));
}

void TestDirectUse::menuKeyOpensTheMarkedButtonsMenu()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    b.DoOpenWithKeyboard();
    // Marks B, so the result shows that the menu belongs to the marked button and not to the first
    // one.
    QTest::keyClick(&b, Qt::Key_Right);
    MenuSeen seen;
    const auto answer = AnswerMenu("pmnuButton", {"miMoveTo", "miMoveToBar2"}, seen, b);
    QTest::keyClick(&b, Qt::Key_Menu);
    // Checked without waiting: the key opens the menu and returns only once it has been answered.
    QVERIFY(seen.opened);
    QTRY_COMPARE(Titles(b.Data().StrHolder2), QStringList{"B"});
    QCOMPARE(Titles(b.Data().StrHolder1), QStringList{"A"});
}

// The bar folds one to two seconds after the pointer last moved over it, but
// not under a button's menu: it folds by its timer once the menu has closed.
void TestDirectUse::buttonMenuHoldsTheBarOpen()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.pnlMainMouseMove();
    MenuSeen seen;
    // Holds the menu open for 2600 ms, past the two seconds by which the bar would otherwise have
    // folded.
    const auto answer = AnswerMenu("pmnuButton", {}, seen, b, 2600);
    RightClickButton(b, 0);
    QTRY_VERIFY(seen.opened);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 5000);
    QVERIFY(seen.barOpen);
    // The bar is still open right after the menu has gone, since closing it does not fold the bar;
    // the timer does so later.
    QVERIFY(b.height() > 1);
    QTRY_VERIFY_WITH_TIMEOUT(b.height() == 1, 5000);
}

void TestDirectUse::rightClickOpensTheCommandMenu_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the clock") << "clock" << true;
    QTest::newRow("the bar's empty part") << "empty" << true;
    QTest::newRow("a bar selector") << "selector" << false;
}

void TestDirectUse::rightClickOpensTheCommandMenu()
{
    QFETCH(QString, where);
    QFETCH(bool, opens);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.pnlMainMouseMove();
    QWidget* target = fx->pnlMain();
    // The first button starts at 45, so x 44 is the last pixel before it.
    QPoint at(44, 12);  // between the menu button and the first program button
    if (where == "clock") {
        target = fx->RxClock1();
        at = QPoint(10, 10);
    } else if (where == "selector") {
        target = fx->sbBar(2);
        at = QPoint(5, 4);
    }
    // Proves that no child covers this point. If the layout changed and one did, a real click
    // there would reach that child and the row for the empty part would test nothing.
    QCOMPARE(fx->pnlMain()->childAt(QPoint(44, 12)), nullptr);
    MenuSeen seen;
    const auto answer = AnswerMenu("pmnuCustomize", {}, seen, b);
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
    // A row in which no menu may open has no event to wait for, so a fixed time is used. It covers
    // many of the watcher's 5 ms polls.
    QTest::qWait(100);
    QCOMPARE(seen.opened, opens);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// The picked application's entry is added at the end as a drop of it there
// adds it; cancelled, nothing is.
void TestDirectUse::addApplicationAddsAsADropAtTheEnd()
{
    const QString entry = dir.filePath("browser.desktop");
    WriteTestFile(entry, BrowserEntry());
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    fx->Item("miAddApplication")->trigger();
    // With no picked application set, the fake answers as a cancelled choice: it was asked, but
    // the list keeps its one definition.
    QCOMPARE(fx->commands.calls, QStringList{"pickApplication"});
    QCOMPARE(b.Data().StrHolder1.size(), 1);

    fx->commands.pickedApplication = entry;
    fx->Item("miAddApplication")->trigger();
    // The expected line comes from the same function that turns dropped items into definitions, so
    // the test compares the full line, icon and parameters included, and not just the title.
    const QStringList dropped =
        DefinitionsForDrop({QUrl::fromLocalFile(entry)}, fx->fakes.icons, fx->fakes.shell).definitions;
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(b.Data().StrHolder1, (QStringList{Definition("A", "/bin/A"), dropped.at(0)}));
    QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "Browser"}));
    QCOMPARE(b.ProgramButtons().size(), 2);
    QTRY_COMPARE(SavedTitles(), (QStringList{"A", "Browser"}));
    // The bar shows the new button, then folds by its timer.
    QVERIFY(b.height() > 1);
    QTRY_VERIFY_WITH_TIMEOUT(b.height() == 1, 5000);
}

#include "tst_direct_use.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Direct use of the bar: dropping items onto it, dragging its buttons into a
// new order, and the keyboard, with synthesized drag-and-drop events and keys.

#include "bar/BarCommands.h"
#include "bar/Main.h"
#include "widgets/SpeedButton.h"
#include "tests/testkit/BarFixture.h"
#include "tests/testkit/Definitions.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QStringList Titles(const QStringList& list)
{
    QStringList titles;
    for (const QString& line : list)
        titles.append(SplitDefinition(line)[Title]);
    return titles;
}

// The left edge of program button `index` and a point inside it.
int ButtonX(int index)
{
    return 45 + 36 * index + 10;
}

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
    const QPoint at(x, 12);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &drop);
    return drop.isAccepted();
}

}  // namespace

class TestDirectUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void dropAddsWhereItLands_data();
    void dropAddsWhereItLands();
    void insertionMarkFollowsTheDrag();
    void refusedContentIsNeitherAcceptedNorAdded();
    void refusedDragHoldsTheBarOpenOnlyWhileItMoves();
    void refusedItemsAreToldAndTheRestAdded();
    void manyDroppedPicturesAreMadeWhileTheBarAnswers();
    void dragAtTheCornerOpensAndHoldsTheBar();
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

private:
    std::unique_ptr<BarFixture> fx;
    QTemporaryDir dir;

    QString MakeFile(const QString& name)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return file.fileName();
    }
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
    fx.reset();
}

void TestDirectUse::dropAddsWhereItLands_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("over the menu button: first") << 10 << QStringList{"new", "A", "B", "C"};
    QTest::newRow("over the second button: before it") << ButtonX(1) << QStringList{"A", "new", "B", "C"};
    QTest::newRow("over the last button") << ButtonX(2) << QStringList{"A", "B", "new", "C"};
    QTest::newRow("past the last button: at the end") << ButtonX(3) << QStringList{"A", "B", "C", "new"};
}

void TestDirectUse::dropAddsWhereItLands()
{
    QFETCH(int, x);
    QFETCH(QStringList, titles);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    b.pnlMainMouseMove();
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    QVERIFY(DragAndDrop(b, *data, x));
    QCOMPARE(Titles(b.Data().StrHolder1), titles);
    QCOMPARE(b.ProgramButtons().size(), 4);
    QCOMPARE(b.ProgramButtons().at(titles.indexOf("new"))->toolTip(), QStringLiteral("new"));
    QCOMPARE(b.width(), 36 * 4 + 116);
    // In the settings file while the program runs.
    QTRY_COMPARE(SavedTitles(), titles);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
}

void TestDirectUse::insertionMarkFollowsTheDrag()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B")});
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    QFrame* mark = b.findChild<QFrame*>("dropMark");
    QVERIFY(mark);
    QVERIFY(!mark->isVisible());
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    QVERIFY(enter.isAccepted());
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
    QCOMPARE(b.Data().StrHolder1.size(), 2);
}

void TestDirectUse::refusedContentIsNeitherAcceptedNorAdded()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    QMimeData data;
    data.setText(QStringLiteral("just some words"));
    data.setData("image/png", "\x89PNG");
    QDragEnterEvent enter(QPoint(ButtonX(0), 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    QVERIFY(!enter.isAccepted());
    QVERIFY(!b.findChild<QFrame*>("dropMark")->isVisible());
    QVERIFY(!DragAndDrop(b, data, ButtonX(0)));
    QCOMPARE(Titles(b.Data().StrHolder1), QStringList{"A"});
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
    QCOMPARE(b.height(), 38);
    // Qt tells no leave of a drag the bar did not accept: the timer folds the
    // bar once the drag stops moving over it.
    QTRY_COMPARE_WITH_TIMEOUT(b.geometry(), QRect(0, 0, 1, 1), 4000);
}

void TestDirectUse::refusedItemsAreToldAndTheRestAdded()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    const QString good = MakeFile("good.txt");
    const QString piped = MakeFile("bad|name.txt");
    const auto data = UriList(
        {QUrl::fromLocalFile(piped), QUrl::fromLocalFile(good), QUrl::fromLocalFile(dir.filePath("vanished.txt"))});
    QVERIFY(DragAndDrop(b, *data, ButtonX(1)));
    QCOMPARE(Titles(b.Data().StrHolder1), (QStringList{"A", "good"}));
    for (const QString& line : b.Data().StrHolder1)
        QCOMPARE(line.count(u'|'), 6);
    // Told once the drop has been answered, in one box.
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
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
    QTRY_VERIFY(fx->fakes.icons.asked.isEmpty());
    QList<QUrl> files;
    for (int i = 0; i < 30; ++i)
        files.append(QUrl::fromLocalFile(MakeFile(QStringLiteral("picture-%1.png").arg(i))));
    const auto data = UriList(files);
    QVERIFY(DragAndDrop(toolbar, *data, ButtonX(0)));
    QVERIFY2(fx->fakes.icons.asked.size() <= 1, qPrintable(fx->fakes.icons.asked.join(u' ')));
    QCOMPARE(toolbar.Data().StrHolder1.size(), 30);
    QCOMPARE(toolbar.ProgramButtons().size(), 30);
    // Every picture is made in the end.
    const auto allMade = [this, &files] {
        return std::all_of(files.cbegin(), files.cend(),
                           [this](const QUrl& file) { return fx->fakes.icons.asked.contains(file.toLocalFile()); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(allMade(), 10000);
}

void TestDirectUse::dragAtTheCornerOpensAndHoldsTheBar()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    const auto data = UriList({QUrl::fromLocalFile(MakeFile("new.txt"))});
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &enter);
    QCOMPARE(b.geometry(), QRect(0, 0, 152, 38));
    QVERIFY(b.Timer1Running());
    // A drag resting over the bar holds it open past the timer's two periods.
    QTest::qWait(2600);
    QCOMPARE(b.height(), 38);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&b, &leave);
    QElapsedTimer sinceLeave;
    sinceLeave.start();
    QTRY_COMPARE_WITH_TIMEOUT(b.height(), 1, 4000);
    QVERIFY2(sinceLeave.elapsed() >= 900 && sinceLeave.elapsed() <= 3000,
             qPrintable(QString::number(sinceLeave.elapsed())));
}

void TestDirectUse::buttonDropMovesItsDefinition_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("first to before the last") << 0 << ButtonX(2) << QStringList{"B", "A", "C"};
    QTest::newRow("first to the end") << 0 << ButtonX(3) << QStringList{"B", "C", "A"};
    QTest::newRow("last to the front") << 2 << 5 << QStringList{"C", "A", "B"};
    QTest::newRow("onto itself") << 1 << ButtonX(1) << QStringList{"A", "B", "C"};
    QTest::newRow("just after itself") << 1 << ButtonX(2) << QStringList{"A", "B", "C"};
}

void TestDirectUse::buttonDropMovesItsDefinition()
{
    QFETCH(int, from);
    QFETCH(int, x);
    QFETCH(QStringList, titles);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A"), Definition("B", "/bin/B"), Definition("C", "/bin/C")});
    const int storesBefore = fx->fakes.profile.stores;
    const std::unique_ptr<QMimeData> data(b.GetButtonDragData(from));
    QVERIFY(DragAndDrop(b, *data, x));
    QCOMPARE(Titles(b.Data().StrHolder1), titles);
    QStringList tooltips;
    for (const TSpeedButton* button : b.ProgramButtons())
        tooltips.append(button->toolTip());
    QCOMPARE(tooltips, titles);
    const bool moved = titles != QStringList{"A", "B", "C"};
    QTest::qWait(20);
    QCOMPARE(fx->fakes.profile.stores, storesBefore + (moved ? 1 : 0));
    if (moved)
        QCOMPARE(SavedTitles(), titles);
}

void TestDirectUse::foreignButtonDataIsRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    QTest::newRow("another copy of the program") << QByteArray::number(QCoreApplication::applicationPid() + 1) + " 1 0";
    QTest::newRow("another bar") << pid + " 2 0";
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
    QTest::mouseMove(button, QPoint(5 + QApplication::startDragDistance() - 2, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5 + QApplication::startDragDistance() - 2, 5));
    QCOMPARE(drags.size(), 0);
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
    auto marked = [&b] {
        QList<int> marks;
        const QList<TSpeedButton*> buttons = b.ProgramButtons();
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons.at(i)->hasFocusMark())
                marks.append(i);
        }
        return marks;
    };
    QCOMPARE(marked(), QList<int>{0});
    const struct {
        Qt::Key key;
        int expected;
    } steps[] = {{Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2},
                 {Qt::Key_Home, 0}, {Qt::Key_End, 2},   {Qt::Key_Left, 1}};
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
    QTest::keyClick(&b, Qt::Key_Right);
    QTest::keyClick(&b, Qt::Key(key));
    QCOMPARE(fx->fakes.shell.requests.size(), 1);
    QCOMPARE(fx->fakes.shell.requests.first().file, QStringLiteral("/bin/B"));
    QCOMPARE(b.height(), 1);  // folded, as after a click
}

void TestDirectUse::digitsSwitchBars()
{
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.Data().StrHolder2 = QStringList{Definition("X", "/bin/X"), Definition("Y", "/bin/Y")};
    b.DoOpenWithKeyboard();
    QTest::keyClick(&b, Qt::Key_2);
    QCOMPARE(b.Data().CurrentBar, 2);
    QVERIFY(fx->sbBar(2)->isChecked());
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
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
}

void TestDirectUse::menuKeyAndAltDownOpenTheMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TfrmToolbar& b = fx->StartWith({Definition("A", "/bin/A")});
    b.DoOpenWithKeyboard();
    bool seen = false;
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
        QTest::qWait(600);
        QTest::keyClick(&b, i % 2 ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(b.height(), 38);
    }
    QTest::keyClick(&b, Qt::Key_Escape);
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
}

QTEST_MAIN(TestDirectUse)
#include "tst_direct_use.moc"

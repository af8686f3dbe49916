// SPDX-License-Identifier: GPL-3.0-or-later
// The bar window with fake desktop services: start-up, buttons, bar switching,
// folding and revealing, launching from a button.

#include "bar/BarCommands.h"
#include "bar/Clock.h"
#include "tests/testkit/BarFixture.h"
#include "tests/testkit/Definitions.h"
#include "bar/Main.h"
#include "widgets/SpeedButton.h"
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QEnterEvent>
#include <QTemporaryFile>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The x positions as text, left to right in the order of ProgramButtons(), so that a whole row can
// be compared with one list of strings such as {"45", "81", "117"}.
QStringList Lefts(const QList<TSpeedButton*>& buttons)
{
    QStringList lefts;
    for (const TSpeedButton* b : buttons)
        lefts.append(QString::number(b->x()));
    return lefts;
}

// The Tag of each button in the order of ProgramButtons(). The tests expect 0, 1, 2 and so on
// after every build: a gap, a repeat or another order would mean that a button no longer stands
// for the list entry of the same index.
QList<int> Tags(const QList<TSpeedButton*>& buttons)
{
    QList<int> tags;
    for (const TSpeedButton* b : buttons)
        tags.append(b->Tag);
    return tags;
}

}  // namespace

// Each test works on a fixture of its own. What the bar reads at its start, such as the settings
// document or the screen's corner, is put into fx->fakes before fx->Start(). Lists changed later
// through Data() show only after something rebuilds the buttons. A slot whose name ends in _data
// supplies the rows for the test of the same name, which then runs once for each row.
class TestToolbar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startsFoldedAtTheCorner();
    void firstBuildUsesTheRestoredLists();
    void shortBarNameListIsCompleted();
    void liesAtThePrimaryMonitorsCorner_data();
    void liesAtThePrimaryMonitorsCorner();
    void followsTheMonitorsWithoutARestart();
    void goesBackToTheCornerWhenPlacedElsewhere();
    void openWidthAndClock_data();
    void openWidthAndClock();
    void enteringThePixelOpensTheBar();
    void pointerAtACoveredCornerOpensTheBar();
    void desktopCornerActionIsExplained();
    void selectorsSwitchBars();
    void clickOnTheDownSelectorRebuildsTheSameButtons();
    void switchUnderThePointerShowsTheNewBarAndEntersItsButton();
    void buttonTooltipAndIconSource();
    void shrinkOnFoldedBarChangesNothing();
    void deactivationFolds();
    void foldsTwoSecondsAfterOneMovement();
    void foldsOneToTwoSecondsAfterTheLastMovement();
    void launchSuccessFolds();
    void launchFailureShowsTheBoxAndKeepsTheBarOpen();
    void longParametersArriveWhole();
    void iconErrorAtStartUpStillBuildsTheWholeBar();
    void menuItemsCallTheirCommands_data();
    void menuItemsCallTheirCommands();
    void iconOutOfMemoryStillBuildsTheWholeBar();
    void barWiderThanTheScreenStaysAtTheCorner();
    void endingBySignalReportsAFailedSaveWithoutABox();
    void startUpMakesGlyphsOnlyOnceTheBarIsShown();
    void openingBeforeTheGlyphsAreMadeShowsThemAll();
    void openingBeforeTheFoldedBarIsDrawnShowsEveryButton();
    void customizeCancelledKeepsTheListButRebuildsAndFolds();
    void customizeStoresTheEditedListOfTheBarShown();
    void barNamesSetTheSelectorsTooltips();
    void barNamesCancelledChangeNothing();
    void listChangesReachTheFileWhileRunning_data();
    void listChangesReachTheFileWhileRunning();
    void runFoldsBeforeTheDialog();
    void aboutDoesNotFold();
    void openWithKeyboardOpensAndTakesTheKeyboard();
    void escapeFoldsTheOpenBar();
    void openWithKeyboardFoldsByTheTimer();
    void foldingWhileActiveGivesTheKeyboardBack();
    void foldingByTheTimerGivesTheKeyboardBack();
    void lossOfTheKeyboardHeardLate();
    void programStartedFromTheBarKeepsTheKeyboardForItsWindow();
    void foldedBarTakesNoKeys_data();
    void foldedBarTakesNoKeys();
    void foldingHidesTheTooltip();
    void closingTheBarEndsTheProgramAsExitDoes();
    void commandMenuItems();
    void trayIconJoinsOnceTheBarIsOnTheScreen();
    void startAtLoginMarkShowsTheFilesWhenTheMenuOpens();
    void startAtLoginTogglesTheFiles();
    void startAtLoginFailureIsShownAndTheMarkStaysAsTheFilesAre();
    void menuButtonOpensTheMenuBelowItOnPress();
    void selectorMovementDoesNotKeepTheBarOpen_data();
    void selectorMovementDoesNotKeepTheBarOpen();
    void tooltipsShowTitlesAndNamesAsPlainText_data();
    void tooltipsShowTitlesAndNamesAsPlainText();

private:
    // Owns the bar and its fake services. The reference that Start() returns is good only while
    // the fixture keeps that bar, so no test may use it after End() or after cleanup().
    std::unique_ptr<BarFixture> fx;
};

// Qt Test calls this before every test function and again before every data row, so settings,
// recorded launches and messages never carry over from one run to the next.
void TestToolbar::init()
{
    fx = std::make_unique<BarFixture>();
}

// Called after a failed test too, so the bar and its timers are gone before the next fixture is
// made.
void TestToolbar::cleanup()
{
    fx.reset();
}

// Folded, the bar is a window of one pixel at the corner, with both the fold timer and the clock
// stopped. Many tests below use this geometry as the sign that the bar has folded.
void TestToolbar::startsFoldedAtTheCorner()
{
    TfrmToolbar& b = fx->Start();
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    QVERIFY(!b.Timer1Running());
    QCOMPARE(b.Data().CurrentBar, 1);
    // Comparing with a list of exactly one entry also shows that the bar was prepared once and not
    // twice.
    QCOMPARE(fx->fakes.screen.preparedBars, QList<QWidget*>{&b});
    QVERIFY(b.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(b.windowFlags() & Qt::FramelessWindowHint);
    // The placeholder is gone; the fixed controls remain.
    QVERIFY(!fx->pnlMain()->findChild<TSpeedButton*>(QStringLiteral("sbTest")));
    QVERIFY(b.ProgramButtons().isEmpty());
    // The four are the menu button and the three selectors. Only direct children count, and a
    // placeholder left behind would make them five.
    QCOMPARE(fx->pnlMain()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly).size(), 4);
    QVERIFY(fx->sbBar(1)->isChecked());
    QVERIFY(!fx->RxClock1()->isRunning());
}

void TestToolbar::firstBuildUsesTheRestoredLists()
{
    // The document has to be in place before Start(), which reads it. StrHolder1 holds the
    // programs of bar 1 and StrHolder4 the names of the bars. An entry such as "A|/bin/a||||0|"
    // gives the title A and the program /bin/a, then leaves the parameters, the directory and the
    // icon file empty.
    fx->fakes.profile.document =
        IniDocument::Parse("[Buttons.StrHolder1_Strings]\nCount=2\nItem0=A|/bin/a||||0|\nItem1=B|/bin/b||||0|\n"
                           "[Buttons.StrHolder4_Strings]\nCount=3\nItem0=Work\nItem1=Play\nItem2=Misc\n");
    TfrmToolbar& b = fx->Start();
    QCOMPARE(b.ButtonCount(), 2);
    QCOMPARE(b.ProgramButtons().size(), 2);
    QCOMPARE(fx->sbBar(2)->toolTip(), QStringLiteral("Play"));
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
}

void TestToolbar::shortBarNameListIsCompleted()
{
    // Two names are stored for three selectors. The names that exist are kept and only the absent
    // third one is filled in, as "Bar 3", so every selector has a tooltip.
    fx->fakes.profile.document = IniDocument::Parse("[Buttons.StrHolder4_Strings]\nCount=2\nItem0=One\nItem1=Two\n");
    TfrmToolbar& b = fx->Start();
    QCOMPARE(b.Data().StrHolder4, (QStringList{"One", "Two", "Bar 3"}));
    QCOMPARE(fx->sbBar(3)->toolTip(), QStringLiteral("Bar 3"));
}

// The corner is the primary monitor's top left point in desktop coordinates. It may be negative,
// or lie where (0, 0) is on no monitor at all, so a bar that assumed the origin would fail three
// of these four rows.
void TestToolbar::liesAtThePrimaryMonitorsCorner_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("primary at the origin") << QPoint(0, 0);
    QTest::newRow("primary right of another") << QPoint(1280, 0);
    QTest::newRow("origin on no monitor") << QPoint(0, 232);
    QTest::newRow("primary left of the origin") << QPoint(-1920, -120);
}

void TestToolbar::liesAtThePrimaryMonitorsCorner()
{
    QFETCH(QPoint, corner);
    fx->fakes.screen.corner = corner;
    TfrmToolbar& b = fx->Start();
    QCOMPARE(b.geometry(), QRect(corner, QSize(1, 1)));
    // Opening and folding must change the size alone: 116 x 38 is the open bar without program
    // buttons, and both geometries start at the same corner.
    b.pnlMainMouseMove();
    QCOMPARE(b.geometry(), QRect(corner, QSize(116, 38)));
    b.DoShrink();
    QCOMPARE(b.geometry(), QRect(corner, QSize(1, 1)));
}

void TestToolbar::followsTheMonitorsWithoutARestart()
{
    TfrmToolbar& b = fx->Start();
    // The bar installs this callback when it starts. It is checked first because the test calls it
    // directly in place of a real change of monitors.
    QVERIFY(fx->fakes.screen.monitorsChanged);
    // Another monitor becomes primary while the bar is folded: it moves there folded.
    fx->fakes.screen.corner = QPoint(1024, 0);
    fx->fakes.screen.monitorsChanged();
    QCOMPARE(b.geometry(), QRect(1024, 0, 1, 1));
    // While it is open it moves open, and keeps opening at its new place.
    b.pnlMainMouseMove();
    fx->fakes.screen.corner = QPoint(0, 100);
    fx->fakes.screen.monitorsChanged();
    QCOMPARE(b.geometry(), QRect(0, 100, 116, 38));
    b.DoShrink();
    b.pnlMainMouseMove();
    QCOMPARE(b.geometry(), QRect(0, 100, 116, 38));
}

// Some window managers place a new window where they like, whatever position
// it asks for: the bar goes back to its corner, but does not fight a manager
// that keeps putting it at the same other place.
void TestToolbar::goesBackToTheCornerWhenPlacedElsewhere()
{
    fx->fakes.screen.corner = QPoint(1024, 0);
    TfrmToolbar& b = fx->Start();
    // Stands for a window manager that moves the window. The bar answers later, from the event
    // loop, hence the waiting comparison after it.
    b.move(0, 0);
    QTRY_COMPARE(b.geometry(), QRect(1024, 0, 1, 1));
    b.move(0, 0);
    // Long enough for a second return to the corner to happen if the bar tried one. A comparison
    // made at once would pass even if the bar were about to move back.
    QTest::qWait(50);
    QCOMPARE(b.pos(), QPoint(0, 0));
    // Opening asks for the corner again.
    b.pnlMainMouseMove();
    QCOMPARE(b.geometry(), QRect(1024, 0, 116, 38));
    // After another monitor became primary the bar is put back once more.
    fx->fakes.screen.corner = QPoint(0, 100);
    fx->fakes.screen.monitorsChanged();
    b.move(0, 0);
    QTRY_COMPARE(b.pos(), QPoint(0, 100));
}

// The fixed controls take 116 pixels and each program button adds 36. One button gives 116 + 36 =
// 152, and five give 116 + 180 = 296.
void TestToolbar::openWidthAndClock_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("width");
    QTest::newRow("empty bar") << 0 << 116;
    QTest::newRow("one button") << 1 << 152;
    QTest::newRow("five buttons") << 5 << 296;
}

void TestToolbar::openWidthAndClock()
{
    QFETCH(int, buttons);
    QFETCH(int, width);
    TfrmToolbar& b = fx->Start();
    for (int i = 0; i < buttons; ++i)
        b.Data().StrHolder1.append(Definition(QStringLiteral("P%1").arg(i), QStringLiteral("/bin/true")));
    // Rebuilding also opens the bar. It is folded again on the next line, so that the geometry
    // checked below comes from opening it by a movement.
    b.DoRefreshButtons();
    b.DoShrink();
    b.pnlMainMouseMove();
    QCOMPARE(b.geometry(), QRect(0, 0, width, 38));
    QCOMPARE(fx->pnlMain()->geometry(), QRect(0, 0, width, 38));
    // The clock is 64 wide and starts 66 from the right edge, which leaves a margin of 2. With
    // five buttons it lies at 296 - 66 = 230 and ends at 294, clear of the last button, which ends
    // at 45 + 4 * 36 + 34 = 223.
    QCOMPARE(fx->RxClock1()->geometry(), QRect(width - 66, 2, 64, 34));
    QVERIFY(fx->RxClock1()->isRunning());
    QVERIFY(b.Timer1Running());
    QVERIFY(b.MouseSeen());
}

void TestToolbar::enteringThePixelOpensTheBar()
{
    TfrmToolbar& b = fx->Start();
    // Coming back to the same pixel brings only an Enter event.
    QEnterEvent enter(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0));
    // The event goes straight to the panel, without any mouse move, and is handled before
    // sendEvent returns, so the results can be checked at once.
    QApplication::sendEvent(fx->pnlMain(), &enter);
    QCOMPARE(b.geometry(), QRect(0, 0, 116, 38));
    QVERIFY(b.Timer1Running());
}

void TestToolbar::pointerAtACoveredCornerOpensTheBar()
{
    // A window manager's own window over the corner takes the pointer there;
    // the screen reports it and the bar opens as under the pointer.
    TfrmToolbar& b = fx->Start();
    QVERIFY(fx->fakes.screen.cornerTouched);
    // The report must have the full effect of a movement over the panel: the bar is open, the
    // timer runs and the movement is noted. Were the last two left out, the bar would open without
    // being on its way to fold again.
    fx->fakes.screen.cornerTouched();
    QCOMPARE(b.geometry(), QRect(0, 0, 116, 38));
    QVERIFY(b.Timer1Running());
    QVERIFY(b.MouseSeen());
}

void TestToolbar::desktopCornerActionIsExplained()
{
    TfrmToolbar& b = fx->Start();
    QVERIFY(fx->fakes.screen.cornerShared);
    fx->fakes.screen.cornerShared(QStringLiteral("Set the corner to No Action"));
    QCOMPARE(fx->fakes.dialogs.MessageTexts(), QStringList{QStringLiteral("Set the corner to No Action")});
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));  // the notice does not open the bar
}

void TestToolbar::selectorsSwitchBars()
{
    TfrmToolbar& b = fx->Start();
    b.Data().StrHolder1 = QStringList{Definition("One", "/bin/one")};
    b.Data().StrHolder2 = QStringList{Definition("A", "/bin/a"), Definition("B", "/bin/b"), Definition("C", "/bin/c")};
    b.pnlMainMouseMove();
    // Switching bars must neither start nor stop the fold timer, so its state before the click is
    // compared with its state after it, whichever that is.
    const bool timerBefore = b.Timer1Running();
    QTest::mouseClick(fx->sbBar(2), Qt::LeftButton);
    QCOMPARE(b.Data().CurrentBar, 2);
    QVERIFY(fx->sbBar(2)->isChecked());
    QVERIFY(!fx->sbBar(1)->isChecked());
    // The first program button starts at 45 and the next ones follow every 36 pixels: 45, 81, 117.
    // The width grows by the same step, to 116 + 3 * 36 = 224.
    QCOMPARE(Lefts(b.ProgramButtons()), (QStringList{"45", "81", "117"}));
    QCOMPARE(Tags(b.ProgramButtons()), (QList<int>{0, 1, 2}));
    QCOMPARE(b.ProgramButtons().at(1)->toolTip(), QStringLiteral("B"));
    QCOMPARE(b.width(), 116 + 3 * 36);
    QCOMPARE(b.Timer1Running(), timerBefore);

    QTest::mouseClick(fx->sbBar(1), Qt::LeftButton);
    QCOMPARE(b.Data().CurrentBar, 1);
    QCOMPARE(b.ProgramButtons().size(), 1);
    QCOMPARE(b.ProgramButtons().front()->toolTip(), QStringLiteral("One"));
    QCOMPARE(b.width(), 152);
    // Going back to bar 1 must leave the list of bar 2 as it was: a switch rebuilds buttons from
    // the lists but does not change the lists.
    QCOMPARE(b.Data().StrHolder2.size(), 3);
}

void TestToolbar::clickOnTheDownSelectorRebuildsTheSameButtons()
{
    TfrmToolbar& b = fx->Start();
    b.Data().StrHolder1 = QStringList{Definition("One", "/bin/one"), Definition("Two", "/bin/two")};
    // The bar was built empty at its start and its list filled afterwards, so the two buttons can
    // come only from a rebuild made by this click. The selector is already down and must stay
    // down, since one of them always shows the current bar.
    QTest::mouseClick(fx->sbBar(1), Qt::LeftButton);
    QVERIFY(fx->sbBar(1)->isChecked());
    QCOMPARE(b.Data().CurrentBar, 1);
    QCOMPARE(Tags(b.ProgramButtons()), (QList<int>{0, 1}));
    QCOMPARE(b.ButtonCount(), 2);
}

void TestToolbar::switchUnderThePointerShowsTheNewBarAndEntersItsButton()
{
    TfrmToolbar& b = fx->Start();
    b.Data().StrHolder1 = QStringList{Definition("One", "/bin/one")};
    b.Data().StrHolder2 = QStringList{Definition("A", "/bin/a"), Definition("B", "/bin/b")};
    b.DoRefreshButtons();  // open, bar 1
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // The pointer rests on the first program button: the button that takes
    // its place on the next bar is under it.
    QTest::mouseMove(b.ProgramButtons().front(), QPoint(10, 10));
    QTRY_VERIFY(b.ProgramButtons().front()->underMouse());

    // One handler serves all the selectors and takes the bar from the selector passed to it.
    // Called directly, it leaves the pointer resting on the place where the first button of the
    // new bar will appear.
    b.sbBar1Click(fx->sbBar(2));
    QVERIFY(fx->pnlMain()->isVisible());
    // Read after the switch, as a list taken before it would hold the single button of bar 1. The
    // new first button must count as under the pointer although the pointer has not moved, and the
    // second, 36 pixels to the right, must not.
    const QList<TSpeedButton*> buttons = b.ProgramButtons();
    QCOMPARE(Tags(buttons), (QList<int>{0, 1}));
    for (TSpeedButton* button : buttons)
        QVERIFY(button->isVisible());
    QVERIFY(buttons.front()->underMouse());
    QVERIFY(!buttons.back()->underMouse());
    QVERIFY(fx->sbMenu()->isVisible() && fx->sbBar(1)->isVisible() && fx->RxClock1()->isVisible());

    // Built while the bar is hidden, the buttons show with it.
    b.hide();
    // A child made while its window is hidden does not show by itself if it was left explicitly
    // hidden. This build takes place between hide() and show(), to see that the buttons come up
    // together with the bar.
    b.sbBar1Click(fx->sbBar(1));
    b.show();
    QVERIFY(fx->pnlMain()->isVisible());
    QCOMPARE(b.ProgramButtons().size(), 1);
    QVERIFY(b.ProgramButtons().front()->isVisible());
}

void TestToolbar::buttonTooltipAndIconSource()
{
    const QImage red = FakeIconService::SolidIcon(0xFFFF0000);
    fx->fakes.icons.icons.insert(QStringLiteral("/bin/cmd"), {red});
    fx->fakes.icons.icons.insert(QStringLiteral("/icons/x.png"), {red});
    TfrmToolbar& b = fx->Start();
    // The first entry names no icon file, so its picture is asked for by the program's path. The
    // second names one, which is then asked for instead of the program, not in addition to it.
    b.Data().StrHolder1 =
        QStringList{Definition(QString(), "/bin/cmd"), Definition("Titled", "/bin/other", "/icons/x.png")};
    // Forgets what was asked during the start, so that the checks below speak of this rebuild
    // alone.
    fx->fakes.icons.asked.clear();
    b.DoRefreshButtons();
    const auto buttons = b.ProgramButtons();
    // An entry without a title gets no tooltip; the program's path is not put in its place.
    QVERIFY(buttons.at(0)->toolTip().isEmpty());
    QCOMPARE(buttons.at(1)->toolTip(), QStringLiteral("Titled"));
    QVERIFY(fx->fakes.icons.asked.contains(QStringLiteral("/bin/cmd")));
    QVERIFY(fx->fakes.icons.asked.contains(QStringLiteral("/icons/x.png")));
    QVERIFY(!fx->fakes.icons.asked.contains(QStringLiteral("/bin/other")));
    QVERIFY(!buttons.at(0)->glyph().isNull());
    // A button is 34 pixels wide and the next one starts 36 pixels further on, which leaves a gap
    // of 2 between them.
    QCOMPARE(buttons.at(0)->size(), QSize(34, 34));
}

void TestToolbar::shrinkOnFoldedBarChangesNothing()
{
    TfrmToolbar& b = fx->Start();
    // Folding can be asked for more than once, for example by the timer and by a deactivation, so
    // a second call must change nothing and must not start the timer.
    b.DoShrink();
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    QVERIFY(!b.Timer1Running());
}

void TestToolbar::deactivationFolds()
{
    TfrmToolbar& b = fx->Start();
    b.pnlMainMouseMove();
    QCOMPARE(b.height(), 38);
    // Deactivation folds within the call itself, without waiting for the fold timer, and stops
    // that timer, which would otherwise go on for a bar already folded.
    b.AppEvents1Deactivate();
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    QVERIFY(!b.Timer1Running());
}

void TestToolbar::foldsTwoSecondsAfterOneMovement()
{
    TfrmToolbar& b = fx->Start();
    QElapsedTimer clock;
    b.pnlMainMouseMove();
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(b.width(), 1, 4000);
    const qint64 elapsed = clock.elapsed();
    // The clock starts just after the movement, so the two seconds may read a little short: 100 ms
    // are allowed below and a full second above, for a busy machine. The wait before it goes up to
    // 4 s, so that a late fold fails here and prints the time measured.
    QVERIFY2(elapsed >= 1900, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed <= 3000, qPrintable(QString::number(elapsed)));
}

void TestToolbar::foldsOneToTwoSecondsAfterTheLastMovement()
{
    TfrmToolbar& b = fx->Start();
    QElapsedTimer clock;
    clock.start();
    // Keep moving for 1.3 s: the bar must stay open meanwhile.
    while (clock.elapsed() < 1300) {
        b.pnlMainMouseMove();
        QTest::qWait(100);
        QCOMPARE(b.height(), 38);
    }
    b.pnlMainMouseMove();
    QElapsedTimer sinceLast;
    sinceLast.start();
    QTRY_COMPARE_WITH_TIMEOUT(b.width(), 1, 4000);
    const qint64 elapsed = sinceLast.elapsed();
    // This limit shows that later movements count. Were the two seconds measured from the first
    // movement, the bar would fold at 2.0 s, only about 0.7 s after the last one at 1.3 s, which
    // is below 900 ms.
    QVERIFY2(elapsed >= 900, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed <= 2600, qPrintable(QString::number(elapsed)));
}

void TestToolbar::launchSuccessFolds()
{
    TfrmToolbar& b = fx->Start();
    // The fields are the title, the program, the parameters, the directory and the icon file,
    // followed by one more. The second, third and fourth must reach the shell as file, parameters
    // and directory, none of them swapped or joined.
    b.Data().StrHolder1 = QStringList{BuildDefinition({"Calc", "/usr/bin/calc", "-x 1", "/tmp/work", "", "0"})};
    b.DoRefreshButtons();
    // The rebuild leaves the bar open. Checking that here makes the folded geometry further down
    // the effect of the launch.
    QCOMPARE(b.width(), 152);
    QTest::mouseClick(b.ProgramButtons().front(), Qt::LeftButton);
    QCOMPARE(fx->fakes.shell.requests.size(), 1);
    const ShellRequest request = fx->fakes.shell.requests.front();
    QCOMPARE(request.file, QStringLiteral("/usr/bin/calc"));
    QCOMPARE(request.parameters, QStringLiteral("-x 1"));
    QCOMPARE(request.directory, QStringLiteral("/tmp/work"));
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    QVERIFY(fx->fakes.dialogs.messages.isEmpty());
}

void TestToolbar::launchFailureShowsTheBoxAndKeepsTheBarOpen()
{
    TfrmToolbar& b = fx->Start();
    // Set before the click, since the fake shell answers every launch with this result. A failure
    // must be told in one box and leave the bar open, so that the user can try another button.
    fx->fakes.shell.result = {false, LaunchFailure::FileNotFound};
    b.Data().StrHolder1 = QStringList{Definition("Missing", "/no/such/program")};
    b.DoRefreshButtons();
    QTest::mouseClick(b.ProgramButtons().front(), Qt::LeftButton);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 1);
    const MessageRequest box = fx->fakes.dialogs.messages.front().request;
    QCOMPARE(box.caption, QStringLiteral("Dovrane"));
    QCOMPARE(box.text, QStringLiteral("File was not found."));
    QCOMPARE(box.icon, MessageIcon::Error);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QCOMPARE(b.height(), 38);
}

void TestToolbar::longParametersArriveWhole()
{
    TfrmToolbar& b = fx->Start();
    // The parameters have 300 characters and the program's path 5 + 280 + 5 = 290. A copy through
    // a buffer of 256 characters, for instance, would cut both and fail the comparisons.
    const QString parameters(300, u'p');
    const QString program = QStringLiteral("/opt/") + QString(280, u'd') + QStringLiteral("/tool");
    b.Data().StrHolder1 = QStringList{BuildDefinition({"Long", program, parameters, "", "", "0"})};
    b.DoRefreshButtons();
    QTest::mouseClick(b.ProgramButtons().front(), Qt::LeftButton);
    QCOMPARE(fx->fakes.shell.requests.size(), 1);
    QCOMPARE(fx->fakes.shell.requests.front().parameters, parameters);
    QCOMPARE(fx->fakes.shell.requests.front().file, program);
}

void TestToolbar::iconErrorAtStartUpStillBuildsTheWholeBar()
{
    fx->fakes.icons.notIconFiles = QStringList{QStringLiteral("/bad/file")};
    fx->fakes.profile.document = IniDocument::Parse(
        "[Buttons.StrHolder1_Strings]\nCount=3\nItem0=A|/bin/a||||0|\nItem1=B|/bad/file||||0|\nItem2=C|/bin/c||||0|\n");
    TfrmToolbar& b = fx->Start();
    QCOMPARE(b.ProgramButtons().size(), 3);
    // The entry keeps its button, only without a picture. Were the button dropped, the ones after
    // it would move one place and no longer match their entries in the list.
    QVERIFY(b.ProgramButtons().at(1)->glyph().isNull());
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    // The box comes from the event loop after the start has finished, so it is waited for. The
    // short wait after it then gives a second box for the same file time to show up.
    QTRY_COMPARE(fx->fakes.dialogs.messages.size(), 1);
    QCOMPARE(fx->fakes.dialogs.messages.front().request.text,
             QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file."));
    QTest::qWait(50);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 1);
}

void TestToolbar::menuItemsCallTheirCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("command");
    QTest::newRow("Customize") << "miCustomize"
                               << "customize";
    QTest::newRow("Add Application") << "miAddApplication"
                                     << "pickApplication";
    QTest::newRow("Set Bar Names") << "miSetBarNames"
                                   << "barNames";
    QTest::newRow("Run") << "miRun"
                         << "run";
    QTest::newRow("About") << "miAbout"
                           << "about";
}

void TestToolbar::menuItemsCallTheirCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, command);
    fx->Start();
    QAction* action = nullptr;
    // The items are found by object name rather than by caption. With no match the pointer stays
    // null and the QVERIFY below ends the test before it is used.
    for (QAction* a : fx->pmnuCustomize()->actions()) {
        if (a->objectName() == item)
            action = a;
    }
    QVERIFY(action);
    action->trigger();
    // Comparing the whole list, and not just looking for the command in it, also shows that the
    // item ran nothing else and ran its command once.
    QCOMPARE(fx->commands.calls, QStringList{command});
    QVERIFY(fx->fakes.dialogs.messages.empty());
}

// One picture that cannot be made (out of memory) costs its button's glyph,
// not the rest of the bar.
void TestToolbar::iconOutOfMemoryStillBuildsTheWholeBar()
{
    // The second entry names its own icon file in the fifth field, so this path is what is asked
    // for, and the request fails for want of memory. The third entry has a picture, to show that
    // the work goes on past the failure.
    fx->fakes.icons.outOfMemoryFiles = QStringList{QStringLiteral("/huge/picture")};
    fx->fakes.icons.icons.insert(QStringLiteral("/bin/c"), {FakeIconService::SolidIcon(0xFF2040C0)});
    fx->fakes.profile.document = IniDocument::Parse(
        "[Buttons.StrHolder1_Strings]\nCount=3\nItem0=A|/bin/a||||0|\nItem1=B|/bin/b|||/huge/picture|0|\n"
        "Item2=C|/bin/c||||0|\n");
    TfrmToolbar& b = fx->Start();
    QCOMPARE(b.ProgramButtons().size(), 3);
    QCOMPARE(b.ButtonCount(), 3);
    QCOMPARE(b.ProgramButtons().at(2)->toolTip(), QStringLiteral("C"));
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    // The error is shown once every glyph of the start-up is made.
    QTRY_COMPARE(fx->fakes.dialogs.messages.size(), 1);
    // The text of the exception, with the full stop that the program puts at the end of an error.
    QCOMPARE(fx->fakes.dialogs.messages.front().request.text, QStringLiteral("std::bad_alloc."));
    QVERIFY(b.ProgramButtons().at(1)->glyph().isNull());
    QVERIFY(!b.ProgramButtons().at(2)->glyph().isNull());
}

// Past the screen's width the window manager would push the bar left and the
// menu button off the screen: the bar keeps to the corner and is cut off.
void TestToolbar::barWiderThanTheScreenStaysAtTheCorner()
{
    fx->fakes.screen.size = QSize(1024, 768);
    TfrmToolbar& b = fx->Start();
    for (int i = 0; i < 300; ++i)
        b.Data().StrHolder1.append(Definition(QString::number(i), "/bin/true"));
    // At 36 pixels each, 300 buttons ask for 116 + 10800 = 10916 pixels, far more than the 1024 of
    // the screen, so the window and its panel stop at the screen's width.
    b.DoRefreshButtons();
    QCOMPARE(b.ProgramButtons().size(), 300);
    QCOMPARE(b.geometry(), QRect(0, 0, 1024, 38));
    QCOMPARE(fx->pnlMain()->geometry(), QRect(0, 0, 1024, 38));
    QCOMPARE(fx->sbMenu()->mapTo(&b, QPoint(0, 0)), QPoint(2, 2));
    // That is 45 + 10764 = 10809. The buttons are not squeezed or wrapped to fit the window.
    QCOMPARE(b.ProgramButtons().last()->x(), 45 + 299 * 36);  // laid out as ever, past the edge

    // A bar that fits is as wide as its buttons.
    b.Data().StrHolder1 = b.Data().StrHolder1.mid(0, 20);
    // Twenty buttons need 116 + 720 = 836 pixels, which is below 1024, so the width must come from
    // the buttons again and not stay at the earlier limit.
    b.DoRefreshButtons();
    QCOMPARE(b.geometry(), QRect(0, 0, 116 + 20 * 36, 38));
}

// Asked to end by a signal or the session, the program may have nobody at
// the screen: a failed save goes to standard error, at the close query and
// at the bar's destruction, and no box waits for a click.
void TestToolbar::endingBySignalReportsAFailedSaveWithoutABox()
{
    fx->fakes.profile.document = IniDocument::Parse("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=kept|/bin/a||||0|\n");
    const QByteArray before = fx->fakes.profile.Text();
    TfrmToolbar& b = fx->Start();
    // Turned on only after the start, so that the stores that fail are those made while ending.
    fx->fakes.profile.failStores = true;

    QTemporaryFile errors;
    QVERIFY(errors.open());
    // Text already buffered has to go to the real standard error before the descriptor is changed.
    // The second flush, after End(), likewise puts the bar's report into the temporary file before
    // the descriptor is put back.
    std::fflush(stderr);
    // Keeps the real standard error for putting it back. Between the two switches there must be no
    // QVERIFY or QCOMPARE: on failure they return from the function, and the rest of the run would
    // write its errors to the temporary file.
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);
    b.CloseQuery();
    b.CloseQuery();  // a second signal
    // Destroys the bar, which tries to save once more. The reference b must not be used from here
    // on.
    fx->End();
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    QVERIFY(fx->fakes.dialogs.messages.isEmpty());
    // A failed store leaves the earlier settings exactly as they were, not empty or half written.
    QCOMPARE(fx->fakes.profile.Text(), before);
    QFile reread(errors.fileName());  // read anew: the shared descriptor's offset is at the end
    QVERIFY(reread.open(QIODevice::ReadOnly));
    const QByteArray written = reread.readAll();
    QVERIFY2(written.contains("Dovrane: Unable to write to Dovrane.ini.\n"), written.constData());
    // Two close queries and the destruction make three attempts. The failure of one does not stop
    // the next, so a fault that has passed by then would not cost the user the changes.
    QCOMPARE(fx->fakes.profile.stores, 3);  // each tried; none asked for a click
}

// Enough programs to fill most of the fake screen's width, each with an icon
// of its own, in bar 1 of the settings.
constexpr int kManyPrograms = 24;

// Has to run before Start(), which reads the document. Each icon is a plain square whose red value
// is six times its index, from 0 to 23 * 6 = 138, so no two are alike and a picture on the wrong
// button would be noticed.
static void ManyPrograms(FakeServices& fakes)
{
    QByteArray ini = "[Buttons.StrHolder1_Strings]\nCount=" + QByteArray::number(kManyPrograms) + "\n";
    for (int i = 0; i < kManyPrograms; ++i) {
        const QString program = QStringLiteral("/bin/p%1").arg(i);
        fakes.icons.icons.insert(program, {FakeIconService::SolidIcon(qRgb(i * 6, 80, 160))});
        ini += QStringLiteral("Item%1=P%1|%2||||0|\n").arg(i).arg(program).toUtf8();
    }
    fakes.profile.document = IniDocument::Parse(ini);
}

// Counts the buttons that have a picture by now. A button whose icon failed has none and is never
// counted, so a test with one bad file waits for one less than the number of programs.
static int GlyphsMade(const QList<TSpeedButton*>& buttons)
{
    return static_cast<int>(
        std::count_if(buttons.begin(), buttons.end(), [](auto* b) { return !b->glyph().isNull(); }));
}

void TestToolbar::startUpMakesGlyphsOnlyOnceTheBarIsShown()
{
    ManyPrograms(fx->fakes);
    TfrmToolbar& b = fx->Start();
    // The folded bar is built and handed to the window system without a picture made.
    QCOMPARE(b.ProgramButtons().size(), kManyPrograms);
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    // No event has been handled since Start() returned, so nothing put off until the bar is shown
    // can have run yet. An icon asked for here would have delayed the first sight of the bar.
    QVERIFY(fx->fakes.icons.asked.isEmpty());
    QCOMPARE(GlyphsMade(b.ProgramButtons()), 0);
    // Then every glyph, each icon asked for once, with the pictures of a normal build.
    QTRY_COMPARE(GlyphsMade(b.ProgramButtons()), kManyPrograms);
    // As many requests as buttons: no icon was asked for a second time when the delayed work went
    // through the list.
    QCOMPARE(fx->fakes.icons.asked.size(), kManyPrograms);
    const QList<TSpeedButton*> deferred = b.ProgramButtons();
    // The pictures are copied out because the rebuild below makes new buttons. The list named
    // deferred is not used after it.
    QList<QImage> pictures;
    for (TSpeedButton* button : deferred)
        pictures.append(button->glyph());
    // This rebuild makes its pictures within the call, without waiting for the event loop. Each
    // must equal the delayed one, so that the two ways of building cannot drift apart.
    b.DoRefreshButtons();
    for (int i = 0; i < kManyPrograms; ++i)
        QCOMPARE(b.ProgramButtons().at(i)->glyph(), pictures.at(i));
    QCOMPARE(b.geometry(), QRect(0, 0, 116 + kManyPrograms * 36, 38));
}

void TestToolbar::openingBeforeTheGlyphsAreMadeShowsThemAll()
{
    ManyPrograms(fx->fakes);
    // The last program has an unusable icon, so 23 of the 24 buttons can get a picture. Being
    // last, it also makes the error come at the very end of the work.
    fx->fakes.icons.notIconFiles = QStringList{QStringLiteral("/bin/p%1").arg(kManyPrograms - 1)};
    TfrmToolbar& b = fx->Start();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // Makes sure that pictures are still to be made when the bar opens. Were they all done by now,
    // the test would pass without trying what it is for.
    QVERIFY(GlyphsMade(b.ProgramButtons()) < kManyPrograms - 1);
    // Opening has to finish all the remaining pictures before it returns, since the user would
    // otherwise see empty buttons. The next line checks this without waiting.
    b.pnlMainMouseMove();
    QCOMPARE(GlyphsMade(b.ProgramButtons()), kManyPrograms - 1);
    QCOMPARE(b.geometry(), QRect(0, 0, 116 + kManyPrograms * 36, 38));
    // The icon error of the start-up is shown once, after the bar is complete.
    QTRY_COMPARE(fx->fakes.dialogs.messages.size(), 1);
    QTest::qWait(50);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 1);
    // Still one request for each program, the failed one included: neither the opening nor the
    // delayed work asks again for what the other has handled.
    QCOMPARE(fx->fakes.icons.asked.size(), kManyPrograms);
}

void TestToolbar::openingBeforeTheFoldedBarIsDrawnShowsEveryButton()
{
    // The start-up's buttons wait for the folded bar to be drawn; a touch
    // (or a key's command) that comes sooner opens the bar with all of them.
    TfrmToolbar& b = fx->StartWith(
        {Definition("One", "/bin/one"), Definition("Two", "/bin/two"), Definition("Three", "/bin/three")});
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    // Nothing has been drawn, as no event was handled since the start. The call must therefore
    // make the waiting buttons itself before it works out the width of the open bar.
    b.pnlMainMouseMove();
    QCOMPARE(b.geometry(), QRect(0, 0, 116 + 3 * 36, 38));
    QCOMPARE(fx->RxClock1()->x(), 116 + 3 * 36 - 66);
    const QList<TSpeedButton*> buttons = b.ProgramButtons();
    QCOMPARE(Tags(buttons), (QList<int>{0, 1, 2}));
    QCOMPARE(buttons.at(2)->toolTip(), QStringLiteral("Three"));
    QCOMPARE(buttons.at(2)->x(), 45 + 2 * 36);
    // Made once only: the bar's first drawing adds none.
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QTest::qWait(20);
    QCOMPARE(b.ProgramButtons().size(), 3);
    // The menu button and the three selectors, and the three program buttons.
    QCOMPARE(fx->pnlMain()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly).size(), 4 + 3);
}

void TestToolbar::customizeCancelledKeepsTheListButRebuildsAndFolds()
{
    TfrmToolbar& b = fx->Start();
    const QStringList list{Definition("A", "/bin/a"), Definition("B", "/bin/b")};
    b.Data().StrHolder1 = list;
    b.pnlMainMouseMove();
    QCOMPARE(b.ProgramButtons().size(), 0);  // not rebuilt yet
    // No edited list is set in the fake, which stands for Cancel. The list stays, yet the buttons
    // are rebuilt from it: the two entries put into Data() above appear only now, and the bar
    // folds.
    b.miCustomizeClick();
    QCOMPARE(fx->commands.calls, QStringList{"customize"});
    QCOMPARE(b.Data().StrHolder1, list);
    QCOMPARE(b.ProgramButtons().size(), 2);
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
}

void TestToolbar::customizeStoresTheEditedListOfTheBarShown()
{
    TfrmToolbar& b = fx->Start();
    b.Data().StrHolder1 = {Definition("A", "/bin/a")};
    // Makes bar 2 the current one, so the edited list must go to StrHolder2. Stored in the first
    // list instead, it would overwrite the programs of a bar that the user was not looking at.
    b.sbBar1Click(fx->sbBar(2));
    fx->commands.editedList =
        QStringList{Definition("X", "/bin/x"), Definition("Y", "/bin/y"), Definition("Z", "/bin/z")};
    b.miCustomizeClick();
    QCOMPARE(b.Data().StrHolder2, *fx->commands.editedList);
    QCOMPARE(b.Data().StrHolder1, QStringList{Definition("A", "/bin/a")});
    QCOMPARE(b.ProgramButtons().size(), 3);
    QCOMPARE(b.ProgramButtons().at(2)->toolTip(), QStringLiteral("Z"));
}

void TestToolbar::barNamesSetTheSelectorsTooltips()
{
    TfrmToolbar& b = fx->Start();
    fx->commands.editedNames = QStringList{"Work", "Games", "Tools"};
    b.miSetBarNamesClick();
    QCOMPARE(b.Data().StrHolder4, *fx->commands.editedNames);
    QCOMPARE(fx->sbBar(1)->toolTip(), QStringLiteral("Work"));
    QCOMPARE(fx->sbBar(2)->toolTip(), QStringLiteral("Games"));
    QCOMPARE(fx->sbBar(3)->toolTip(), QStringLiteral("Tools"));
}

void TestToolbar::barNamesCancelledChangeNothing()
{
    TfrmToolbar& b = fx->Start();
    // An empty first name is how the dialog reports Cancel. The answer is then dropped as a whole:
    // "Games" and "Tools" must not get through although they are there.
    fx->commands.editedNames = QStringList{QString(), "Games", "Tools"};
    b.miSetBarNamesClick();
    QCOMPARE(b.Data().StrHolder4, (QStringList{"Bar 1", "Bar 2", "Bar 3"}));
    QCOMPARE(fx->sbBar(2)->toolTip(), QStringLiteral("Bar 2"));
}

void TestToolbar::listChangesReachTheFileWhileRunning_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("item0");
    QTest::newRow("customize OK") << "customize" << false << "Buttons.StrHolder1_Strings" << Definition("X", "/bin/x");
    // Here "-" is the default that the test gives to ReadString, so it means that the entry is not
    // in the file at all.
    QTest::newRow("customize cancelled") << "customize" << true << "Buttons.StrHolder1_Strings"
                                         << "-";
    QTest::newRow("bar names OK") << "barNames" << false << "Buttons.StrHolder4_Strings"
                                  << "Work";
    QTest::newRow("bar names cancelled") << "barNames" << true << "Buttons.StrHolder4_Strings"
                                         << "-";
}

void TestToolbar::listChangesReachTheFileWhileRunning()
{
    QFETCH(QString, command);
    QFETCH(bool, cancelled);
    QFETCH(QString, section);
    QFETCH(QString, item0);
    if (cancelled) {
        fx->commands.editedNames = QStringList{QString(), "Games", "Tools"};  // as the dialog answers Cancel
    } else {
        fx->commands.editedList = QStringList{Definition("X", "/bin/x")};
        fx->commands.editedNames = QStringList{"Work", "Games", "Tools"};
    }
    TfrmToolbar& b = fx->Start();
    // Taken after the start, so that only stores made because of the command are counted.
    const int storesBefore = fx->fakes.profile.stores;
    if (command == QStringLiteral("customize"))
        b.miCustomizeClick();
    else
        b.miSetBarNamesClick();
    // Written after the handler has returned, not during it.
    QCOMPARE(fx->fakes.profile.stores, storesBefore);
    // Lets the delayed save run. For a cancelled dialog the same wait gives an unwanted save time
    // to show itself.
    QTest::qWait(50);
    // An accepted dialog makes exactly one store, and a cancelled one none.
    QCOMPARE(fx->fakes.profile.stores, storesBefore + (cancelled ? 0 : 1));
    QCOMPARE(fx->fakes.profile.document.ReadString(section, QStringLiteral("Item0"), QStringLiteral("-")), item0);
    QCOMPARE(fx->fakes.dialogs.messages.size(), 0);
}

void TestToolbar::runFoldsBeforeTheDialog()
{
    TfrmToolbar& b = fx->Start();
    b.pnlMainMouseMove();
    QCOMPARE(b.height(), 38);
    // Starts as an empty rectangle of size 0 x 0, so the comparison with the folded 1 x 1 fails if
    // the command was never called.
    QRect whileOpen;
    // Runs inside the fake's command, at the moment a real dialog would be open, and records the
    // bar's geometry then. A check made after miRunClick() could not tell whether the bar folded
    // before the dialog or after it.
    fx->commands.during = [&] { whileOpen = b.geometry(); };
    b.miRunClick();
    QCOMPARE(fx->commands.calls, QStringList{"run"});
    QCOMPARE(whileOpen, QRect(0, 0, 1, 1));
}

void TestToolbar::aboutDoesNotFold()
{
    TfrmToolbar& b = fx->Start();
    b.pnlMainMouseMove();
    b.miAboutClick();
    QCOMPARE(fx->commands.calls, QStringList{"about"});
    QCOMPARE(b.height(), 38);
    QVERIFY(b.Timer1Running());
}

void TestToolbar::openWithKeyboardOpensAndTakesTheKeyboard()
{
    fx->fakes.profile.document = IniDocument::Parse("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=A|/bin/a||||0|\n");
    TfrmToolbar& b = fx->Start();
    // Another window is made active first, so that the bar can become active only through the call
    // under test.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    b.DoOpenWithKeyboard();
    QCOMPARE(b.geometry(), QRect(0, 0, 152, 38));
    QVERIFY(b.Timer1Running());
    QVERIFY(fx->RxClock1()->isRunning());
    QVERIFY(QTest::qWaitForWindowActive(&b));
    // The focus is on the bar itself and not on one of its buttons, so the keys that follow arrive
    // at the bar.
    QCOMPARE(QApplication::focusWidget(), &b);
}

void TestToolbar::escapeFoldsTheOpenBar()
{
    TfrmToolbar& b = fx->Start();
    b.DoOpenWithKeyboard();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    // A key without a meaning here must not fold the bar. Without this step the test would also
    // pass if any key at all closed it.
    QTest::keyClick(&b, Qt::Key_A);  // other keys leave it open
    QCOMPARE(b.height(), 38);
    QTest::keyClick(&b, Qt::Key_Escape);
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    QVERIFY(!b.Timer1Running());
    QVERIFY(!fx->RxClock1()->isRunning());
}

void TestToolbar::openWithKeyboardFoldsByTheTimer()
{
    TfrmToolbar& b = fx->Start();
    QElapsedTimer clock;
    b.DoOpenWithKeyboard();
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(b.width(), 1, 4000);
    const qint64 elapsed = clock.elapsed();
    // No pointer movement takes place here, and the lower limit is 900 ms, against 1900 ms in the
    // test of one movement. The bar must still fold by itself, so that a key pressed by accident
    // does not leave it open.
    QVERIFY2(elapsed >= 900 && elapsed <= 3000, qPrintable(QString::number(elapsed)));
}

void TestToolbar::foldingWhileActiveGivesTheKeyboardBack()
{
    TfrmToolbar& b = fx->Start();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    b.DoOpenWithKeyboard();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    QTest::keyClick(&b, Qt::Key_Escape);
    // The fake screen only counts these calls and makes no other window active. The test therefore
    // has to activate the other window itself in the second part.
    QCOMPARE(fx->fakes.screen.keyboardsGivenBack, 1);

    // Folded because another window took the keyboard: nothing to give back.
    b.pnlMainMouseMove();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    b.AppEvents1Deactivate();
    QCOMPARE(b.height(), 1);
    // The count runs over the whole test, so 1 means that the second fold added nothing. Giving
    // back a keyboard that the bar no longer has could take it from the window the user has just
    // chosen.
    QCOMPARE(fx->fakes.screen.keyboardsGivenBack, 1);
}

// The toolkit hears a moment late that the keyboard went elsewhere. Heard
// just after the bar opened again and asked for the keyboard, the loss is
// judged once the window manager has had time to answer: the program active
// by then, the bar stays open. Heard later, it folds the bar at once.
void TestToolbar::lossOfTheKeyboardHeardLate()
{
    TfrmToolbar& b = fx->Start();
    // Makes the bar listen to the application's state, which the signals emitted by hand below
    // rely on.
    b.WatchApplication(*qApp);
    b.DoOpenWithKeyboard();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    b.DoShrink();
    b.pnlMainMouseMove();
    // Only the signal says inactive; the program is in fact active. When the bar looks again after
    // its delay it finds that and stays open. The 700 ms wait is shorter than the fold time after
    // a movement, so the timer cannot fold the bar meanwhile.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    QTest::qWait(700);
    QCOMPARE(b.height(), 38);

    b.pnlMainMouseMove();  // the fold timer starts again
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    // The limit of 300 ms lies well below the time the fold timer needs, so a fold within it can
    // come only from the signal.
    QTRY_COMPARE_WITH_TIMEOUT(b.height(), 1, 300);
}

void TestToolbar::foldingByTheTimerGivesTheKeyboardBack()
{
    TfrmToolbar& b = fx->Start();
    b.DoOpenWithKeyboard();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    QTRY_COMPARE_WITH_TIMEOUT(b.height(), 1, 4000);
    // The timer's fold must act as Escape does here. A bar that folded but kept the keyboard would
    // swallow what the user types next.
    QCOMPARE(fx->fakes.screen.keyboardsGivenBack, 1);
}

// The started program's window takes the keyboard by the time of the click:
// handed back at once, the window before would be activated with a later
// time and win over it under a window manager that prevents focus stealing.
void TestToolbar::programStartedFromTheBarKeepsTheKeyboardForItsWindow()
{
    TfrmToolbar& b = fx->StartWith({Definition("One", "/bin/one")});
    b.DoOpenWithKeyboard();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    // The first arrow key moves to the first program button, and Return then starts it, as the one
    // recorded request shows.
    QTest::keyClick(&b, Qt::Key_Right);
    QTest::keyClick(&b, Qt::Key_Return);
    QCOMPARE(fx->fakes.shell.requests.size(), 1);
    QCOMPARE(b.height(), 1);
    // The bar is folded although it was active, the case in which the tests above count one call.
    // After a launch the count must stay at 0.
    QCOMPARE(fx->fakes.screen.keyboardsGivenBack, 0);
}

void TestToolbar::foldedBarTakesNoKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Each key does something on an open bar: 2 switches to bar 2 and Right moves to a program
    // button. On the folded bar the user could not see either happen.
    QTest::newRow("bar 2") << int(Qt::Key_2) << Qt::KeyboardModifiers();
    QTest::newRow("next button") << int(Qt::Key_Right) << Qt::KeyboardModifiers();
}

void TestToolbar::foldedBarTakesNoKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // Both bars have a program, so a key taken by mistake would have something to switch to or to
    // select, and the checks below could notice it.
    fx->fakes.profile.document = IniDocument::Parse("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=A|/bin/a||||0|\n"
                                                    "[Buttons.StrHolder2_Strings]\nCount=1\nItem0=B|/bin/b||||0|\n");
    TfrmToolbar& b = fx->Start();
    b.DoOpenWithKeyboard();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    b.DoShrink();  // still active here: the fake screen gives the keyboard to no one
    QTest::keyClick(&b, Qt::Key(key), modifiers);
    QCOMPARE(b.geometry(), QRect(0, 0, 1, 1));
    QCOMPARE(b.Data().CurrentBar, 1);
    QVERIFY(fx->fakes.shell.requests.isEmpty());
    QVERIFY(!fx->pmnuCustomize()->isVisible());
}

void TestToolbar::foldingHidesTheTooltip()
{
    TfrmToolbar& b = fx->StartWith({"Editor|/bin/a||||0|"});
    b.pnlMainMouseMove();
    QElapsedTimer clock;
    clock.start();
    // Shown late in the two seconds the bar stays open after one movement,
    // so that its own time (2.5 s) would end well after the fold.
    QTest::qWait(1200);
    // value(0) gives null for an empty list, where at(0) would stop the program, so a missing
    // button is reported by the QVERIFY.
    TSpeedButton* button = b.ProgramButtons().value(0);
    QVERIFY(button);
    const QPoint at(3, 3);
    // Asks for the tooltip directly instead of resting the pointer on the button. A pointer
    // movement would count as use of the bar and put off the fold that the test waits for.
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(b.height(), 1, 4000);
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 1000);
    // The tooltip appears at about 1.2 s and would last until 1.2 + 2.5 = 3.7 s by itself. Gone
    // before 3.5 s, it must have been hidden by the fold.
    QVERIFY2(clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
}

void TestToolbar::closingTheBarEndsTheProgramAsExitDoes()
{
    TfrmToolbar& b = fx->Start();
    b.pnlMainMouseMove();
    // As the window manager asks when the user closes the window (Alt+F4),
    // in the program's main loop, which the close must end.
    QTimer::singleShot(0, &b, [&b] { b.close(); });
    // A way out if the close does not end the loop: after 5 s it ends with 7, and the comparison
    // with 0 fails instead of the test hanging.
    QTimer::singleShot(5000, &b, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // The close ends the main loop, but the window itself stays shown. A bar that simply accepted
    // the close would be hidden here.
    QVERIFY(b.isVisible());
    QVERIFY2(fx->fakes.profile.Text().contains("Visible=0"), fx->fakes.profile.Text().constData());
}

void TestToolbar::commandMenuItems()
{
    fx->Start();
    QStringList captions;
    // Separators appear as "-" so that the grouping is checked along with the captions. The
    // ampersands belong to the captions: each marks the letter that picks the item from the
    // keyboard.
    for (const QAction* action : fx->pmnuCustomize()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, (QStringList{"&Customize...", "Add A&pplication...", "&Set Bar Names...", "&Run...",
                                    "Start at &Login", "-", "&About...", "-", "E&xit"}));
    QVERIFY(fx->Item("miStartAtLogin")->isCheckable());
    for (QAction* other : {fx->Item("miCustomize"), fx->Item("miSetBarNames"), fx->Item("miRun"), fx->Item("miAbout"),
                           fx->Item("miExit")})
        QVERIFY(!other->isCheckable());
    QCOMPARE(fx->sbMenu()->toolTip(), QStringLiteral("Customize"));
    // The tray icon is made only after the start, so it is waited for. It shares the one menu with
    // the bar's menu button, so both offer the same items in the same state.
    QTRY_VERIFY(fx->RxTrayIcon1());
    QCOMPARE(fx->RxTrayIcon1()->toolTip(), QStringLiteral("Dovrane"));
    QCOMPARE(fx->RxTrayIcon1()->contextMenu(), fx->pmnuCustomize());
}

void TestToolbar::trayIconJoinsOnceTheBarIsOnTheScreen()
{
    fx->Start();
    QVERIFY(!fx->RxTrayIcon1());  // the bar is shown first
    QTRY_VERIFY(fx->RxTrayIcon1() && fx->RxTrayIcon1()->isVisible());
    QCOMPARE(fx->Bar().findChildren<QSystemTrayIcon*>().size(), 1);
}

void TestToolbar::startAtLoginMarkShowsTheFilesWhenTheMenuOpens()
{
    fx->Start();
    // The state goes on, off and on again, so the mark must follow in both directions. A mark read
    // only once at the start, or one that is only ever set, would fail.
    for (const bool onDisk : {true, false, true}) {
        fx->commands.startsAtLogin = onDisk;  // as if changed by hand meanwhile
        // Stands for opening the menu without showing it; the mark is brought up to date from this
        // signal.
        Q_EMIT fx->pmnuCustomize()->aboutToShow();
        QCOMPARE(fx->Item("miStartAtLogin")->isChecked(), onDisk);
    }
    QVERIFY(fx->commands.calls.isEmpty());  // looking changes nothing
}

void TestToolbar::startAtLoginTogglesTheFiles()
{
    fx->Start();
    Q_EMIT fx->pmnuCustomize()->aboutToShow();
    // Triggering a checkable action flips its mark first, and the command is then asked for the
    // new state: off becomes on here, and on becomes off the second time.
    fx->Item("miStartAtLogin")->trigger();
    QCOMPARE(fx->commands.calls, QStringList{"startAtLogin on"});
    QVERIFY(fx->Item("miStartAtLogin")->isChecked());
    Q_EMIT fx->pmnuCustomize()->aboutToShow();
    fx->Item("miStartAtLogin")->trigger();
    QCOMPARE(fx->commands.calls, (QStringList{"startAtLogin on", "startAtLogin off"}));
    QVERIFY(!fx->Item("miStartAtLogin")->isChecked());
    QVERIFY(fx->fakes.dialogs.messages.isEmpty());
}

void TestToolbar::startAtLoginFailureIsShownAndTheMarkStaysAsTheFilesAre()
{
    fx->Start();
    for (const bool onDisk : {false, true}) {
        // Both rounds use the same fixture, so the message of the first must be removed before the
        // second counts its own.
        fx->fakes.dialogs.messages.clear();
        fx->commands.startsAtLogin = onDisk;
        fx->commands.startAtLoginProblem =
            QStringLiteral("Start at Login could not be changed: No space left on device");
        Q_EMIT fx->pmnuCustomize()->aboutToShow();
        // The action flips its own mark before the command fails. With nothing on disk it goes
        // from off to on, and must then be set back to off; otherwise the menu would claim a
        // change that was not made.
        fx->Item("miStartAtLogin")->trigger();
        QCOMPARE(fx->Item("miStartAtLogin")->isChecked(), onDisk);
        QCOMPARE(fx->fakes.dialogs.messages.size(), 1);
        const MessageRequest box = fx->fakes.dialogs.messages.front().request;
        QCOMPARE(box.caption, QStringLiteral("Dovrane"));
        QCOMPARE(box.text, QStringLiteral("Start at Login could not be changed: No space left on device."));
        QCOMPARE(box.icon, MessageIcon::Error);
    }
}

void TestToolbar::menuButtonOpensTheMenuBelowItOnPress()
{
    TfrmToolbar& b = fx->Start();
    b.pnlMainMouseMove();
    // The menu button acts when it is pressed. The spy checks at the end that the press and
    // release did not also count as a click, which could set off a second action.
    QSignalSpy clicks(fx->sbMenu(), &TSpeedButton::clicked);
    QPoint menuAt;
    bool openWhilePressed = false;
    // The press below does not return while the menu is open, so what happens meanwhile has to be
    // looked at from a timer, which runs in the menu's own event loop. The timer must also close
    // the menu, or the press would never return.
    QTimer::singleShot(50, [&] {
        openWhilePressed = fx->pmnuCustomize()->isVisible();
        menuAt = fx->pmnuCustomize()->pos();
        fx->pmnuCustomize()->close();
    });
    QTest::mousePress(fx->sbMenu(), Qt::LeftButton, {}, QPoint(10, 10));  // returns when the menu closes
    QTest::mouseRelease(fx->sbMenu(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(openWhilePressed);
    // At the screen's left edge Qt keeps the menu a frame's width inside it.
    const QPoint below = fx->sbMenu()->mapToGlobal(QPoint(-1, fx->sbMenu()->height()));
    QCOMPARE(menuAt.y(), below.y());
    // The y position must match exactly, but x may lie up to 2 pixels to the right, for the reason
    // given above.
    QVERIFY2(menuAt.x() >= below.x() && menuAt.x() <= below.x() + 2, qPrintable(QString::number(menuAt.x())));
    QCOMPARE(clicks.count(), 0);

    // The right button does nothing.
    bool openedByRight = false;
    QTimer::singleShot(50, [&] {
        openedByRight = fx->pmnuCustomize()->isVisible();
        fx->pmnuCustomize()->close();
    });
    QTest::mousePress(fx->sbMenu(), Qt::RightButton, {}, QPoint(10, 10));
    // Longer than the 50 ms of the timer, which therefore runs while the local variable it writes
    // to still exists.
    QTest::qWait(100);
    QVERIFY(!openedByRight);
}

void TestToolbar::selectorMovementDoesNotKeepTheBarOpen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("enter");  // the pointer enters the panel straight onto the control
    // Whether the movement counts as use of the bar. It does over the menu button and the clock,
    // but not over the selectors, whichever way the pointer gets there.
    QTest::addColumn<bool>("counts");
    QTest::newRow("move over selector 1") << "sbBar1" << false << false;
    QTest::newRow("move over selector 2") << "sbBar2" << false << false;
    QTest::newRow("move over selector 3") << "sbBar3" << false << false;
    QTest::newRow("enter onto selector 2") << "sbBar2" << true << false;
    QTest::newRow("move over the menu button") << "sbMenu" << false << true;
    QTest::newRow("move over the clock") << "RxClock1" << false << true;
}

void TestToolbar::selectorMovementDoesNotKeepTheBarOpen()
{
    QFETCH(QString, control);
    QFETCH(bool, enter);
    QFETCH(bool, counts);
    TfrmToolbar& b = fx->Start();
    b.DoExpand();  // open, with the timer stopped and no movement seen
    QVERIFY(!b.Timer1Running());
    QVERIFY(!b.MouseSeen());

    QWidget* target = fx->pnlMain()->findChild<QWidget*>(control);
    QVERIFY(target);
    const QPoint inside(4, 4);
    if (enter) {
        // The panel receives the event, not the control, so the point inside the control is turned
        // into the panel's coordinates. The panel has to find from that position that a selector
        // lies under the pointer.
        const QPointF onPanel = target->mapTo(fx->pnlMain(), inside);
        QEnterEvent event(onPanel, onPanel, fx->pnlMain()->mapToGlobal(onPanel));
        QApplication::sendEvent(fx->pnlMain(), &event);
    } else {
        QMouseEvent move(QEvent::MouseMove, QPointF(inside), target->mapToGlobal(QPointF(inside)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    // A movement that counts sets both the note of it and the timer, and one that does not count
    // sets neither. One without the other would fail its row.
    QCOMPARE(b.MouseSeen(), counts);
    QCOMPARE(b.Timer1Running(), counts);
}

void TestToolbar::tooltipsShowTitlesAndNamesAsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold markup") << "<b>Editor</b>";
    // Shown as rich text this would read "Tom & Jerry". The user typed the entity letter by letter
    // and must see it that way.
    QTest::newRow("entity") << "Tom &amp; Jerry";
    QTest::newRow("plain") << "Editor";
}

void TestToolbar::tooltipsShowTitlesAndNamesAsPlainText()
{
    QFETCH(QString, text);
    // arg() puts the text in both places marked %1, so it becomes the title of a program and the
    // name of bar 1 at once. The loop below then checks the tooltip of each.
    fx->fakes.profile.document =
        IniDocument::Parse(QStringLiteral("[Buttons.StrHolder1_Strings]\nCount=1\nItem0=%1|/bin/a||||0|\n"
                                          "[Buttons.StrHolder4_Strings]\nCount=3\nItem0=%1\nItem1=B\nItem2=C\n")
                               .arg(text)
                               .toUtf8());
    TfrmToolbar& b = fx->Start();
    b.DoExpand();
    for (TSpeedButton* button : {b.ProgramButtons().value(0), fx->sbBar(1)}) {
        QVERIFY(button);
        // The property keeps the text as typed. Whatever is done to show it plainly must happen
        // when the tooltip opens, because other code and tests read this property.
        QCOMPARE(button->toolTip(), text);
        const QPoint at(3, 3);
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // What the tooltip shows, read the way its label reads it.
        QTextDocument shown;
        // A tooltip decides from its text whether to read it as rich text, and this test follows
        // the same rule. "<b>Editor</b>" passed on unchanged would be read as markup and come out
        // as "Editor", which differs from the title.
        if (Qt::mightBeRichText(QToolTip::text()))
            shown.setHtml(QToolTip::text());
        else
            shown.setPlainText(QToolTip::text());
        QCOMPARE(shown.toPlainText(), text);
        QToolTip::hideText();
    }
}

// Supplies main() with the application object that widgets need, and runs the slots above. The
// include after it brings in the code that Qt's moc generates for the class, needed here because a
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"

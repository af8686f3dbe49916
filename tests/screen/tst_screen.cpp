// SPDX-License-Identifier: GPL-3.0-or-later
// The screen service chosen for a session that is not X11 (the headless
// platform here): Qt's screen, which sets no desktop hints and still places
// windows, and keeps the bar at the corner of the primary monitor.

#include "platform/linux/LinuxDesktop.h"
#include "platform/qt/QtScreen.h"
#if DOVRANE_X11
#include "platform/x11/X11Screen.h"
#endif

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// Qt's screen with the corner the test gives it.
class CornerScreen : public QtScreen {
public:
    using QtScreen::QtScreen;
    QPoint corner;

protected:
    QPoint BarCorner() const override { return corner; }
};

QGuiApplication& Application()
{
    return *qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

}  // namespace

class TestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void otherSessionsGetTheScreenWithoutHints();
    void placementRoundTrips();
    void barIsPlacedAtTheMonitorsCorner();
    void barFollowsTheCornerWhenTheWorkAreaChanges();
    void bringingToFrontWaitsForTheWindowOnScreen();
};

void TestScreen::otherSessionsGetTheScreenWithoutHints()
{
    const std::unique_ptr<IScreen> screen = CreateScreen(Application());
    QVERIFY(screen);
#if DOVRANE_X11
    QVERIFY(!dynamic_cast<X11Screen*>(screen.get()));
#endif
    QVERIFY(dynamic_cast<QtScreen*>(screen.get()));

    QWidget window;
    screen->PrepareBarWindow(window);
    QVERIFY(!window.testAttribute(Qt::WA_WState_Created));  // no native window made for hints
    QVERIFY(screen->PrimaryScreenSize().isValid());
    QVERIFY(screen->LogicalDpi() > 0);
}

void TestScreen::placementRoundTrips()
{
    QtScreen screen(Application());
    QWidget window;
    WindowPlacement placement;
    placement.left = 30;
    placement.top = 40;
    placement.right = 330;
    placement.bottom = 240;
    screen.SetPlacement(window, placement);
    const WindowPlacement read = screen.GetPlacement(window);
    QCOMPARE(QRect(QPoint(read.left, read.top), QPoint(read.right - 1, read.bottom - 1)), QRect(30, 40, 300, 200));
    QCOMPARE(read.showCmd, 1);
}

void TestScreen::barIsPlacedAtTheMonitorsCorner()
{
    QtScreen screen(Application());
    QWidget bar(nullptr, Qt::FramelessWindowHint);
    screen.PlaceBar(bar, QSize(116, 38));
    QCOMPARE(bar.geometry(), QRect(Application().primaryScreen()->geometry().topLeft(), QSize(116, 38)));
    // The asked size is also the base for the window manager's size steps.
    QCOMPARE(bar.baseSize(), QSize(116, 38));
}

void TestScreen::barFollowsTheCornerWhenTheWorkAreaChanges()
{
    CornerScreen screen(Application());
    screen.corner = QPoint(0, 28);
    QWidget bar(nullptr, Qt::FramelessWindowHint);
    screen.PlaceBar(bar, QSize(1, 1));
    QCOMPARE(bar.geometry(), QRect(0, 28, 1, 1));
    // A panel went away: the work area, and with it the corner, changed.
    screen.corner = QPoint(0, 0);
    QScreen* primary = Application().primaryScreen();
    Q_EMIT primary->availableGeometryChanged(primary->availableGeometry());
    QTRY_COMPARE(bar.geometry(), QRect(0, 0, 1, 1));
    screen.PlaceBar(bar, QSize(152, 38));
    QCOMPARE(bar.geometry(), QRect(0, 0, 152, 38));
}

void TestScreen::bringingToFrontWaitsForTheWindowOnScreen()
{
    QtScreen screen(Application());
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Not yet mapped: the user's active window keeps the focus.
    QWidget bar(nullptr, Qt::FramelessWindowHint);
    screen.BringToFront(bar);
    QCOMPARE(QApplication::activeWindow(), &other);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    screen.BringToFront(bar);
    QVERIFY(QTest::qWaitForWindowActive(&bar));
}

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"

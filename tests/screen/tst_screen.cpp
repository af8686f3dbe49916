// The screen service chosen for a session that is not X11 (the headless
// platform here): Qt's screen, which sets no desktop hints and still places
// windows.

#include "platform/linux/LinuxScreen.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class TestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void otherSessionsGetTheScreenWithoutHints();
    void placementRoundTrips();
};

void TestScreen::otherSessionsGetTheScreenWithoutHints()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const std::unique_ptr<IScreen> screen = CreateScreen(*application);
    QVERIFY(screen);
    QVERIFY(!dynamic_cast<LinuxScreen*>(screen.get()));
    QVERIFY(dynamic_cast<QtScreen*>(screen.get()));

    QWidget window;
    screen->PrepareBarWindow(window);
    QVERIFY(!window.testAttribute(Qt::WA_WState_Created));  // no native window made for hints
    QVERIFY(screen->PrimaryScreenSize().isValid());
    QVERIFY(screen->LogicalDpi() > 0);
}

void TestScreen::placementRoundTrips()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QtScreen screen(*application);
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

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"

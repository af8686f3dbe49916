// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon's right button where the icon has a window of its own (an
// XEmbed tray): the menu opens on the release over the icon, also while modal
// dialogs are open. A plain widget stands in for the one the tray embeds.

#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

class TestTrayIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightButton_data();
    void rightButton();
};

void TestTrayIcon::rightButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("pressOver");
    QTest::addColumn<bool>("releaseOver");
    QTest::addColumn<int>("openDialogs");
    QTest::addColumn<bool>("opens");
    QTest::newRow("press and release over the icon") << Qt::RightButton << true << true << 0 << true;
    QTest::newRow("released away from the icon") << Qt::RightButton << true << false << 0 << false;
    QTest::newRow("released without a press") << Qt::RightButton << false << true << 0 << false;
    QTest::newRow("left button") << Qt::LeftButton << true << true << 0 << false;
    QTest::newRow("middle button") << Qt::MiddleButton << true << true << 0 << false;
    QTest::newRow("a modal dialog is open") << Qt::RightButton << true << true << 1 << true;
    QTest::newRow("a dialog opened above another") << Qt::RightButton << true << true << 2 << true;
}

void TestTrayIcon::rightButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, pressOver);
    QFETCH(bool, releaseOver);
    QFETCH(int, openDialogs);
    QFETCH(bool, opens);

    QMenu menu;
    menu.addAction(QStringLiteral("E&xit"));
    TRxTrayIcon icon{QIcon()};
    icon.SetPopupMenu(&menu);
    QCOMPARE(icon.contextMenu(), &menu);  // what a StatusNotifier host is given

    QWidget iconWidget;
    iconWidget.setGeometry(300, 400, 22, 22);
    iconWidget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&iconWidget));
    QWindow* window = iconWidget.windowHandle();
    icon.WatchIconWidget(&iconWidget);

    std::vector<std::unique_ptr<QDialog>> dialogs;
    for (int i = 0; i < openDialogs; ++i) {
        auto dialog = std::make_unique<QDialog>();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialogs.push_back(std::move(dialog));
    }

    const QPoint over(11, 11);
    const QPoint away(60, -40);
    if (pressOver)
        QTest::mousePress(window, button, {}, over);
    QVERIFY(!menu.isVisible());  // never on the press
    QTest::mouseRelease(window, button, {}, releaseOver ? over : away);
    QCOMPARE(menu.isVisible(), opens);
    if (opens)
        QCOMPARE(menu.pos(), window->mapToGlobal(over));
    menu.close();
}

QTEST_MAIN(TestTrayIcon)
#include "tst_tray_icon.moc"

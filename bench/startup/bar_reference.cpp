// SPDX-License-Identifier: GPL-3.0-or-later
// The floor: the least Qt 6 Widgets program that maps a frameless,
// stay-on-top 1 x 1 window at the screen's corner and shows a tray icon, and
// does nothing else. The benchmark measures dovrane against it; whatever
// dovrane spends beyond it is its own.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    QWidget bar(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar.setGeometry(0, 0, 1, 1);
    bar.show();

    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();

    return application.exec();
}

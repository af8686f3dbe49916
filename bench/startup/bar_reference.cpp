// SPDX-License-Identifier: GPL-3.0-or-later
// The least Qt program with what the folded bar shows: a frameless,
// stay-on-top 1 x 1 tool window at the screen's corner and a tray icon.
// The benchmark measures dovrane against it.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar.setWindowTitle(QStringLiteral("Dovrane"));
    bar.setGeometry(0, 0, 1, 1);

    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("Dovrane"));
    tray.show();

    bar.show();
    return application.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

QtScreen::QtScreen(QGuiApplication& application) : application_(application), placement_([this] { return BarCorner(); })
{
    WatchMonitors();
}

QSize QtScreen::PrimaryScreenSize() const
{
    const QScreen* screen = application_.primaryScreen();
    return screen ? screen->size() : QSize();
}

int QtScreen::LogicalDpi() const
{
    const QScreen* screen = application_.primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool QtScreen::ApplicationMinimized() const
{
    // Minimized when every visible window of the program is.
    bool any = false;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (!window->isMinimized())
            return false;
        any = true;
    }
    return any;
}

WindowPlacement QtScreen::GetPlacement(const QWidget& window) const
{
    // X11 has no placement flags or minimized and maximized positions: those
    // keys carry fixed values; the normal rectangle is the window's geometry.
    WindowPlacement placement;
    placement.showCmd = window.isMinimized() ? 2 : 1;
    const QRect g = window.geometry();
    placement.left = g.x();
    placement.top = g.y();
    placement.right = g.x() + g.width();
    placement.bottom = g.y() + g.height();
    return placement;
}

void QtScreen::SetPlacement(QWidget& window, const WindowPlacement& placement)
{
    window.setGeometry(placement.left, placement.top, placement.right - placement.left,
                       placement.bottom - placement.top);
}

QPoint QtScreen::BarCorner() const
{
    const QScreen* screen = application_.primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

void QtScreen::WatchMonitors()
{
    // Queued: Qt has settled every screen of a change (a new primary among
    // them) by the time the program looks again.
    const auto notify = [this] { placement_.FollowCorner(); };
    const auto watch = [this, notify](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &placement_, notify, Qt::QueuedConnection);
        QObject::connect(screen, &QScreen::availableGeometryChanged, &placement_, notify, Qt::QueuedConnection);
    };
    for (QScreen* screen : application_.screens())
        watch(screen);
    QObject::connect(&application_, &QGuiApplication::screenAdded, &placement_, [watch, notify](QScreen* screen) {
        watch(screen);
        notify();
    });
    QObject::connect(&application_, &QGuiApplication::screenRemoved, &placement_, notify, Qt::QueuedConnection);
    QObject::connect(&application_, &QGuiApplication::primaryScreenChanged, &placement_, notify, Qt::QueuedConnection);
}

void QtScreen::PrepareBarWindow(QWidget&)
{
    // No desktop hints here: the window manager treats the bar as any window.
}

void QtScreen::PlaceBar(QWidget& bar, QSize size)
{
    placement_.Place(bar, size);
}

void QtScreen::BringToFront(QWidget& bar)
{
    BringProgramToFront(bar);
}

void QtScreen::GiveKeyboard(QWidget& bar)
{
    GiveBarTheKeyboard(bar);
}

void QtScreen::CentreOnBarMonitor(QWidget& window)
{
    CentreOnPrimaryMonitor(window);
}

void QtScreen::KeepOnBarMonitor(QWidget& window)
{
    KeepOnPrimaryMonitor(window);
}

void QtScreen::GiveBackKeyboard(QWidget&)
{
    // Qt cannot name another program's window: the window manager chooses
    // which window gets the keyboard next.
}

void QtScreen::WatchCorner(QWidget&, std::function<void()>, std::function<void(const QString&)>)
{
    // Nothing of the desktop's own is known to lie over the corner.
}

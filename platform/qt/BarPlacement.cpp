// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/BarPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

void BarPlacement::Keep(QWidget& bar)
{
    if (bar_)
        bar_->removeEventFilter(this);
    bar_ = &bar;
    at_ = corner_();
    movedBackFrom_.reset();
    bar.installEventFilter(this);
}

void BarPlacement::Place(QWidget& bar, QSize size)
{
    if (bar_ != &bar)
        Keep(bar);
    // Runs on every pointer movement: an unchanged geometry sends nothing to
    // the window system.
    const QRect wanted(at_, size);
    if (bar.geometry() == wanted)
        return;
    // At a fractional scale Qt asks the window manager to size the window in
    // steps of whole logical pixels counted from the base size; with the new
    // size as the base, that size itself is one the manager keeps (else a
    // 38-pixel bar at 1.5 would become 56 device pixels high instead of 57).
    bar.setBaseSize(size);
    bar.setGeometry(wanted);
}

void BarPlacement::FollowCorner()
{
    if (!bar_)
        return;
    at_ = corner_();
    movedBackFrom_.reset();
    Place(*bar_, bar_->size());
}

bool BarPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Some window managers place a new window themselves, whatever position it
    // asks for (fluxbox on a screen of several monitors): the bar goes back to
    // its corner. A manager that puts it at the same place again is not fought.
    if (watched != bar_ || event->type() != QEvent::Move)
        return false;
    const QPoint at = bar_->pos();
    if (!bar_->isVisible() || at == at_ || movedBackFrom_ == at)
        return false;
    movedBackFrom_ = at;
    QTimer::singleShot(0, this, [this] {
        if (bar_ && bar_->pos() != at_)
            bar_->setGeometry(QRect(at_, bar_->size()));
    });
    return false;
}

void BringProgramToFront(QWidget& bar, KeyboardOwner owner)
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = &bar;
    // Not before the window is on screen: mapping the folded bar at start-up
    // must not take the focus from the application the user is in.
    if (!window->testAttribute(Qt::WA_Mapped) || !window->isEnabled())
        return;
    if (window->isActiveWindow() && owner == KeyboardOwner::AsTheToolkitSays)
        return;
    window->raise();
    window->activateWindow();
}

void GiveBarTheKeyboard(QWidget& bar)
{
    // The request comes from outside (a key bound by the desktop), not from
    // the pointer: the bar takes the keyboard even when it was active already
    // and only lost the focus within the program.
    if (QApplication::activeModalWidget())
        return;
    bar.raise();
    bar.activateWindow();
    bar.setFocus(Qt::ShortcutFocusReason);
}

void CentreOnPrimaryMonitor(QWidget& window)
{
    // Dialogs open where the bar is, whatever monitor holds the point a new
    // window would be given by default.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.setScreen(screen);
    const QRect area = screen->availableGeometry();
    window.move(area.left() + qMax(0, (area.width() - window.width()) / 2),
                area.top() + qMax(0, (area.height() - window.height()) / 2));
}

void KeepOnPrimaryMonitor(QWidget& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.setScreen(screen);
    const QRect area = screen->availableGeometry();
    const QPoint at(qBound(area.left(), window.x(), qMax(area.left(), area.right() + 1 - window.width())),
                    qBound(area.top(), window.y(), qMax(area.top(), area.bottom() + 1 - window.height())));
    if (at != window.pos())
        window.move(at);
}

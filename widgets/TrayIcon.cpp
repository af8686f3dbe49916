// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TrayIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {

constexpr int kNoteShownMs = 30000;
constexpr int kPlacementCheckMs = 100;
constexpr int kPlacementChecks = 50;

}  // namespace

TRxTrayIcon::TRxTrayIcon(const QIcon& icon, QObject* parent) : QSystemTrayIcon(icon, parent) {}

void TRxTrayIcon::SetPopupMenu(QMenu* menu)
{
    menu_ = menu;
    setContextMenu(menu);
}

void TRxTrayIcon::ShowInTray()
{
    // In an XEmbed tray Qt makes a widget for the icon while showing it: the
    // top-level widget that showing adds. Its window follows once the tray
    // has taken it.
    const QWidgetList before = QApplication::topLevelWidgets();
    show();
    inTray_ = true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget)) {
            WatchIconWidget(widget);
            break;
        }
    }
    if (std::exchange(noteWaiting_, false))
        ShowNoteWhenPlaced(kPlacementChecks);
}

void TRxTrayIcon::ShowFirstStartNote()
{
    if (!inTray_) {
        noteWaiting_ = true;
        return;
    }
    ShowNoteWhenPlaced(kPlacementChecks);
}

void TRxTrayIcon::ShowNoteWhenPlaced(int checksLeft)
{
    // Until the tray takes the icon's window, the window lies at the origin.
    const bool placed =
        !iconWidget_ || (iconWidget_->isVisible() && iconWidget_->mapToGlobal(QPoint(0, 0)) != QPoint(0, 0));
    if (!placed && checksLeft > 0) {
        QTimer::singleShot(kPlacementCheckMs, this, [this, checksLeft] { ShowNoteWhenPlaced(checksLeft - 1); });
        return;
    }
    showMessage(QStringLiteral("Dovrane"),
                tr("The bar waits in the top-left corner of the screen, folded to one pixel: "
                   "touch the corner with the pointer to open it. To fill it, drop programs, "
                   "files or web addresses on the open bar, or choose Customize... in the "
                   "menu of this icon."),
                QSystemTrayIcon::Information, kNoteShownMs);
}

void TRxTrayIcon::WatchIconWidget(QWidget* widget)
{
    if (iconWidget_)
        iconWidget_->removeEventFilter(this);
    iconWidget_ = widget;
    if (widget)
        widget->installEventFilter(this);
}

bool TRxTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != iconWidget_)
        return QSystemTrayIcon::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A modal dialog has just come up and blocks every other window of
        // the program. A window belonging to the modal one is not blocked, so
        // the icon's window joins the newest dialog and stays usable.
        if (QWindow* window = iconWidget_->windowHandle())
            window->setTransientParent(QGuiApplication::modalWindow());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        rightDown_ = true;
        return true;  // the press only arms the menu
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        const bool over = iconWidget_->rect().contains(mouse->position().toPoint());
        if (std::exchange(rightDown_, false) && over && menu_)
            menu_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    default: return false;
    }
}

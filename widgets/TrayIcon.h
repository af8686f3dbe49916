// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notification-area icon with the command menu on its right button.
//
// Qt shows the icon either through a StatusNotifier host (over D-Bus: the
// host draws the icon and the menu and decides when the menu opens) or, in an
// XEmbed tray, in a small window of the program's own. In that window Qt
// would open the menu as the right button goes down, and a modal dialog would
// block the window like every other window of the program. So where the icon
// has a window, the icon opens the menu itself, when the right button is
// released over the icon after going down on it, and keeps the window out of
// the dialogs' reach: the menu works while a dialog is open.

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

class QMenu;

class TRxTrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    explicit TRxTrayIcon(const QIcon& icon, QObject* parent = nullptr);

    // The menu of the right button: handed to the StatusNotifier host as the
    // icon's menu, and opened here in an XEmbed tray.
    void SetPopupMenu(QMenu* menu);
    // Adds the icon to the notification area.
    void ShowInTray();
    // Tells a new user, in a balloon from the icon, where the bar waits and
    // how to fill it. In an XEmbed tray the balloon points at the icon, so it
    // waits (a few seconds at most) for the tray to place the icon; before
    // ShowInTray it waits for that.
    void ShowFirstStartNote();
    // Takes over the right button of the widget that shows the icon.
    void WatchIconWidget(QWidget* widget);
    QWidget* IconWidget() const { return iconWidget_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowNoteWhenPlaced(int checksLeft);

    QPointer<QMenu> menu_;
    QPointer<QWidget> iconWidget_;
    bool inTray_ = false;
    bool noteWaiting_ = false;
    bool rightDown_ = false;
};

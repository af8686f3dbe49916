// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command menu pmnuCustomize, which drops down from the menu button and
// opens from the tray icon, and the tray icon itself (tip "Dovrane").

#include <QPointer>

#include <functional>

class IDialogs;
class QAction;
class QMenu;
class QWidget;
class TRxTrayIcon;

class BarMenu {
public:
    // What the items do, each run through the program's error display.
    struct Handlers {
        std::function<void()> customize;
        std::function<void()> addApplication;
        std::function<void()> setBarNames;
        std::function<void()> run;
        std::function<void()> startAtLogin;
        std::function<void()> about;
        std::function<void()> exit;
        // Whether the program starts at login, as the files say now: the
        // check mark shows it whenever the menu opens.
        std::function<bool()> startsAtLogin;
    };

    // The menu belongs to `owner`, as does the tray icon, which is made by
    // ShowInTray.
    BarMenu(QWidget& owner, IDialogs& dialogs, Handlers handlers);
    BarMenu(const BarMenu&) = delete;
    BarMenu& operator=(const BarMenu&) = delete;
    ~BarMenu();

    QMenu* Menu() const { return pmnuCustomize_; }
    // The check mark of "Start at &Login"; a click toggles it before its handler runs.
    bool StartAtLoginMarked() const;
    void MarkStartAtLogin(bool marked);
    // Makes the tray icon and adds it to the notification area; once only.
    void ShowInTray();
    // Takes the tray icon out of the notification area, for good.
    void RemoveTrayIcon();
    // The balloon of a first start, from the tray icon once it is shown.
    void ShowFirstStartNote();

private:
    QWidget& owner_;
    QMenu* pmnuCustomize_ = nullptr;
    QAction* miStartAtLogin_ = nullptr;
    QPointer<TRxTrayIcon> RxTrayIcon1_;
    bool trayRemoved_ = false;
    bool noteWaiting_ = false;
};

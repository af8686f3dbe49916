// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen facts and window placement as Qt knows them on any windowing system.
// It sets no desktop hints: a session without hints Dovrane knows gets this
// screen as it is, and the X11 screen adds them.

#include "platform/Screen.h"
#include "platform/qt/BarPlacement.h"

class QGuiApplication;

class QtScreen : public IScreen {
public:
    explicit QtScreen(QGuiApplication& application);

    QSize PrimaryScreenSize() const override;
    int LogicalDpi() const override;
    bool ApplicationMinimized() const override;
    WindowPlacement GetPlacement(const QWidget& window) const override;
    void SetPlacement(QWidget& window, const WindowPlacement& placement) override;
    void PrepareBarWindow(QWidget& window) override;
    void WatchCorner(QWidget& bar, std::function<void()> touched,
                     std::function<void(const QString& howToFree)> cornerShared) override;
    void PlaceBar(QWidget& bar, QSize size) override;
    void BringToFront(QWidget& bar) override;
    void GiveKeyboard(QWidget& bar) override;
    void CentreOnBarMonitor(QWidget& window) override;
    void KeepOnBarMonitor(QWidget& window) override;
    void GiveBackKeyboard(QWidget& bar) override;

protected:
    // The bar's corner: the top-left corner of the primary monitor, where a
    // pointer thrown into the corner stops whatever panel lies along the edge.
    virtual QPoint BarCorner() const;
    QGuiApplication& application_;

private:
    // The bar follows its corner after monitors were added, removed, moved or
    // resized, another one became primary or a panel changed the work area.
    void WatchMonitors();

    BarPlacement placement_;
};

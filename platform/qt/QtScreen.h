#pragma once
// Screen facts and window placement as Qt knows them on any windowing system.
// It sets no desktop hints: a session without hints Dovrane knows gets this
// screen as it is, and the X11 screen adds them.

#include "platform/Screen.h"

class QGuiApplication;

class QtScreen : public IScreen {
public:
    explicit QtScreen(QGuiApplication& application) : application_(application) {}

    QSize PrimaryScreenSize() const override;
    int LogicalDpi() const override;
    bool ApplicationMinimized() const override;
    WindowPlacement GetPlacement(const QWidget& window) const override;
    void SetPlacement(QWidget& window, const WindowPlacement& placement) override;
    void PrepareBarWindow(QWidget& window) override;
    void WatchCorner(QWidget& bar, std::function<void()> touched,
                     std::function<void(const QString& howToFree)> cornerShared) override;
    QPoint BarCorner() const override;
    void WatchMonitors(QObject& context, std::function<void()> changed) override;

protected:
    QGuiApplication& application_;
};

#pragma once
// Screen facts and window placement on an X11 desktop (Qt's xcb platform);
// on other platforms the desktop hints are left out.

#include "Screen.h"

class QGuiApplication;

class LinuxScreen : public IScreen {
public:
    explicit LinuxScreen(QGuiApplication& application) : application_(application) {}

    QSize PrimaryScreenSize() const override;
    int LogicalDpi() const override;
    bool ApplicationMinimized() const override;
    WindowPlacement GetPlacement(const QWidget& window) const override;
    void SetPlacement(QWidget& window, const WindowPlacement& placement) override;
    void PrepareBarWindow(QWidget& window) override;

private:
    QGuiApplication& application_;
};

#pragma once
// The screen of an X11 desktop (Qt's xcb platform): what Qt knows, plus the
// window-manager hints that make the bar a bar of the desktop.

#include "platform/qt/QtScreen.h"

#include <memory>

struct _XDisplay;

class LinuxScreen : public QtScreen {
public:
    LinuxScreen(QGuiApplication& application, _XDisplay* display) : QtScreen(application), display_(display) {}

    void PrepareBarWindow(QWidget& window) override;

private:
    _XDisplay* display_;
};

// The screen service for the application's windowing system: the X11 screen
// on X11, Qt's screen without desktop hints on any other.
std::unique_ptr<IScreen> CreateScreen(QGuiApplication& application);

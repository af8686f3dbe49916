#pragma once
// The desktop back end of a Linux session, chosen here and nowhere else: the
// Qt platform plugin before the application exists, then the services for
// the windowing system it runs on.

#include "platform/Services.h"
#include "platform/linux/LinuxIconService.h"
#include "platform/linux/LinuxProfileFile.h"
#include "platform/linux/LinuxShell.h"
#include "platform/qt/QtDialogs.h"

#include <memory>

class QGuiApplication;

// Picks the Qt platform plugin; called before the application object is made.
void ChooseWindowingSystem();

// The services of this session, handed to the windows as `services`.
struct LinuxServices {
    explicit LinuxServices(QGuiApplication& application);

    LinuxProfileFile profile;
    LinuxShell shell;
    LinuxIconService icons;
    QtDialogs dialogs;
    std::unique_ptr<IScreen> screen;
    const Services services;
};

// The screen service for the application's windowing system: the X11 screen
// on X11 (when built with it), Qt's screen without desktop hints on any other.
std::unique_ptr<IScreen> CreateScreen(QGuiApplication& application);

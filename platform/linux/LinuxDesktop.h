// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop back end of a Linux session, chosen here and nowhere else: the
// Qt platform plugin before the application exists, then the services for
// the windowing system it runs on.

#include "platform/Services.h"
#include "platform/StartupNotice.h"
#include "platform/linux/LinuxIconService.h"
#include "platform/linux/LinuxProfileFile.h"
#include "platform/linux/LinuxShell.h"
#include "platform/qt/QtDialogs.h"

#include <QStringList>

#include <memory>
#include <vector>

class QGuiApplication;

// The arguments to make the application object with: the program's own, and
// the Qt platform plugin picked for this session. The environment stays as
// the program was given it, for the programs started from the bar.
std::vector<char*> ChooseWindowingSystem(int argc, char* argv[]);

// False when the platform plugin that would be picked is X11 and there is no
// display to connect to, where Qt would end the program. Qt's own -display
// and -platform options among `arguments` are left to Qt.
bool DisplayAvailable(const QStringList& arguments);

// The services of this session, handed to the windows as `services`.
struct LinuxServices {
    explicit LinuxServices(QGuiApplication& application);

    LinuxProfileFile profile;
    LinuxShell shell;
    LinuxIconService icons;
    QtDialogs dialogs;
    std::unique_ptr<IScreen> screen;
    std::unique_ptr<IStartupNotice> startupNotice;  // none without an X display
    const Services services;
};

// The screen service for the application's windowing system: the X11 screen
// on X11 (when built with it), Qt's screen without desktop hints on any other.
std::unique_ptr<IScreen> CreateScreen(QGuiApplication& application);

// The startup notification of the programs started, on an X display (an X11
// session or Xwayland); nothing on any other.
std::unique_ptr<IStartupNotice> CreateStartupNotice(QGuiApplication& application);

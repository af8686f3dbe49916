// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop services a window may need, handed in by the program entry.

class IProfileFile;
class IShell;
class IIconService;
class IDialogs;
class IScreen;

struct Services {
    IProfileFile& profile;
    IShell& shell;
    IIconService& icons;
    IDialogs& dialogs;
    IScreen& screen;
};

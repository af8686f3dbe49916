// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the program when the user logs in to the desktop.

#include <QString>

class IAutostart {
public:
    virtual ~IAutostart() = default;
    // Whether the desktop starts the program at login, as the files say now.
    virtual bool StartsAtLogin() const = 0;
    // Makes the desktop start the program at login, or not. Returns a sentence
    // that tells why it could not, or an empty text.
    virtual QString SetStartAtLogin(bool start) = 0;
};

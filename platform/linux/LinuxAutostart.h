// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start at login through the XDG Autostart specification: a desktop entry
// named org.dovrane.Dovrane.desktop in $XDG_CONFIG_HOME/autostart that starts
// the program by its absolute path. An entry of the same name in one of the
// system's autostart folders ($XDG_CONFIG_DIRS) counts too; the user's own
// entry with Hidden=true turns it off.

#include "platform/Autostart.h"

#include <QStringList>

class LinuxAutostart : public IAutostart {
public:
    // `userFolder`: the user's autostart folder; `systemFolders`: the
    // system's, the most important first; `program`: the absolute path that
    // the entry starts.
    LinuxAutostart(QString userFolder, QStringList systemFolders, QString program);

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart).
    static QString DefaultUserFolder();
    // The autostart folder of each of $XDG_CONFIG_DIRS (/etc/xdg).
    static QStringList DefaultSystemFolders();
    static QString EntryName();

    QString UserEntryPath() const;

    bool StartsAtLogin() const override;
    QString SetStartAtLogin(bool start) override;

private:
    QString SystemEntryPath() const;  // empty when the system has none
    QString Write(bool hidden);

    QString userFolder_;
    QStringList systemFolders_;
    QString program_;
};

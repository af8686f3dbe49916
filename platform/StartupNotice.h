// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Startup notification: the desktop hears that a program is being started for
// the user, shows a busy pointer until its window comes, and gives that window
// the focus that the user's click asked for. A start is announced under an
// id that the program receives in DESKTOP_STARTUP_ID; the program ends the
// announcement once its window is up, or the announcement ends by itself
// after a while.

#include <QByteArray>
#include <QString>

class IStartupNotice {
public:
    // What the desktop is told of the program being started; empty fields are
    // not known.
    struct Launchee {
        QString name;         // as the user knows it
        QString binary;       // the file name of its executable
        QString icon;         // an icon name of the theme, or an icon file
        QString description;  // what is happening
        QString wmClass;      // the class its windows will have
    };

    virtual ~IStartupNotice() = default;
    // Announces a start; the id to hand to the program, or empty when there
    // is nobody to announce it to.
    virtual QByteArray Begin(const Launchee& launchee) = 0;
    // Ends the announcement of `id` now: the start failed.
    virtual void End(const QByteArray& id) = 0;
};

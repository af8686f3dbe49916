// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An application installed on the desktop, as a list to pick from shows it.

#include <QList>
#include <QString>
#include <QStringList>

struct InstalledApplication {
    QString id;           // the desktop file id ("org.gnome.gedit.desktop")
    QString file;         // the entry's absolute path
    QString name;         // in the user's language
    QString genericName;  // in the user's language; may be empty
    QStringList keywords;
};

// Whether every word of `search` occurs, case aside, in the application's
// name, its generic name or one of its keywords. Blank text matches every one.
bool ApplicationMatches(const InstalledApplication& application, const QString& search);

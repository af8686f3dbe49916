// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program definitions as a bar's string list holds them, for the tests.

#include <QString>

// "Title|Command|||IconFile|0|": no parameters, no working folder, the first
// icon of `iconFile` (none: the program's own).
inline QString Definition(const QString& title, const QString& command = QStringLiteral("/bin/true"),
                          const QString& iconFile = {})
{
    return title + u'|' + command + u"|||" + iconFile + u"|0|";
}
